// Pictures and the decoding of picture data.
#include "document/uFlexPicture.h"

#include "project/uDM.h"
#include "project/uPadDriver.h"

#include <QBuffer>
#include <QPainter>
#include <QScopedValueRollback>
#include <QtEndian>

// ------------------------------------------------------------------ decoding

QImage DecodeGraphic(const QByteArray& Data)
{
    // Bitmaps and JPEG images are kept behind their length; other classes
    // keep the bare file.
    if (Data.size() >= 4) {
        // Reads a 32-bit little-endian length from the first four bytes. When it is positive and
        // fits in the bytes after it, those bytes are tried as an image file first. Example: a
        // 1000-byte file behind a length of 1000 gives Data.size() 1004, and 1000 <= 1000 passes.
        const quint32 length = qFromLittleEndian<quint32>(Data.constData());
        if (length > 0 && length <= quint32(Data.size() - 4)) {
            QImage image = QImage::fromData(Data.mid(4, qsizetype(length)));
            if (!image.isNull())
                return image;
        }
    }
    // This is the fallback that reads the whole data as a bare file. It is also reached when a
    // prefixed part was found but did not decode.
    return QImage::fromData(Data);
}

QImage DecodePicture(const TPictureProp* Picture)
{
    if (!Picture || Picture->IsEmpty())
        return QImage();
    QImage image = DecodeGraphic(Picture->GraphicData());
    if (image.isNull() || !Picture->IsMasked())
        return image;
    // Masking needs an alpha channel. Each pixel whose RGB matches the transparent colour, with
    // alpha ignored by the 0xFFFFFF mask, becomes fully transparent 0.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = ColorToQColor(Picture->TransparentColor()).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == mask)
                line[x] = 0;
    }
    return image;
}

QByteArray EncodeBitmapGraphic(const QImage& Image)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "BMP");
    // Four zero bytes are then overwritten with the BMP file's length in little-endian. This is
    // the prefixed layout DecodeGraphic tries first.
    QByteArray data(4, '\0');
    qToLittleEndian<quint32>(quint32(file.size()), data.data());
    return data + file;
}

// -------------------------------------------------------------- TFlexPicture

void TFlexPicture::CreateProperties()
{
    TFlexControl::CreateProperties();
    FAutoSizeProp = new TBoolProp(&FProps, QStringLiteral("AutoSize"));
    FPictureProp = new TPictureProp(&FProps, QStringLiteral("Picture"));
    FFrameIndexProp = new TIntProp(&FProps, QStringLiteral("FrameIndex"));
    // FrameIndex is hidden from the property list but still written out when it is non-zero (see
    // PropStored).
    ClearStyle(FFrameIndexProp, psVisible);
    FHiColorProp = new TBoolProp(&FProps, QStringLiteral("HiColor"));
    ClearStyle(FEnabledProp, psVisible);
}

void TFlexPicture::ControlCreate()
{
    TFlexControl::ControlCreate();
    FVisibleProp->setValue(true);
    FEnabledProp->setValue(true);
    // The generated image takes the colour depth of the current panel model.
    FHiColorProp->setValue(TdmExists() && Tdm().PadDriver() && Tdm().PadDriver()->HiColor2());
    setWidth(1);
    setHeight(1);
}

QImage TFlexPicture::Image() const
{
    // The decode is cached in the mutable optional until PropChanged resets it on a picture
    // change. A picture that fails to decode caches the null image.
    if (!FImage)
        FImage = DecodePicture(FPictureProp);
    return *FImage;
}

int TFlexPicture::Columns() const
{
    // Columns and Rows are at least 1, so the divisions in CellSize, FrameImage and FitToCell
    // never divide by zero.
    return std::max(1, FPictureProp->ColumnCount());
}

int TFlexPicture::Rows() const
{
    return std::max(1, FPictureProp->RowCount());
}

QSize TFlexPicture::CellSize() const
{
    const QImage image = Image();
    // Integer division drops the remainder. Example: a 100-pixel-wide image with 3 columns gives
    // 33-pixel cells, and the last pixel column falls in no cell.
    return QSize(image.width() / Columns(), image.height() / Rows());
}

QImage TFlexPicture::FrameImage() const
{
    const QImage image = Image();
    if (image.isNull() || (Columns() == 1 && Rows() == 1))
        return image;
    const qint64 cells = qint64(Columns()) * Rows();
    // The double modulo keeps negative indexes in range. With 6 cells, index -1 gives (-1 % 6 + 6)
    // % 6 = 5, the last cell. qint64 keeps Columns*Rows from overflowing.
    const qint64 index = (qint64(FrameIndex()) % cells + cells) % cells;
    const QSize cell = CellSize();
    // Cells are counted row by row. Example: with 3 columns, index 5 is column 2 of row 1.
    return image.copy(int(index % Columns()) * cell.width(), int(index / Columns()) * cell.height(), cell.width(),
                      cell.height());
}

void TFlexPicture::SetImage(const QImage& Image)
{
    FPictureProp->setGraphic(QStringLiteral("TBitmap"), EncodeBitmapGraphic(Image));
}

void TFlexPicture::FitToCell()
{
    const QImage image = Image();
    if (!AutoSize() || image.isNull())
        return;
    // Each side is its own undo step: undoing restores the size even when
    // the picture restored with it is empty.
    QScopedValueRollback<bool> guard(FSizing, true);
    // Image pixels are multiplied by 1000 to give the control's size. Example: a 64-pixel-wide
    // sheet with 2 columns gives a width of 32000.
    setWidth(qint32(qint64(image.width()) * 1000 / Columns()));
    setHeight(qint32(qint64(image.height()) * 1000 / Rows()));
}

void TFlexPicture::PropChanged(TCustomProp* Prop)
{
    TFlexControl::PropChanged(Prop);
    if (Prop == FPictureProp)
        FImage.reset();
    // Outside loading only, so sizes read from a stored document stay as they were stored.
    if ((Prop == FPictureProp || Prop == FAutoSizeProp) && !IsLoading())
        FitToCell();
}

void TFlexPicture::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexControl::PropStored(Prop, IsStored, PropName);
    // Only the property as a whole (empty PropName) is decided here. Named sub-values keep the
    // base class's answer.
    if (!PropName.isEmpty())
        return;
    if (Prop == FAutoSizeProp)
        IsStored = AutoSize();
    else if (Prop == FFrameIndexProp)
        IsStored = FrameIndex() != 0;
}

void TFlexPicture::PropReadOnly(TCustomProp* Prop, bool& IsReadOnly)
{
    TFlexControl::PropReadOnly(Prop, IsReadOnly);
    // Width and Height are locked while AutoSize governs them, except inside FitToCell (FSizing)
    // and during loading.
    if ((Prop == FWidthProp || Prop == FHeightProp) && AutoSize() && !FSizing && !IsLoading())
        IsReadOnly = true;
}

void TFlexPicture::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = Context.MapRect(DocRect());
    const QImage image = FrameImage();
    Canvas.save();
    if (image.isNull()) {
        // An empty picture shows where it is.
        Canvas.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        Canvas.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-pixel dashed border inside the control's area.
        Canvas.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        // Filtered scaling is used only when Context.Scale is below 100. At 100 and above the
        // pixels are drawn unfiltered.
        Canvas.setRenderHint(QPainter::SmoothPixmapTransform, Context.Scale < 100);
        Canvas.drawImage(area, image);
    }
    Canvas.restore();
}
