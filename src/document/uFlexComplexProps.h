#pragma once
// Complex property kinds: brush, pen, line cap, font and picture. Their
// sub-properties are declared in tables (order of enumeration and writing,
// kind, default); the values are kept per sub-property and read through
// typed accessors.
#include "document/uFlexProps.h"

#include <QByteArray>

class QColor;

const qint32 clNone = 0x1FFFFFFF;
const qint32 clWhite = 0xFFFFFF;
// A 0x00BBGGRR color as a drawing color (system colors as gray, none transparent).
QColor ColorToQColor(qint32 Color);

enum TBrushMethod { bmHatch, bmGradient, bmBitmap };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TBitmapDisplay { bdCenter, bdTile, bdStretch };
enum TGradientStyle { gsHorizontal, gsVertical, gsSquare, gsElliptic, gsTopLeft, gsTopRight, gsBottomLeft, gsBottomRight };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TPenEndCap { pecFlat, pecSquare, pecRound };
enum TPenJoin { pjBevel, pjMiter, pjRound };
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// Shared storage and conversion of table-declared sub-properties.
class TComplexProp : public TCustomProp {
public:
    TComplexProp(TPropList* AOwner, const QString& AName);

    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;
    TPropType GetPropType(const QString& PropName) override;
    QString GetDisplayValue() override;

protected:
    // Sets the edit form and the declared defaults; each kind's constructor calls it.
    void InitComplex();
    // A value in the stored shape of sub-property Index (enumerations and sets
    // as numbers); empty when it is to be ignored (an unknown item name).
    PropValue ConvertSub(int Index, const PropValue& Value) const;
    // The text form of the stored value of sub-property Index.
    PropValue SubText(int Index) const;
    // Sets sub-property Index through the change protocol.
    void setSub(int Index, const PropValue& Value);

    qint32 subInt(int Index) const { return FValues.at(size_t(Index)).asInt(); }
    bool subBool(int Index) const { return FValues.at(size_t(Index)).asBool(); }
    QString subStr(int Index) const { return FValues.at(size_t(Index)).asString(); }
    QByteArray subBytes(int Index) const { return FValues.at(size_t(Index)).asBytes(); }

    std::vector<PropValue> FValues;
};

class TBrushProp : public TComplexProp {
    FLEX_PROP_CLASS(TBrushProp)
public:
    enum Sub { Method, Color_, Style_, PropStyle, Bitmap, BitmapLinkName, BitmapMasked, BitmapMaskColor,
               BitmapCache, BitmapDisplay, GradStyle, GradBeginColor, GradEndColor };
    TBrushProp(TPropList* AOwner, const QString& AName);
    const TSubPropTable& SubProps() const override;
    bool IsComplexStored(const QString& PropName) override;
    void Setup(QPainter* Canvas, int Scale = 100) override;

    TBrushMethod BrushMethod() const { return TBrushMethod(subInt(Method)); }
    void setBrushMethod(TBrushMethod v) { setSub(Method, qint32(v)); }
    qint32 Color() const { return subInt(Color_); }
    void setColor(qint32 v) { setSub(Color_, v); }
    TBrushStyle BrushStyle() const { return TBrushStyle(subInt(Style_)); }
    void setBrushStyle(TBrushStyle v) { setSub(Style_, qint32(v)); }
    // BMP file bytes.
    QByteArray BitmapData() const { return subBytes(Bitmap); }
    void setBitmapData(const QByteArray& v) { setSub(Bitmap, v); }
    QString LinkName() const { return subStr(BitmapLinkName); }
    TBitmapDisplay Display() const { return TBitmapDisplay(subInt(BitmapDisplay)); }
    TGradientStyle GradientStyle() const { return TGradientStyle(subInt(GradStyle)); }
    qint32 BeginColor() const { return subInt(GradBeginColor); }
    qint32 EndColor() const { return subInt(GradEndColor); }
};

class TPenProp : public TComplexProp {
    FLEX_PROP_CLASS(TPenProp)
public:
    enum Sub { Color_, Style_, PropStyle, Mode, Width_, EndCap, Join, SolidAsInside };
    TPenProp(TPropList* AOwner, const QString& AName);
    const TSubPropTable& SubProps() const override;
    void Setup(QPainter* Canvas, int Scale = 100) override;

    qint32 Color() const { return subInt(Color_); }
    void setColor(qint32 v) { setSub(Color_, v); }
    TPenStyle PenStyle() const { return TPenStyle(subInt(Style_)); }
    void setPenStyle(TPenStyle v) { setSub(Style_, qint32(v)); }
    TPenMode PenMode() const { return TPenMode(subInt(Mode)); }
    // Document units.
    qint32 Width() const { return subInt(Width_); }
    void setWidth(qint32 v) { setSub(Width_, v); }
    TPenEndCap PenEndCap() const { return TPenEndCap(subInt(EndCap)); }
    TPenJoin PenJoin() const { return TPenJoin(subInt(Join)); }
    bool IsSolidAsInside() const { return subBool(SolidAsInside); }
};

class TLineCapProp : public TComplexProp {
    FLEX_PROP_CLASS(TLineCapProp)
public:
    enum Sub { CapStyle, FixedSize, Size, FixedOutlineColor, OutlineColor, FixedFillColor, FillColor };
    TLineCapProp(TPropList* AOwner, const QString& AName);
    const TSubPropTable& SubProps() const override;

    qint32 CapShape() const { return subInt(CapStyle); }
    void setCapShape(qint32 v) { setSub(CapStyle, v); }
    bool IsFixedSize() const { return subBool(FixedSize); }
    qint32 CapSize() const { return subInt(Size); }
    bool IsFixedOutlineColor() const { return subBool(FixedOutlineColor); }
    qint32 Outline() const { return subInt(OutlineColor); }
    bool IsFixedFillColor() const { return subBool(FixedFillColor); }
    qint32 Fill() const { return subInt(FillColor); }
};

class TFontProp : public TComplexProp {
    FLEX_PROP_CLASS(TFontProp)
public:
    enum Sub { PixelsPerInch, Charset, Color_, Height_, Name_, Pitch, Size_, Style_, InHMI_,
               HMIFontCodeString_, IsTolvek_eb_ };
    TFontProp(TPropList* AOwner, const QString& AName);
    const TSubPropTable& SubProps() const override;
    // "Height" follows "Size" (points) at PixelsPerInch.
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;
    void Setup(QPainter* Canvas, int Scale = 100) override;

    QString FontName() const { return subStr(Name_); }
    void setFontName(const QString& v) { setSub(Name_, v); }
    qint32 Color() const { return subInt(Color_); }
    void setColor(qint32 v) { setSub(Color_, v); }
    qint32 Size() const { return subInt(Size_); }
    void setSize(qint32 v) { setSub(Size_, v); }
    qint32 Height() const;
    // The font height in document units (height in pixels times 1000).
    qint32 SizeInUnits() const { return qAbs(Height()) * 1000; }
    bool HasStyle(TFontStyle s) const { return subInt(Style_) & (1 << int(s)); }
    bool InHMI() const { return subBool(InHMI_); }
    void setInHMI(bool v) { setSub(InHMI_, v); }
    QString HMIFontCodeString() const { return subStr(HMIFontCodeString_); }
    void setHMIFontCodeString(const QString& v) { setSub(HMIFontCodeString_, v); }
    // The panel font family: the code string before the first comma, or "Cm".
    QString HMIFontFamily() const;
    bool IsTolvek() const { return subBool(IsTolvek_eb_); }
};

// A picture kept as the serialization of the graphics layer: one length
// byte, the graphic class name, the class's own data (kept as loaded).
class TPictureProp : public TComplexProp {
    FLEX_PROP_CLASS(TPictureProp)
public:
    enum Sub { Graphic, Columns, Rows, Masked, MaskColor, LinkName_, FastBuffer };
    TPictureProp(TPropList* AOwner, const QString& AName);
    const TSubPropTable& SubProps() const override;
    PropValue GetPropValue(const QString& PropName) override;

    QByteArray GraphicBytes() const { return subBytes(Graphic); }
    bool IsEmpty() const { return GraphicBytes().isEmpty(); }
    // Empty when the bytes are too short to hold the name they announce.
    QString GraphicClassName() const;
    QByteArray GraphicData() const;
    void setGraphic(const QString& ClassName, const QByteArray& Data);
    qint32 ColumnCount() const { return subInt(Columns); }
    qint32 RowCount() const { return subInt(Rows); }
    bool IsMasked() const { return subBool(Masked); }
    qint32 TransparentColor() const { return subInt(MaskColor); }
    QString LinkName() const { return subStr(LinkName_); }
    void setLinkName(const QString& v) { setSub(LinkName_, v); }
    bool IsFastBuffer() const { return subBool(FastBuffer); }
};
