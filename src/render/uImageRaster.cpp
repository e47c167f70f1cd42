/*
 * Paints document controls into RGB32 bitmaps without alpha, at 100 %, for the image encoders.
 * Each entry point makes a bitmap of PixelSize and either fills it or lets the control paint
 * itself with AtFullSize, after placeAt has moved the painter so the control's document rectangle
 * starts at the bitmap's origin. Drawings are walked child by child, descending into groups.
 * DrawingTransparency has to run before RasteriseDrawing, because its result names the picture
 * whose rectangle is filled with the mask colour before that picture paints. Text is painted on a
 * two-colour bitmap and then widened to RGB32 like the others.
 */
#include "render/uImageRaster.h"

#include "document/uFlexBitButton.h"
#include "document/uFlexGroup.h"
#include "document/uFlexPicture.h"
#include "document/uFlexText.h"

#include <QPainter>

namespace {

// The one paint context used here: scale 100 and no offset, so placeAt alone decides where a
// control lands.
const TPaintContext AtFullSize{100, QPoint()};
// The bevel of a bit button's face, as the editor draws it at 100 %.
constexpr double BevelPixels = 2;

QImage blankBitmap(const QSize& ASize, QRgb AColor)
{
    QImage bitmap(ASize, QImage::Format_RGB32);
    bitmap.fill(AColor);
    return bitmap;
}

// A painter on the bitmap whose origin is the top-left corner of AOrigin's
// document rectangle: the control paints itself at (0, 0).
void placeAt(QPainter& ACanvas, const TFlexControl* AOrigin)
{
    // Translating by minus the rectangle's top-left makes the control's own position land at (0,
    // 0); without it a control away from the document origin would paint outside the bitmap.
    const QRect r = AOrigin->DocRect();
    ACanvas.translate(-AtFullSize.ToPixels(r.left()), -AtFullSize.ToPixels(r.top()));
}

QRgb maskColorOf(const TFlexPicture* APicture)
{
    return ColorToQColor(APicture->Picture()->TransparentColor()).rgb();
}

bool isMaskedPicture(const TFlexControl* AControl)
{
    // A control that is not a picture counts as unmasked.
    const auto* picture = dynamic_cast<const TFlexPicture*>(AControl);
    return picture && picture->Picture()->IsMasked();
}

void paintDrawingControl(QPainter& ACanvas, TFlexControl* AControl, const TDrawingMask& AMask)
{
    // The picture that makes the drawing transparent is drawn with its mask
    // off: its masked pixels keep the mask colour.
    if (AControl == AMask.Picture)
        ACanvas.fillRect(AtFullSize.MapRect(AControl->DocRect()), QColor(AMask.Color));
    AControl->Paint(ACanvas, AtFullSize);
}

void paintDrawingChildren(QPainter& ACanvas, const TFlexControl* AContainer, const TDrawingMask& AMask)
{
    for (int i = 0; i < AContainer->Count(); ++i) {
        TFlexControl* control = AContainer->Control(i);
        // The check comes before the group test, so a hidden group hides everything it holds at
        // any depth.
        if (!control->Visible() || control->IsWidget())
            continue;
        // A group paints nothing itself: only its children, in child order.
        if (dynamic_cast<TFlexGroup*>(control))
            paintDrawingChildren(ACanvas, control, AMask);
        else
            paintDrawingControl(ACanvas, control, AMask);
    }
}

// The pressed face: the editor's released face with the bevel turned round.
void paintPressedFace(QPainter& ACanvas, TFlexBitButton* AButton, const QRectF& AArea)
{
    // Top and left strips get the darker shade and bottom and right the lighter one. On a 40×20
    // face the strips are 2 pixels wide: top (0,0,40,2), left (0,0,2,20), bottom at y 18, right at
    // x 38.
    const QColor face = ColorToQColor(AButton->FillColor());
    const QColor shade = face.darker(170);
    const QColor light = face.lighter(150);
    ACanvas.fillRect(AArea, face);
    const QRectF strips[] = {
        {AArea.left(), AArea.top(), AArea.width(), BevelPixels},
        {AArea.left(), AArea.top(), BevelPixels, AArea.height()},
        {AArea.left(), AArea.bottom() - BevelPixels, AArea.width(), BevelPixels},
        {AArea.right() - BevelPixels, AArea.top(), BevelPixels, AArea.height()},
    };
    for (int i = 0; i < 4; ++i)
        ACanvas.fillRect(strips[i], i < 2 ? shade : light);
    // save and restore keep the outline's pen from reaching the caption drawn below.
    ACanvas.save();
    SetupOutline(ACanvas, AButton->Pen(), AtFullSize);
    ACanvas.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the stroke on the outermost pixel row and column, not on the
    // bitmap's edge.
    ACanvas.drawRect(AArea.adjusted(0.5, 0.5, -0.5, -0.5));
    ACanvas.restore();
    // Without a caption, or when text cannot be measured, the face is still complete.
    if (AButton->Text().isEmpty() || !CanMeasureText())
        return;
    AButton->Font()->Setup(&ACanvas, 100);
    // The face less the bevel on each side, moved one pixel right and down.
    const QRectF caption = AArea.adjusted(BevelPixels, BevelPixels, -BevelPixels, -BevelPixels).translated(1, 1);
    ACanvas.drawText(caption, int(Qt::AlignCenter) | Qt::TextSingleLine, AButton->Text());
}

} // namespace

QSize PixelSize(const TFlexControl* AControl)
{
    // Width and height are divided by 1000 and truncated: 12500 gives 12, and 999 gives 0, which
    // is raised to 1.
    return QSize(std::max(1, AControl->Width() / 1000), std::max(1, AControl->Height() / 1000));
}

QImage RenderPictureBitmap(const TFlexPicture* APicture)
{
    const bool masked = APicture->Picture()->IsMasked();
    // Where the picture does not cover, the bitmap keeps this colour; a masked picture gets its
    // mask colour there.
    QImage bitmap = blankBitmap(PixelSize(APicture), masked ? maskColorOf(APicture) : qRgb(255, 255, 255));
    const QImage picture = APicture->FrameImage();
    // A null frame image leaves the background as it is.
    if (!picture.isNull()) {
        QPainter canvas(&bitmap);
        // The picture is stretched to the whole bitmap, whatever its aspect ratio.
        canvas.drawImage(bitmap.rect(), picture);
    }
    return bitmap;
}

QImage RenderTextBitmap(TFlexText* AText, QRgb ABackground)
{
    // A two-colour bitmap paints without smoothing: every pixel the text
    // touches takes the nearer of its two colours.
    QImage bitmap(PixelSize(AText), QImage::Format_Mono);
    // Index 0 is the background and index 1 the font colour; fill(0) starts the whole bitmap as
    // background.
    bitmap.setColorTable({ABackground, ColorToQColor(AText->Font()->Color()).rgb()});
    bitmap.fill(0);
    {
        QPainter canvas(&bitmap);
        placeAt(canvas, AText);
        AText->Paint(canvas, AtFullSize);
    }
    return bitmap.convertToFormat(QImage::Format_RGB32);
}

QImage RenderBitButtonFace(TFlexBitButton* AButton, bool APressed)
{
    QImage bitmap = blankBitmap(PixelSize(AButton), qRgb(255, 255, 255));
    QPainter canvas(&bitmap);
    if (APressed) {
        paintPressedFace(canvas, AButton, QRectF(bitmap.rect()));
    } else {
        // The released face is the button's own painting, moved to the origin.
        placeAt(canvas, AButton);
        AButton->Paint(canvas, AtFullSize);
    }
    return bitmap;
}

TDrawingMask DrawingTransparency(TFlexControl* ADrawing)
{
    // Only the direct children are searched, not the contents of nested groups; the first masked
    // one wins.
    const TFlexControl* found = nullptr;
    if (dynamic_cast<TFlexGroup*>(ADrawing)) {
        for (int i = 0; i < ADrawing->Count() && !found; ++i)
            if (isMaskedPicture(ADrawing->Control(i)))
                found = ADrawing->Control(i);
    } else if (isMaskedPicture(ADrawing)) {
        found = ADrawing;
    }
    // The empty mask has no picture, so paintDrawingControl never fills anything for it.
    if (!found)
        return {};
    // found passed isMaskedPicture, so it is a TFlexPicture.
    const auto* picture = static_cast<const TFlexPicture*>(found);
    return {true, maskColorOf(picture), picture};
}

QImage RasteriseDrawing(TFlexControl* ADrawing, const TDrawingMask& AMask)
{
    QImage bitmap = blankBitmap(PixelSize(ADrawing), qRgb(255, 255, 255));
    QPainter canvas(&bitmap);
    placeAt(canvas, ADrawing);
    if (dynamic_cast<TFlexGroup*>(ADrawing))
        paintDrawingChildren(canvas, ADrawing, AMask);
    else
        paintDrawingControl(canvas, ADrawing, AMask);
    return bitmap;
}
