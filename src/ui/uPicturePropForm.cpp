/*
 * Edits a picture property: the dialog shows a scaled preview, Load, Save and Clear buttons, a
 * link option, the column and row grid and the mask colour. A loaded picture is flattened into an
 * opaque 32-bit bitmap held in FImage, and its file name goes to FLinkName. FChanged records a
 * load or clear, so Apply rewrites the graphic data only after one of them. Apply writes the link
 * name and the grid and mask sub-properties every time.
 */
#include "ui/uPicturePropForm.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexPicture.h"
#include "document/uPngTransparency.h"
#include "project/ULang.h"
#include "ui/uColorBoxSE.h"
#include "ui/uDialogParts.h"
#include "ui/uSpinEditSE.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

const QString PictureFilter = QStringLiteral(
    "Pictures (*.jpg *.jpeg *.bmp *.png *.gif *.ico *.wmf *.emf);;All files (*)");

// The picture as an opaque bitmap; pixels a single transparent colour hid
// take that colour back.
QImage opaqueBitmap(const QImage& image, const TPngTransparency& transparency)
{
    // Converting to ARGB32 first gives every source format one 32-bit layout, so each scan line
    // can be read as an array of QRgb.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Only a PNG with a single transparent colour restores hidden pixels; with any other
            // kind of transparency, a fully transparent pixel keeps whatever RGB it stores.
            const bool hidden = transparency.Kind == ptColor && qAlpha(line[x]) == 0;
            // OR-ing 0xFF000000 forces alpha to 255; a hidden pixel with transparency colour
            // 0x00FF00 becomes 0xFF00FF00.
            line[x] = (hidden ? transparency.Color : line[x]) | 0xFF000000u;
        }
    }
    return out.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TPicturePropForm::TPicturePropForm(TPictureProp& Prop, QWidget* parent)
    : TPropEditForm(LangStr("SelectPicture.SelectPicture"), parent),
      imgPreview(Named(new QLabel, "imgPreview", "Picture")),
      chLink(Named(new QCheckBox(LangStr("SelectPicture.Link")), "chLink", "Store as link")),
      panCols(Named(new TSpinEditSE(nullptr, 1, 9999), "panCols", "Columns")),
      panRows(Named(new TSpinEditSE(nullptr, 1, 9999), "panRows", "Rows")),
      chTransparent(Named(new QCheckBox(LangStr("SelectPicture.Transparent")), "chTransparent", "Transparent Color")),
      panMaskColor(Named(new TColorBoxSE, "panMaskColor", "Mask color")), FProp(Prop)
{
    imgPreview->setMinimumSize(240, 180);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setFrameShape(QFrame::StyledPanel);
    addWide(imgPreview);
    addWide(buttons());
    addWide(chLink);
    addRow(LangStr("SelectPicture.Columns"), panCols);
    addRow(LangStr("SelectPicture.Rows"), panRows);
    addRow(QString(), chTransparent);
    addRow(LangStr("SelectPicture.MaskColor"), panMaskColor);
    addWide(Named(new QLabel(LangStr("SelectPicture.Note")), "lbNote", "Note"));
    finish();

    FImage = DecodeGraphic(Prop.GraphicData());
    FLinkName = Prop.LinkName();
    // A stored link name means the picture was kept as a link, so the box starts checked.
    chLink->setChecked(!FLinkName.isEmpty());
    // The spin boxes accept only 1 to 9999, so a stored count of 0 or less shows as 1 and Apply
    // writes it back as 1.
    panCols->setValue(std::max(1, Prop.ColumnCount()));
    panRows->setValue(std::max(1, Prop.RowCount()));
    chTransparent->setChecked(Prop.IsMasked());
    panMaskColor->setColor(Prop.TransparentColor());
    showPicture();
}

QWidget* TPicturePropForm::buttons()
{
    return CommandRow(*this, {{LangStr("SelectPicture.Load"), "Load",
                               [this] {
                                   const QString file =
                                       QFileDialog::getOpenFileName(this, QString(), QString(), PictureFilter);
                                   if (!file.isEmpty())
                                       LoadFromFile(file);
                               }},
                              {LangStr("SelectPicture.Save"), "Save",
                               [this] {
                                   const QString file = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                                                     QStringLiteral("Bitmap (*.bmp)"));
                                   if (!file.isEmpty())
                                       SaveToFile(file);
                               }},
                              {LangStr("SelectPicture.Clear"), "Clear", [this] { Clear(); }}});
}

bool TPicturePropForm::LoadFromFile(const QString& FileName)
{
    QFile file(FileName);
    // A file that cannot be opened gives empty data, which decodes to a null image and so gets the
    // same "no picture" warning as an undecodable file.
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QImage image = QImage::fromData(data);
    if (image.isNull()) {
        QMessageBox::warning(this, windowTitle(), LangStr("SelectPicture.MsgNoPicture", FileName));
        return false;
    }
    // The transparency is read from the raw file bytes rather than from the decoded image.
    const TPngTransparency transparency = ReadPngTransparency(data);
    FImage = opaqueBitmap(image, transparency);
    FLinkName = FileName;
    FChanged = true;
    // Without a single transparent colour, the proposed mask colour is the bottom-left pixel (0,
    // height-1), and the box is unchecked.
    const bool single = transparency.Kind == ptColor;
    chTransparent->setChecked(single);
    panMaskColor->setColor(
        ColorToNumber(QColor(single ? transparency.Color : FImage.pixel(0, FImage.height() - 1))));
    showPicture();
    return true;
}

bool TPicturePropForm::SaveToFile(const QString& FileName)
{
    // With no picture (none loaded, or cleared), the user gets the same warning as when the write
    // itself fails.
    if (FImage.isNull() || !FImage.save(FileName, "BMP")) {
        QMessageBox::warning(this, windowTitle(), LangStr("SelectPicture.MsgNotSaved", FileName));
        return false;
    }
    return true;
}

void TPicturePropForm::Clear()
{
    FImage = QImage();
    FLinkName.clear();
    FChanged = true;
    showPicture();
}

void TPicturePropForm::showPicture()
{
    // Scales to the label's minimum size of 240×180 keeping the aspect ratio, so an 800×400
    // picture shows as 240×120.
    imgPreview->setPixmap(FImage.isNull() ? QPixmap()
                                          : QPixmap::fromImage(FImage.scaled(imgPreview->minimumSize(),
                                                                             Qt::KeepAspectRatio)));
}

void TPicturePropForm::Apply()
{
    // Without a load or clear, the stored graphic data is left as it is and not re-encoded as a
    // bitmap.
    if (FChanged)
        FProp.setGraphic(FImage.isNull() ? QString() : QStringLiteral("TBitmap"),
                         FImage.isNull() ? QByteArray() : EncodeBitmapGraphic(FImage));
    // The link name is kept only while the box is checked and a picture exists; otherwise it is
    // cleared.
    FProp.setLinkName(chLink->isChecked() && !FImage.isNull() ? FLinkName : QString());
    SetSub(&FProp, "Columns", panCols->value());
    SetSub(&FProp, "Rows", panRows->value());
    SetSub(&FProp, "Masked", chTransparent->isChecked());
    SetSub(&FProp, "MaskColor", panMaskColor->Color());
}
