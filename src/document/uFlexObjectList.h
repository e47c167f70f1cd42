#pragma once
// Object lists: lists of library drawings that buttons, check boxes, radio
// buttons and frames show through their "RefObject". An entry names a
// drawing file: "[Pictures]\..." in the project's pictures folder, anything
// else in the installation's "Images" folder.
#include "document/uFlexPanel.h"
#include "document/uFlexWidget.h"

#include <QDateTime>
#include <memory>

class TDrawingLib;

// The paths a panel's object lists use: what the panel was told, the rest
// from the open project and the installation.
TPicturePaths PicturePathsOf(const TFlexPanel* Panel);
// The file an entry names (backslashes in the entry; the file's spelling
// found ignoring case). An entry holding "[Pictures]" (any case) has it
// replaced by the pictures folder name and lies in the project folder; it
// names nothing (empty) without a project folder.
QString ResolveObjectListEntry(const QString& Entry, const TPicturePaths& Paths);
// The drawing shown for a first entry that names no file.
QString ObjectListFallbackEntry();

class TFlexObjectList : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexObjectList)
public:
    explicit TFlexObjectList(TFlexPanel* AOwner);
    ~TFlexObjectList() override;

    bool IsObjectList() const override { return true; }
    bool HasTagName() const override { return false; }
    QString MainPropName() const override { return QStringLiteral("Objects"); }

    TObjectListProp* Objects() const { return FObjectsProp; }
    bool FitToWidget() const { return FFitToWidgetProp->Value(); }
    bool HiColor() const { return FHiColorProp->Value(); }
    bool ForceCompile() const { return FForceCompileProp->Value(); }
    // "FitToWidget" and "HiColor" agree and the entries are equal line by
    // line, ignoring case.
    bool HasSameImages(const TFlexObjectList* Other) const;
    // Every "RefObject" of the document that names this list.
    std::vector<TRefProp*> Referrers() const override;

    // The drawing the editor shows: the first entry's file when it exists,
    // else the fallback drawing of "Images"; empty when neither exists.
    QString PreviewFile() const;
    // Paints that drawing in Area (pixels) at its own size at the context's
    // zoom, at Area's top-left or centred in it; with Fit a larger drawing
    // is scaled down into Area. False when there is nothing to show.
    bool PaintPicture(QPainter& Canvas, const TPaintContext& Context, const QRectF& Area, bool Centred,
                      bool Fit) const;

protected:
    void CreateProperties() override;
    // A new object list goes to the back of its frame.
    void ControlCreate() override;
    bool IsFixedSize() const override { return true; }
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;

private:
    // The loaded preview drawing (read again when its file changes).
    const TDrawingLib* Drawing() const;

    TObjectListProp* FObjectsProp = nullptr;
    TBoolProp* FFitToWidgetProp = nullptr;
    TBoolProp* FHiColorProp = nullptr;
    TBoolProp* FForceCompileProp = nullptr;
    mutable std::unique_ptr<TDrawingLib> FDrawing;
    mutable QString FDrawingFile;
    mutable QDateTime FDrawingTime;
};
