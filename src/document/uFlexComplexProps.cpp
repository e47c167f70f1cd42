/*
 * Implements the complex property kinds. Each kind's constructor calls InitComplex, which fills
 * one stored value per table row with that row's converted default. setSub converts incoming
 * values through ConvertSub and commits them with ChangeValue. SubText gives them back as text,
 * with enumerations as item names and sets as bracketed lists. The Setup methods turn stored
 * values into a QBrush, QPen or QFont on a painter, dividing document units by 100000 and
 * multiplying by Scale. Colors are 0x00BBGGRR numbers mapped by ColorToQColor.
 */
#include "document/uFlexComplexProps.h"

#include "project/uNameCompare.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

// Item name lists in the same order as the matching enumerations, so an item's index is its
// enumeration value.
const QStringList brushMethods{"bmHatch", "bmGradient", "bmBitmap"};
const QStringList brushStyles{"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                              "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
const QStringList bitmapDisplays{"bdCenter", "bdTile", "bdStretch"};
const QStringList gradStyles{"gsHorizontal", "gsVertical", "gsSquare", "gsElliptic",
                             "gsTopLeft", "gsTopRight", "gsBottomLeft", "gsBottomRight"};
const QStringList penStyles{"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot",
                            "psClear", "psInsideFrame", "psUserStyle", "psAlternate"};
const QStringList penModes{"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                           "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen",
                           "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"};
const QStringList penEndCaps{"pecFlat", "pecSquare", "pecRound"};
const QStringList penJoins{"pjBevel", "pjMiter", "pjRound"};
const QStringList fontPitches{"fpDefault", "fpVariable", "fpFixed"};
const QStringList fontStyles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Used when a font's PixelsPerInch is zero or below.
const int DefaultPixelsPerInch = 96;


// Parses set text into bits by item index. With fontStyles, "[fsBold, fsItalic]" gives 3. Brackets
// and spaces are optional, names that IndexOfName does not find are skipped, and empty text gives
// 0.
qint32 setFromText(const QStringList& items, QString text)
{
    text = text.trimmed();
    if (text.startsWith('['))
        text.remove(0, 1);
    if (text.endsWith(']'))
        text.chop(1);
    qint32 bits = 0;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts))
        if (const qsizetype i = IndexOfName(items, part.trimmed()); i >= 0)
            bits |= 1 << i;
    return bits;
}

// Reverses setFromText. With fontStyles, 10 (bits 1 and 3) gives "[fsItalic, fsStrikeOut]". Bits
// beyond the list are dropped, and 0 gives "[]".
QString setToText(const QStringList& items, qint32 bits)
{
    QStringList set;
    for (int i = 0; i < items.size(); ++i)
        if (bits & (1 << i))
            set << items[i];
    return "[" + set.join(", ") + "]";
}

// The table follows the TBrushStyle order, so bsClear becomes Qt::NoBrush.
Qt::BrushStyle qtBrushStyle(TBrushStyle s)
{
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern,
                                            Qt::DiagCrossPattern};
    return styles[s];
}

// By index: psClear draws no pen, psInsideFrame draws a solid line, psUserStyle gives a custom
// dash and psAlternate gives dots.
Qt::PenStyle qtPenStyle(TPenStyle s)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine, Qt::CustomDashLine,
                                          Qt::DotLine};
    return styles[s];
}

} // namespace

// clNone is positive, so it must be tested before decoding. Negative values are system colors and
// are drawn gray. Otherwise the low byte is red, the next green and the third blue, so 0x0000FF is
// red and 0xFF0000 is blue. The top byte is ignored.
QColor ColorToQColor(qint32 Color)
{
    if (Color == clNone)
        return QColor(Qt::transparent);
    if (Color < 0)
        return QColor(Qt::gray);  // a system color
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// -------------------------------------------------------------- TComplexProp

TComplexProp::TComplexProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    FPropType = ptComplex;
}

// FValues gets one slot per table row, holding the row's default in stored form; for example,
// "bsSolid" becomes index 0. The subInt, subBool, subStr and subBytes accessors index these slots,
// so this must run first.
void TComplexProp::InitComplex()
{
    InitEditForm();
    const TSubPropTable& table = SubProps();
    FValues.resize(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        FValues[i] = ConvertSub(int(i), table[i].Default);
}

// Numeric kinds are coerced and sets are parsed from text. A style row always yields an empty
// value, because the style is kept in FStyle rather than FValues.
PropValue TComplexProp::ConvertSub(int Index, const PropValue& Value) const
{
    const TSubPropDef& def = SubProps().at(size_t(Index));
    switch (def.Kind) {
    case skInt:
    case skColor: return Value.toInt();
    case skUInt: return Value.toUInt();
    case skBool: return Value.toBool();
    case skFloat: return Value.toDouble();
    case skString: return Value.toText();
    case skHex: return Value.asBytes();
    case skSet: return setFromText(*def.Items, Value.toText());
    case skPropStyle: return PropValue();
    case skEnum: break;
    }
    // Enumerations accept an item name or an index, so "bsClear" and 1 both give 1. A name not in
    // the list, or an index outside it, gives an empty value.
    int i = Value.isString() ? int(IndexOfName(*def.Items, Value.asString().trimmed())) : Value.toInt();
    return i >= 0 && i < def.Items->size() ? PropValue(qint32(i)) : PropValue();
}

// Enumerations come back as item names; an index outside the list gives empty text through
// QStringList::value. Sets come back bracketed, the style row comes from FStyle, and empty byte
// data comes back as an empty value.
PropValue TComplexProp::SubText(int Index) const
{
    const TSubPropDef& def = SubProps().at(size_t(Index));
    const PropValue& v = FValues.at(size_t(Index));
    switch (def.Kind) {
    case skEnum: return def.Items->value(v.asInt());
    case skSet: return setToText(*def.Items, v.asInt());
    case skPropStyle: return FStyle.toText();
    case skHex: return v.asBytes().isEmpty() ? PropValue() : v;
    default: return v;
    }
}

void TComplexProp::setSub(int Index, const PropValue& Value)
{
    // The style row bypasses FValues. It is parsed, compared with FStyle, and handed to
    // ChangeValue together with the assignment that stores it.
    if (SubProps().at(size_t(Index)).Kind == skPropStyle) {
        TPropStyle style = TPropStyle::fromText(Value.toText());
        ChangeValue(style == FStyle, [this, style] { FStyle = style; });
        return;
    }
    PropValue v = ConvertSub(Index, Value);
    // An empty conversion, which is what an unknown enumeration name gives, leaves the stored
    // value unchanged.
    if (v.isEmpty())
        return;
    PropValue& slot = FValues.at(size_t(Index));
    ChangeValue(v == slot, [&slot, &v] { slot = v; });
}

void TComplexProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    // A negative index from SubPropIndex means the name is ignored.
    int i = SubPropIndex(PropName);
    if (i >= 0)
        setSub(i, Value);
}

PropValue TComplexProp::GetPropValue(const QString& PropName)
{
    int i = SubPropIndex(PropName);
    return i < 0 ? PropValue() : SubText(i);
}

TPropType TComplexProp::GetPropType(const QString& PropName)
{
    // An empty name asks about the property itself. Byte-data rows report ptHexData, and every
    // other row, including unknown names, reports ptSimple.
    if (PropName.isEmpty())
        return FPropType;
    int i = SubPropIndex(PropName);
    return i >= 0 && SubProps().at(size_t(i)).Kind == skHex ? ptHexData : ptSimple;
}

QString TComplexProp::GetDisplayValue()
{
    // Drops the first character and the last four of the class name, so "TBrushProp" becomes
    // "Brush" and is shown as "(Brush)".
    QString name = ClassName();  // "(Brush)" for TBrushProp
    return "(" + name.mid(1, name.size() - 5) + ")";
}

// ---------------------------------------------------------------- TBrushProp

TBrushProp::TBrushProp(TPropList* AOwner, const QString& AName) : TComplexProp(AOwner, AName)
{
    InitComplex();
}

const TSubPropTable& TBrushProp::SubProps() const
{
    // Rows must stay in the order of the Sub enumeration, which indexes FValues.
    static const TSubPropTable table{
        {"Method", skEnum, "bmHatch", ssDefault, &brushMethods},
        {"Color", skColor, clNone},
        {"Style", skEnum, "bsSolid", ssDefault, &brushStyles},
        {"PropStyle", skPropStyle, PropValue(), ssAlways},
        {"Bitmap", skHex, PropValue()},
        {"BitmapLinkName", skString, ""},
        {"BitmapMasked", skBool, false},
        {"BitmapMaskColor", skColor, 0},
        {"BitmapCache", skBool, false},
        {"BitmapDisplay", skEnum, "bdTile", ssDefault, &bitmapDisplays},
        {"GradStyle", skEnum, "gsHorizontal", ssDefault, &gradStyles},
        {"GradBeginColor", skColor, 0},
        {"GradEndColor", skColor, 0},
    };
    return table;
}

bool TBrushProp::IsComplexStored(const QString& PropName)
{
    // Bitmap data is written only when there is some and no link name is set.
    if (SameName(PropName, QLatin1String("Bitmap")))
        return !BitmapData().isEmpty() && LinkName().isEmpty();
    return TComplexProp::IsComplexStored(PropName);
}

void TBrushProp::Setup(QPainter* Canvas, int Scale)
{
    (void)Scale;
    if (!Canvas)
        return;
    // A hatch brush without a color paints nothing, so the painter gets no brush at all.
    if (Color() == clNone && BrushMethod() == bmHatch) {
        Canvas->setBrush(Qt::NoBrush);
        return;
    }
    QBrush brush(ColorToQColor(Color()), qtBrushStyle(BrushStyle()));
    // A gradient is painted as a solid brush of its begin color.
    if (BrushMethod() == bmGradient)
        brush = QBrush(ColorToQColor(BeginColor()));
    if (BrushMethod() == bmBitmap) {
        // If the data does not decode as BMP, the brush keeps its color and style.
        QImage image = QImage::fromData(BitmapData(), "BMP");
        if (!image.isNull())
            brush.setTextureImage(image);
    }
    Canvas->setBrush(brush);
}

// ------------------------------------------------------------------ TPenProp

TPenProp::TPenProp(TPropList* AOwner, const QString& AName) : TComplexProp(AOwner, AName)
{
    InitComplex();
}

const TSubPropTable& TPenProp::SubProps() const
{
    static const TSubPropTable table{
        {"Color", skColor, 0},
        {"Style", skEnum, "psSolid", ssDefault, &penStyles},
        {"PropStyle", skPropStyle, PropValue(), ssAlways},
        {"Mode", skEnum, "pmCopy", ssDefault, &penModes},
        {"Width", skInt, 1000},
        {"EndCap", skEnum, "pecRound", ssDefault, &penEndCaps},
        {"Join", skEnum, "pjRound", ssDefault, &penJoins},
        {"SolidAsInside", skBool, true},
    };
    return table;
}

void TPenProp::Setup(QPainter* Canvas, int Scale)
{
    if (!Canvas)
        return;
    // Indexed by TPenEndCap and TPenJoin in enumeration order.
    static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    static const Qt::PenJoinStyle joins[] = {Qt::BevelJoin, Qt::MiterJoin, Qt::RoundJoin};
    QPen pen(ColorToQColor(Color()));
    pen.setStyle(qtPenStyle(PenStyle()));
    // The default width of 1000 gives 1 pixel at Scale 100 (1000 * 100 / 100000) and 2 pixels at
    // Scale 200.
    pen.setWidthF(double(Width()) * Scale / 100000);
    pen.setCapStyle(caps[PenEndCap()]);
    pen.setJoinStyle(joins[PenJoin()]);
    Canvas->setPen(pen);
}

// -------------------------------------------------------------- TLineCapProp

TLineCapProp::TLineCapProp(TPropList* AOwner, const QString& AName) : TComplexProp(AOwner, AName)
{
    InitComplex();
}

const TSubPropTable& TLineCapProp::SubProps() const
{
    static const TSubPropTable table{
        {"CapStyle", skInt, 0},
        {"FixedSize", skBool, false},
        {"Size", skInt, 8000},
        {"FixedOutlineColor", skBool, false},
        {"OutlineColor", skColor, 0},
        {"FixedFillColor", skBool, false},
        {"FillColor", skColor, clWhite},
    };
    return table;
}

// ----------------------------------------------------------------- TFontProp

TFontProp::TFontProp(TPropList* AOwner, const QString& AName) : TComplexProp(AOwner, AName)
{
    InitComplex();
}

const TSubPropTable& TFontProp::SubProps() const
{
    static const TSubPropTable table{
        {"PixelsPerInch", skInt, DefaultPixelsPerInch, ssNever},
        {"Charset", skInt, 1},
        {"Color", skColor, 0},
        {"Height", skInt, 0, ssNever},
        {"Name", skString, "Arial"},
        {"Pitch", skEnum, "fpDefault", ssDefault, &fontPitches},
        {"Size", skInt, 12},
        {"Style", skSet, "[]", ssDefault, &fontStyles},
        {"InHMI", skBool, false, ssNever},
        {"HMIFontCodeString", skString, "Crimson Pro,Regular,12"},
        {"IsTolvek_eb_", skBool, true},
    };
    return table;
}

qint32 TFontProp::Height() const
{
    // The result is the negated pixel height: 12 points at 96 pixels per inch gives -16 (12 * 96 /
    // 72). A PixelsPerInch of zero or below falls back to 96.
    int ppi = subInt(PixelsPerInch) > 0 ? subInt(PixelsPerInch) : DefaultPixelsPerInch;
    return -qint32(std::lround(double(Size()) * ppi / 72));
}

void TFontProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    // Only "Height" is handled here. It becomes points regardless of its sign, so -16 at 96 pixels
    // per inch sets Size to 12 (16 * 72 / 96).
    if (!SameName(PropName, QLatin1String("Height")))
        return TComplexProp::SetPropValue(PropName, Value);
    int ppi = subInt(PixelsPerInch) > 0 ? subInt(PixelsPerInch) : DefaultPixelsPerInch;
    setSize(qint32(std::lround(std::abs(double(Value.toInt())) * 72 / ppi)));
}

PropValue TFontProp::GetPropValue(const QString& PropName)
{
    if (SameName(PropName, QLatin1String("Height")))
        return Height();
    return TComplexProp::GetPropValue(PropName);
}

QString TFontProp::HMIFontFamily() const
{
    QString code = HMIFontCodeString();
    int comma = int(code.indexOf(','));
    // "A,B,12" gives "A".
    return comma < 0 ? QStringLiteral("Cm") : code.left(comma);
}

void TFontProp::Setup(QPainter* Canvas, int Scale)
{
    if (!Canvas)
        return;
    QFont font(FontName());
    // SizeInUnits is the pixel height times 1000, so a 16-pixel font at Scale 100 gets 16 pixels
    // (16000 * 100 / 100000). The size never drops below 1 pixel.
    font.setPixelSize(qMax(1, int(std::lround(double(SizeInUnits()) * Scale / 100000))));
    font.setBold(HasStyle(fsBold));
    font.setItalic(HasStyle(fsItalic));
    font.setUnderline(HasStyle(fsUnderline));
    font.setStrikeOut(HasStyle(fsStrikeOut));
    Canvas->setFont(font);
    // The pen set here gives text the font color and replaces any pen set earlier.
    Canvas->setPen(ColorToQColor(Color()));
}

// -------------------------------------------------------------- TPictureProp

TPictureProp::TPictureProp(TPropList* AOwner, const QString& AName) : TComplexProp(AOwner, AName)
{
    InitComplex();
}

const TSubPropTable& TPictureProp::SubProps() const
{
    static const TSubPropTable table{
        {"Graphic", skHex, PropValue()},
        {"Columns", skInt, 1},
        {"Rows", skInt, 1},
        {"Masked", skBool, false},
        {"MaskColor", skColor, 0},
        {"LinkName", skString, ""},
        {"FastBuffer", skBool, false},
    };
    return table;
}

PropValue TPictureProp::GetPropValue(const QString& PropName)
{
    // A picture taken from the library by link name is written without its data.
    bool graphic = SameName(PropName, QLatin1String("Graphic"));
    // Other sub-properties, and pictures without a link name, go through TComplexProp.
    if (graphic && !IsEmpty() && !LinkName().isEmpty())
        return QByteArray("");
    return TComplexProp::GetPropValue(PropName);
}

QString TPictureProp::GraphicClassName() const
{
    QByteArray bytes = GraphicBytes();
    // The first byte is the name length, so a 3 followed by "Foo" gives "Foo". A length that runs
    // past the end gives an empty name.
    if (bytes.isEmpty() || quint8(bytes[0]) + 1 > bytes.size())
        return QString();
    return QString::fromLatin1(bytes.mid(1, quint8(bytes[0])));
}

QByteArray TPictureProp::GraphicData() const
{
    QByteArray bytes = GraphicBytes();
    if (bytes.isEmpty() || quint8(bytes[0]) + 1 > bytes.size())
        return QByteArray();
    // The data is everything after the length byte and the name. For a 3-character name it starts
    // at byte 4.
    return bytes.mid(1 + quint8(bytes[0]));
}

void TPictureProp::setGraphic(const QString& ClassName, const QByteArray& Data)
{
    // The name is cut to 255 Latin-1 bytes so its length fits the single leading byte. With an
    // empty name the bytes stay empty, and Data is not stored.
    QByteArray name = ClassName.toLatin1().left(255);
    QByteArray bytes;
    if (!name.isEmpty())
        bytes = char(quint8(name.size())) + name + Data;
    setSub(Graphic, bytes);
}
