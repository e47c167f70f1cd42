#pragma once
// Loads one library item file into a hidden container and draws its preview.
#include "document/uFlexLibItem.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

// Paints a library item's drawing at 100 % (Context maps its document
// rectangle to the painter, whose own transform zooms and places it). The
// default lets the item paint itself; the preview of another drawing style
// (or a test) installs its own; null restores the default.
using TLibItemPainter = std::function<void(QPainter& Canvas, TFlexControl* Item, const TPaintContext& Context)>;
void SetLibItemPainter(TLibItemPainter Painter);

// The largest whole-percent zoom at which an item of ItemW x ItemH pixels
// fits into W x H pixels (at least 1; 100 for an empty item).
int LibPreviewZoom(int ItemW, int ItemH, int W, int H);
// The size in pixels of a Size pixels drawn at Zoom percent.
inline int LibZoomed(int Size, int Zoom) { return int(qint64(Size) * Zoom / 100); }

class TDrawingLib {
public:
    TDrawingLib();
    ~TDrawingLib();
    TDrawingLib(const TDrawingLib&) = delete;
    TDrawingLib& operator=(const TDrawingLib&) = delete;

    // Reads an item file: every object block becomes a child of the item.
    // A missing file leaves the item empty; a file that cannot be read
    // leaves it empty too and raises an Exception naming the file.
    void LoadFromFile(const QString& fname);
    // Writes the item's children as an item file (atomically).
    void SaveToFile(const QString& fname) const;
    void Clear();

    TFlexLibItem* ActiveLibItem() const { return FActiveLibItem; }
    TFlexPanel* Flex() const { return FFlex.get(); }
    bool IsEmpty() const { return FActiveLibItem->Count() == 0; }
    // The first child's size in pixels.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // The preview: a W x H bitmap filled with Background, the item centred
    // at LibPreviewZoom, copied to (X, Y).
    void Draw(QPainter* ACanvas, int X, int Y, int W, int H, const QColor& Background = Qt::white) const;
    // The item stretched to R.
    void DrawStretched(QPainter* ACanvas, const QRect& R) const;
    // The item stretched into the circle inscribed in R, on a Fill circle with an Outline.
    void DrawCircularly(QPainter* ACanvas, const QRect& R, const QColor& Fill, const QColor& Outline) const;
    // The item with its top-left corner at the painter's origin, ScaleX and
    // ScaleY being the factors from the item's pixels to the painter's.
    void PaintAt(QPainter* ACanvas, double ScaleX, double ScaleY) const;

private:
    void ReadItem(class TFlexFiler* Filer);
    std::unique_ptr<TFlexPanel> FFlex;
    TFlexLibItem* FActiveLibItem = nullptr;
    int FWidth = 0;
    int FHeight = 0;
};

// Writes the object blocks of Controls as an item file, atomically; EFileError on failure.
void SaveLibItemFile(const QString& fname, const std::vector<TFlexControl*>& Controls);
