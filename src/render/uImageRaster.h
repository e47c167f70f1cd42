#pragma once
// Controls painted into bitmaps for the panel: pictures, texts drawn as
// images, the faces of bit buttons and the library drawings that object lists
// show. Everything is painted at 100 % by the controls' own painting, as the
// frame editor shows it, into 24-bit bitmaps.
#include <QImage>

class TFlexBitButton;
class TFlexControl;
class TFlexPicture;
class TFlexText;

// A control's size in whole pixels, at least one each way.
QSize PixelSize(const TFlexControl* AControl);

// The picture as the panel shows it: its picture (the chosen cell of a
// sheet) stretched over the control's size. A masked picture is drawn with
// its mask off (its transparent colour stays in the bitmap); an empty one
// leaves the bitmap white.
QImage RenderPictureBitmap(const TFlexPicture* APicture);

// The text drawn on ABackground without smoothing: the text's font colour
// and the background are the bitmap's only two colours.
QImage RenderTextBitmap(TFlexText* AText, QRgb ABackground);

// The face of a bit button with its caption: released as the editor shows
// it, or pressed (the bevel the other way round, the caption one pixel
// further right and down).
QImage RenderBitButtonFace(TFlexBitButton* AButton, bool APressed);

// The transparency of a library drawing: the first masked picture among the
// drawing's own children (or the drawing itself, when it is a masked
// picture) makes its mask colour transparent.
struct TDrawingMask {
    bool Transparent = false;
    QRgb Color = 0;
    const TFlexPicture* Picture = nullptr;  // drawn with its mask off
};
TDrawingMask DrawingTransparency(TFlexControl* ADrawing);

// A library drawing at its own size on white: its controls in order (a
// group's children in the group's place), widgets and hidden controls left
// out; a drawing that is no group is drawn itself.
QImage RasteriseDrawing(TFlexControl* ADrawing, const TDrawingMask& AMask);
