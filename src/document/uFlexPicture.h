#pragma once
// Pictures: an image, or one cell of a sprite sheet, placed on a frame.
#include "document/uFlexBox.h"

#include <QImage>
#include <optional>

// The image a picture serialization holds (graphic class name and the
// class's data: the image file, or its length as 32 bits and the file);
// null when it cannot be decoded.
QImage DecodeGraphic(const QByteArray& Data);
// The image of a picture property, its mask color transparent when masked.
QImage DecodePicture(const TPictureProp* Picture);
// The class data of a "TBitmap" graphic holding Image (length and BMP file).
QByteArray EncodeBitmapGraphic(const QImage& Image);

class TFlexPicture : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexPicture)
public:
    using TFlexControl::TFlexControl;

    TPictureProp* Picture() const { return FPictureProp; }
    bool AutoSize() const { return FAutoSizeProp->Value(); }
    void setAutoSize(bool v) { FAutoSizeProp->setValue(v); }
    qint32 FrameIndex() const { return FFrameIndexProp->Value(); }
    void setFrameIndex(qint32 v) { FFrameIndexProp->setValue(v); }
    bool HiColor() const { return FHiColorProp->Value(); }
    void setHiColor(bool v) { FHiColorProp->setValue(v); }

    // The decoded picture (kept until the picture changes).
    QImage Image() const;
    // "Columns" and "Rows" of the picture, at least 1 each.
    int Columns() const;
    int Rows() const;
    // One cell of the sheet in pixels (the whole picture without a sheet).
    QSize CellSize() const;
    // The cell "FrameIndex" chooses, counted row by row and taken modulo
    // the number of cells.
    QImage FrameImage() const;
    // Stores Image as a bitmap.
    void SetImage(const QImage& Image);

    void Paint(QPainter& Canvas, const TPaintContext& Context) override;

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;
    void PropReadOnly(TCustomProp* Prop, bool& IsReadOnly) override;

private:
    // With "AutoSize" the control takes the size of one cell.
    void FitToCell();

    TBoolProp* FAutoSizeProp = nullptr;
    TPictureProp* FPictureProp = nullptr;
    TIntProp* FFrameIndexProp = nullptr;
    TBoolProp* FHiColorProp = nullptr;
    mutable std::optional<QImage> FImage;
    bool FSizing = false;
};
