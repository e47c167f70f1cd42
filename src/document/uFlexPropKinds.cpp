/*
 * Implements the simple property kinds: enumerations and their bool, brush-style and fixed-item
 * variants, signed and unsigned integers, strings, line lists, event-supplied data, colours and
 * layer names. Each kind turns a PropValue or inspector text into its own value and back through
 * SetPropValue and GetPropValue. These act only on the empty sub-property name, except in the line
 * list, where a name selects a name=value line. Stores go through ChangeValue, which skips equal
 * values and read-only properties and wraps the store between the before-change and change
 * notifications; TColorProp is the exception and stores directly. Scalable integers are kept in
 * thousandths of a pixel and converted by the helpers at the top.
 */
#include "document/uFlexPropKinds.h"

#include "document/uFlexComplexProps.h"
#include "project/uErrors.h"
#include "project/uFormat.h"
#include "project/uNameCompare.h"

#include <QRegularExpression>
#include <limits>

namespace {

// Throws for any text that fails to parse or falls outside the allowed range; callers rely on it
// never returning.
[[noreturn]] void invalidNumber(const QString& text)
{
    throw Exception(QString("'%1' is not a valid integer value").arg(text));
}

// Text entered for a scalable integer: pixels times 1000; zero or less for
// "Width" or "Height" gives 20 pixels. Decimal: the text may hold a fraction.
qint64 scaledInput(const QString& text, const QString& name, bool decimal, qint64 lo, qint64 hi)
{
    double pixels = 0;
    bool ok = false;
    if (decimal)
        ok = TextToFloat(text, pixels);
    else
        pixels = double(text.trimmed().toLongLong(&ok));
    if (!ok)
        invalidNumber(text);
    // Checked before the range test, so a Width of "0" or "-5" becomes 20000 units (20 pixels)
    // instead of an error; other names keep the parsed value.
    if (pixels <= 0 && (name == QLatin1String("Width") || name == QLatin1String("Height")))
        return 20000;
    // Rounds to whole units before the range test: with decimal, "1.5" gives 1500 and "1.0004"
    // gives 1000; without it, "12" gives 12000 and "1.5" fails to parse.
    double units = std::round(pixels * 1000);
    // Comparing as double keeps a huge input from overflowing before the cast; 3000000 pixels
    // gives 3e9 units, above the qint32 maximum, so a TIntProp rejects it.
    if (units < double(lo) || units > double(hi))
        invalidNumber(text);
    return qint64(units);
}

QString scaledDisplay(qint64 value, bool scalable)
{
    // Scalable values are divided by 1000 and printed with no decimals, so 20000 shows as 20.
    return scalable ? Fmt("%.0f", double(value) / 1000) : QString::number(value);
}

bool isNumberShape(const PropValue& v)
{
    // Booleans count as numbers here, so TStrProp accepts them and stores their text form.
    return v.isNumber() || v.kind() == PropValue::pvBool;
}

} // namespace

// ----------------------------------------------------------------- TEnumProp

TEnumProp::TEnumProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    InitEditForm();
    FIsEnum = true;
}

void TEnumProp::SetEnumType(const QStringList& Names)
{
    // Replaces the items without touching the stored index; an index past the new end makes
    // EnumName return an empty string.
    FItems = Names;
}

void TEnumProp::setEnumIndex(int Value)
{
    // Out-of-range indexes, including the -1 that IndexOfText returns for an unknown text, are
    // dropped silently and the old value stays.
    if (Value < 0 || Value >= FItems.size())
        return;
    // Compares with EnumIndex() and stores through StoreIndex, both virtual, so TBrushStyleProp
    // reads and writes the brush instead of FEnumIndex.
    ChangeValue(Value == EnumIndex(), [this, Value] { StoreIndex(Value); });
}

QString TEnumProp::EnumName() const
{
    return FItems.value(EnumIndex());
}

int TEnumProp::IndexOfText(QString Text) const
{
    Text = Text.trimmed();
    // The justify spellings are mapped before the lookup, so "RightJustify" selects the item
    // "Right" when the item list has one.
    if (Text == QLatin1String("RightJustify"))
        Text = QStringLiteral("Right");
    else if (Text == QLatin1String("LeftJustify"))
        Text = QStringLiteral("Left");
    return int(IndexOfName(FItems, Text));
}

QString TEnumProp::GetDisplayValue()
{
    return EnumName();
}

void TEnumProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    // A sub-property name means nothing to an enumeration, so such calls are ignored.
    if (!PropName.isEmpty())
        return;
    // Strings are matched against item names and numbers taken as the index; for example, "True"
    // on a TBoolProp gives 1. Other shapes are ignored.
    if (Value.isString())
        setEnumIndex(IndexOfText(Value.asString()));
    else if (Value.isNumber())
        setEnumIndex(Value.toInt());
}

PropValue TEnumProp::GetPropValue(const QString& PropName)
{
    // Returns the item name, not the index.
    return PropName.isEmpty() ? PropValue(EnumName()) : PropValue();
}

void TEnumProp::GetEnumList(QStringList& List)
{
    // Appends to List without clearing it.
    List << FItems;
}

TBoolProp::TBoolProp(TPropList* AOwner, const QString& AName) : TEnumProp(AOwner, AName)
{
    InitEditForm();
    SetEnumType({"False", "True"});
}

void TBoolProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    // A real bool goes straight to index 0 or 1; strings and numbers fall back to the enumeration
    // path.
    if (PropName.isEmpty() && Value.kind() == PropValue::pvBool)
        setValue(Value.asBool());
    else
        TEnumProp::SetPropValue(PropName, Value);
}

PropValue TBoolProp::GetPropValue(const QString& PropName)
{
    // Unlike TEnumProp, which would give the name "True", this returns a bool value.
    return PropName.isEmpty() ? PropValue(Value()) : PropValue();
}

TBrushStyleProp::TBrushStyleProp(TPropList* AOwner, const QString& AName) : TEnumProp(AOwner, AName)
{
    InitEditForm();
    SetEnumType({"Solid", "Clear"});
}

TBrushProp* TBrushStyleProp::Brush() const
{
    // Looks up the sibling property named "Brush" in the same list; the result is null when this
    // property has no list or when that property is missing or of another kind.
    return FOwner ? dynamic_cast<TBrushProp*>(FOwner->ByName(QStringLiteral("Brush"))) : nullptr;
}

int TBrushStyleProp::EnumIndex() const
{
    TBrushProp* brush = Brush();
    // With no brush, or with a brush whose colour is clNone, the property reads as Solid (0).
    if (!brush || brush->Color() == clNone)
        return 0;
    return brush->BrushStyle() == bsClear ? 1 : 0;
}

void TBrushStyleProp::StoreIndex(int Value)
{
    // Without a brush the store is dropped, but ChangeValue still sends both notifications.
    if (TBrushProp* brush = Brush())
        brush->setBrushStyle(Value == 1 ? bsClear : bsSolid);
}

TProgramStyleProp::TProgramStyleProp(TPropList* AOwner, const QString& AName) : TEnumProp(AOwner, AName)
{
    InitEditForm();
    SetEnumType({"Standard", "SoftPLC"});
    // Starts at ps_Ladder, which is index 1 ("SoftPLC"), instead of the default 0.
    FEnumIndex = ps_Ladder;
}

TDisplayTypeProp::TDisplayTypeProp(TPropList* AOwner, const QString& AName) : TEnumProp(AOwner, AName)
{
    InitEditForm();
    SetEnumType({"TopLeft", "WidgetCenter"});
}

// ------------------------------------------------------------------ integers

TIntProp::TIntProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    InitEditForm();
}

qint32 TIntProp::Value() const
{
    // The handler takes priority over Source, and Source over the field; setValue writes to Source
    // or FValue but never through the handler.
    if (OnGetValue)
        return OnGetValue(const_cast<TIntProp*>(this));
    return Source ? *Source : FValue;
}

void TIntProp::setValue(qint32 v)
{
    // Set before the notifications so a before-change handler can read or replace it through
    // setBeforeValue; the store writes whatever it holds then, while the equality test used v. It
    // is overwritten even when the change is then skipped.
    FBeforeValue = v;
    ChangeValue(v == Value(), [this] { (Source ? *Source : FValue) = FBeforeValue; });
}

QString TIntProp::GetDisplayValue()
{
    return scaledDisplay(Value(), FStyle.contains(psScalable));
}

void TIntProp::SetDisplayValue(const QString& Text)
{
    // Non-scalable text goes through the base path, which wraps it as a string value and passes it
    // to SetPropValue.
    if (!FStyle.contains(psScalable))
        return TCustomProp::SetDisplayValue(Text);
    // Scalable text must be a whole pixel count: "12" stores 12000, and "1.5" throws.
    setValue(qint32(scaledInput(Text, Name(), false, std::numeric_limits<qint32>::min(),
                                std::numeric_limits<qint32>::max())));
}

void TIntProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    if (PropName.isEmpty())
        setValue(Value.toInt());
}

PropValue TIntProp::GetPropValue(const QString& PropName)
{
    return PropName.isEmpty() ? PropValue(Value()) : PropValue();
}

TLongWordProp::TLongWordProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    InitEditForm();
}

void TLongWordProp::setValue(quint32 v)
{
    // Compared with FValue directly; this kind has no Source or handler.
    ChangeValue(v == FValue, [this, v] { FValue = v; });
}

QString TLongWordProp::GetDisplayValue()
{
    return scaledDisplay(FValue, FStyle.contains(psScalable));
}

void TLongWordProp::SetDisplayValue(const QString& Text)
{
    if (!FStyle.contains(psScalable))
        return TCustomProp::SetDisplayValue(Text);
    // Unlike TIntProp, the text may hold a fraction but may not be negative: "2.25" stores 2250,
    // and "-1" throws unless the name is Width or Height, where it gives 20000.
    setValue(quint32(scaledInput(Text, Name(), true, 0, std::numeric_limits<quint32>::max())));
}

void TLongWordProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    if (PropName.isEmpty())
        setValue(Value.toUInt());
}

PropValue TLongWordProp::GetPropValue(const QString& PropName)
{
    return PropName.isEmpty() ? PropValue(FValue) : PropValue();
}

// ------------------------------------------------------------------- strings

TStrProp::TStrProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    InitEditForm();
}

QString TStrProp::Value() const
{
    // While a handler is set, setValue still writes FValue, but reads do not show it.
    return OnGetString ? OnGetString(const_cast<TStrProp*>(this)) : FValue;
}

void TStrProp::setValue(const QString& v)
{
    // A rejected text is dropped with no error and no notifications.
    if (IsValueAccepted(v))
        ChangeValue(v == Value(), [this, v] { FValue = v; });
}

void TStrProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    // Empty values, strings, numbers and booleans are taken as text; arrays and other shapes are
    // ignored.
    if (PropName.isEmpty() && (Value.isEmpty() || Value.isString() || isNumberShape(Value)))
        setValue(Value.toText());
}

PropValue TStrProp::GetPropValue(const QString& PropName)
{
    return PropName.isEmpty() ? PropValue(Value()) : PropValue();
}

TStrListProp::TStrListProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    InitEditForm();
    FPropType = ptStrList;
}

void TStrListProp::setItems(const QStringList& Lines)
{
    // Incoming lines may themselves hold breaks, so each is split; for example, {"a\r\nb", "c"}
    // becomes three lines.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines;
    for (const QString& line : Lines)
        lines << line.split(lineBreak);
    ChangeLines(lines);
}

void TStrListProp::ChangeLines(const QStringList& Lines)
{
    // The lambda captures Lines by reference; ChangeValue calls it before returning, while the
    // caller's list still exists. An identical list sends no notifications.
    ChangeValue(Lines == FLines, [this, &Lines] { FLines = Lines; });
}

QString TStrListProp::Text() const
{
    // The last line also gets CR LF, so {"a","b"} gives "a\r\nb\r\n" and an empty list gives "".
    QString text;
    for (const QString& line : FLines)
        text += line + "\r\n";
    return text;
}

void TStrListProp::setText(const QString& Text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = Text.split(lineBreak);
    // Drops the empty piece after a trailing break so Text() round-trips: "a\r\nb\r\n" splits to
    // {"a","b",""} and keeps {"a","b"}. Only one empty line is removed, and "" becomes an empty
    // list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    ChangeLines(lines);
}

int TStrListProp::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < FLines.size(); ++i) {
        // Lines with no '=' are skipped; the name is the text before the first '=', compared
        // trimmed with SameName.
        int eq = FLines[i].indexOf('=');
        if (eq >= 0 && SameName(FLines[i].left(eq).trimmed(), Name.trimmed()))
            return i;
    }
    return -1;
}

QString TStrListProp::ValueOf(const QString& Name) const
{
    int i = IndexOfName(Name);
    // The value is everything after the first '=', untrimmed, so the line "a = 1" yields " 1" for
    // the name "a".
    return i < 0 ? QString() : FLines[i].mid(FLines[i].indexOf('=') + 1);
}

void TStrListProp::setValueOf(const QString& Name, const QString& Value)
{
    // Works on a copy so ChangeLines can compare old with new; a matching line is rewritten with
    // Name as given, replacing its old spelling.
    QStringList lines = FLines;
    int i = IndexOfName(Name);
    if (i < 0)
        lines << Name + "=" + Value;
    else
        lines[i] = Name + "=" + Value;
    ChangeLines(lines);
}

void TStrListProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    if (!PropName.isEmpty())
        setValueOf(PropName, Value.toText());
    else if (Value.isEmpty())
        ChangeLines({});
    else if (Value.isArray())
        setItems(Value.asArray());
}

PropValue TStrListProp::GetPropValue(const QString& PropName)
{
    // With a name, this wraps ValueOf's result, which is an empty string when no line matches.
    return PropName.isEmpty() ? PropValue(FLines) : PropValue(ValueOf(PropName));
}

TUserDataProp::TUserDataProp(TPropList* AOwner, const QString& AName) : TStrListProp(AOwner, AName)
{
    InitEditForm();
}

TEventCodeProp::TEventCodeProp(TPropList* AOwner, const QString& AName) : TStrListProp(AOwner, AName)
{
    InitEditForm();
}

TObjectListProp::TObjectListProp(TPropList* AOwner, const QString& AName) : TStrListProp(AOwner, AName)
{
    InitEditForm();
}

TTagNameProp::TTagNameProp(TPropList* AOwner, const QString& AName) : TStrProp(AOwner, AName)
{
    InitEditForm();
}

TLayerProp::TLayerProp(TPropList* AOwner, const QString& AName) : TStrProp(AOwner, AName)
{
    InitEditForm();
    FStyle << psRef;
    FIsEnum = true;
}

void TLayerProp::GetEnumList(QStringList& List)
{
    // Lists the layers of the list's owner; without an owner chain, List is left as it was.
    if (FOwner && FOwner->Owner())
        FOwner->Owner()->GetLayerNames(List);
}

bool TLayerProp::IsValueAccepted(const QString& v) const
{
    // Without an owner chain every name passes, so a value set before the property is attached is
    // kept; once attached, only existing layer names are accepted.
    return !FOwner || !FOwner->Owner() || FOwner->Owner()->IsLayerName(v);
}

// ---------------------------------------------------------------- data, color

TDataProp::TDataProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    InitEditForm();
    // Saved as hex data and kept out of the inspector by removing psVisible, which the visible
    // counts of the list test.
    FPropType = ptHexData;
    FStyle >> psVisible;
}

void TDataProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    // Always passed as a change, so each set goes through the read-only test and sends
    // notifications; without an OnSetPropData handler nothing happens.
    if (PropName.isEmpty() && OnSetPropData)
        ChangeValue(false, [this, &Value] { OnSetPropData(this, Value); });
}

PropValue TDataProp::GetPropValue(const QString& PropName)
{
    PropValue data;
    // Without a handler, or for a sub-property name, the default-constructed value is returned.
    if (PropName.isEmpty() && OnGetPropData)
        OnGetPropData(this, data);
    return data;
}

TColorProp::TColorProp(TPropList* AOwner, const QString& AName) : TCustomProp(AOwner, AName)
{
    InitEditForm();
}

// Every store is reported, equal or not (the shapes mirror their colours
// through it), but only a change records its undo step.
void TColorProp::setValue(qint32 v)
{
    if (v != FValue)
        DoBeforeChanged();
    FValue = v;
    DoChanged();
}

QString TColorProp::GetDisplayValue()
{
    // Zero-padded to six hex digits, so 0xFF shows as "0x0000ff".
    return Fmt("0x%.6x", FValue);
}

void TColorProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    if (!PropName.isEmpty())
        return;
    // Only a string with a 0x prefix is read as hex; for example, "0xff0000" stores 16711680.
    // Other strings and numbers go through toInt.
    QString text = Value.isString() ? Value.asString().trimmed() : QString();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        bool ok = false;
        // Parsed unsigned and then cast, so values with the high bit set, above the qint32 range,
        // still load.
        quint32 v = text.mid(2).toUInt(&ok, 16);
        if (!ok)
            invalidNumber(text);
        setValue(qint32(v));
        return;
    }
    setValue(Value.toInt());
}

PropValue TColorProp::GetPropValue(const QString& PropName)
{
    return PropName.isEmpty() ? PropValue(FValue) : PropValue();
}
