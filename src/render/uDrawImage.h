#pragma once
// Pictures as C arrays: the image registry, the names of the arrays, and the
// passes over a frame that the frame writer calls. The bitmaps are painted by
// uImageRaster and encoded by uImageEncode (16-bit images) or converted by
// the installation's tools (uImageTools, palette images).
#include "render/gen_imagedata.h"

#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TDrawingLib;
class TFlexControl;
class TFlexCustomScheme;
class TFlexLabelWidget;
class TFlexObjectList;
class TFlexBitButton;
class TFlexPicture;
class TFlexText;
class TFlexWidget;
class TImageConverter;
struct TPaletteOptions;
struct TRenderContext;

// Which array serves a picture that was asked for by name.
struct TImageMapping {
    bool Transparent = false;
    QString Source;
    QString Map;
};

// The arrays emitted in one render; names are compared ignoring case.
class TImageMappingArray {
public:
    // Appends a record for a name not met before and answers true (the
    // caller emits the array); false when the name is known.
    bool Register(const QString& AName);
    void MapTo(const QString& ASource, const QString& ATarget);
    QString Resolve(const QString& ASource) const;  // empty when unknown
    void SetTransparent(const QString& AName, bool AValue);
    bool Transparent(const QString& AName) const;
    void Clear() { FItems.clear(); }

private:
    TImageMapping* find(const QString& ASource);
    const TImageMapping* find(const QString& ASource) const;
    std::vector<TImageMapping> FItems;
};

// The list name of a widget's object list: the widget's UniqName, "_", the
// list's UniqName and, when the list fits its images to the widget, "_",
// the widget's width and height in pixels joined by "x".
QString ImageListName(const TFlexWidget* AWidget, const TFlexObjectList* AList);

// The array name of a drawing file shown at AWidth x AHeight pixels: the
// project folder becomes "IGF_", the picture library folder (bin\Images\)
// "HGF_", ".hwd" goes, "[" and "]" go, every character but ASCII letters,
// digits and "_" becomes "_", and "_<width>x<height>" follows.
QString DrawingArrayName(const QString& AProjectDir, const QString& AFile, int AWidth, int AHeight);
// The file an object-list entry names in the render's project and installation.
QString DrawingFilePath(const TRenderContext& AContext, const QString& AEntry);

// The pictures of one render: one instance for all frames.
class TImageRender {
public:
    explicit TImageRender(const TRenderContext& AContext);
    ~TImageRender();

    TImageMappingArray& Registry() { return FRegistry; }
    const TImageMappingArray& Registry() const { return FRegistry; }
    TImageDataText& Data() { return FData; }

    // Whether the object-list pass found a transparent drawing in the list
    // (the widget emitters read it).
    bool IsTransparentList(const TFlexObjectList* AList) const { return FTransparentLists.count(AList) > 0; }

    // The passes over a frame raise an Exception (EFileError for files)
    // whose message names the frame, the control and the file when a picture
    // or a drawing cannot be read or converted.

    // The frame's background image array (nothing for the frame's text).
    void RenderFrameBackgroundArray(TFlexCustomScheme* AFrame);
    // Pictures, texts drawn as images and bit buttons; the bit buttons'
    // image tables go to the frame's text.
    void RenderFrameImages(TFlexCustomScheme* AFrame, TFStrings& AText);
    // The object lists' arrays and pointer lists, and the transparent labels' cut-outs.
    void RenderObjectListArrays(TFlexCustomScheme* AFrame, TFStrings& AText);
    // The array name of the frame's background image; empty when it has none.
    QString FrameBackgroundImageName(TFlexCustomScheme* AFrame) const;

private:
    // ---- frame image pass
    void renderPicture(TFlexPicture* APicture);
    void renderTextImage(TFlexText* AText);
    void renderBitButton(TFlexBitButton* AButton, TFStrings& AText);
    // The first picture of the document identical to APicture (itself when none is).
    const TFlexPicture* identicalPicture(const TFlexPicture* APicture);
    const TFlexPicture* findIdentical(const TFlexControl* AContainer, const TFlexPicture* APicture);
    bool samePicture(const TFlexPicture* A, const TFlexPicture* B);
    // The picture as its array shows it (kept for the render); null when its data cannot be read.
    const QImage& pictureBitmap(const TFlexPicture* APicture);

    // ---- object lists
    void renderListsIn(TFlexCustomScheme* AFrame, TFlexControl* AContainer, TFStrings& AText);
    void renderWidgetList(TFlexCustomScheme* AFrame, TFlexWidget* AWidget, int ALimit, std::set<QString>& AProduced,
                          TFStrings& AText);
    void renderLabelCutOut(TFlexCustomScheme* AFrame, TFlexLabelWidget* ALabel, TFStrings& AText);
    // The array of a library drawing (registered once per render); answers its transparency.
    bool renderDrawingArray(const QString& AFile, int AWidth, int AHeight, bool AHiColor, bool AFit);
    // The frame's background behind a rectangle (pixels) as an array of the current list.
    void renderBackgroundCutOut(TFlexCustomScheme* AFrame, const QRect& ARect);
    // The object list whose first drawing is the frame's background; null when none.
    TFlexObjectList* backgroundList(TFlexCustomScheme* AFrame) const;
    // The library drawing of a file (loaded once per render).
    TFlexControl* drawing(const QString& AFile);
    // A drawing stretched over the panel (made once per render).
    const QImage& panelBackground(const QString& AFile);

    // ---- data lines
    // A 24-bit bitmap in the 16-bit encoding (AHiColor) or reduced to 8 bits
    // and converted by the tools.
    TImageLines encode(const QImage& ABitmap, bool AHiColor, const TPaletteOptions& AOptions);
    void appendArray(const QString& AName, const TImageLines& AData);

    const TRenderContext& FContext;
    TImageMappingArray FRegistry;
    TImageDataText FData;
    std::set<const TFlexObjectList*> FTransparentLists;
    std::unique_ptr<TImageConverter> FConverter;
    std::map<const TFlexPicture*, QImage> FPictureBitmaps;
    std::map<QString, std::unique_ptr<TDrawingLib>> FDrawings;
    std::map<QString, QImage> FPanelBackgrounds;
    // The array names of the object list being made, and the prefix of its cut-out's name.
    QStringList FImageList;
    QString FPrefix;
};
