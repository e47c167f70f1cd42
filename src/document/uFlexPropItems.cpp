// The property items of the document text format: simple values, string
// lists, hexadecimal data and complex "property" blocks.
#include "uFlexProps.h"

#include "uFlexFiler.h"
#include "uErrors.h"

namespace {

const int HexBytesPerLine = 32;

QString trimEnd(QString s)
{
    while (!s.isEmpty() && s.back().unicode() <= 32)
        s.chop(1);
    return s;
}

bool needsQuotes(const QString& text)
{
    if (text.startsWith('(') || text.startsWith('{'))
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32 || c == '\''; });
}

bool isQuoted(const QString& text)
{
    return text.size() >= 2 && text.startsWith('\'') && text.endsWith('\'');
}

void writeList(TFlexFiler* Filer, const QString& Head, const QString& Indent, const QStringList& items)
{
    if (items.isEmpty()) {
        Filer->SaveStr(Head + "( )");
        return;
    }
    Filer->SaveStr(Head + "(");
    for (int i = 0; i < items.size(); ++i)
        Filer->SaveStr(Indent + "  '" + items[i] + (i + 1 == items.size() ? "' )" : "'"));
}

void writeHex(TFlexFiler* Filer, const QString& Head, const QString& Indent, const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        Filer->SaveStr(Head + "{ }");
        return;
    }
    Filer->SaveStr(Head + "{");
    for (qsizetype pos = 0; pos < bytes.size(); pos += HexBytesPerLine) {
        QString line = Indent + "  " + QString::fromLatin1(bytes.mid(pos, HexBytesPerLine).toHex().toUpper());
        Filer->SaveStr(pos + HexBytesPerLine >= bytes.size() ? line + " }" : line);
    }
}

// Writes one value item; Raw: the text goes unquoted (sets).
void writeValueItem(TFlexFiler* Filer, const QString& Indent, const QString& Name, const PropValue& v, bool Raw)
{
    const QString head = Indent + Name + " = ";
    switch (v.kind()) {
    case PropValue::pvEmpty: return;
    case PropValue::pvArray: writeList(Filer, head, Indent, v.asArray()); return;
    case PropValue::pvBytes: writeHex(Filer, head, Indent, v.asBytes()); return;
    default: break;
    }
    QString text = v.toText();
    if (!Raw && v.isString() && needsQuotes(text))
        text = "'" + text + "'";
    Filer->SaveStr(head + text);
}

// The lines of a list or hex value that begins on the item line and may go
// on until a line ends with Close (removed); the end of the stream ends it.
QStringList readBlockLines(TFlexFiler* Filer, const QString& text, QChar Close)
{
    QStringList lines{text.mid(1)};
    QString line;
    while (!lines.last().endsWith(Close) && Filer->LoadStrCheck(line))
        lines << line;
    if (lines.last().endsWith(Close))
        lines.last() = trimEnd(lines.last().chopped(1));
    return lines;
}

QStringList readList(TFlexFiler* Filer, const QString& text)
{
    QStringList items;
    for (const QString& line : readBlockLines(Filer, text, ')')) {
        QString item = line.trimmed();
        if (isQuoted(item))
            items << item.mid(1, item.size() - 2);
    }
    return items;
}

int hexDigit(QChar c)
{
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    return -1;
}

// Appends the digit pairs of one line (an odd last digit is ignored); false
// when the line holds anything but hexadecimal digits and blanks.
bool appendHexLine(QByteArray& bytes, const QString& line)
{
    int high = -1;
    for (QChar c : line) {
        if (c.isSpace())
            continue;
        int d = hexDigit(c);
        if (d < 0)
            return false;
        if (high < 0) {
            high = d;
            continue;
        }
        if (bytes.size() == bytes.capacity())
            bytes.reserve(bytes.size() + 16384);
        bytes.append(char(high * 16 + d));
        high = -1;
    }
    return true;
}

struct TItemValue {
    PropValue Value;
    bool Raw = false;     // unquoted simple text
    bool BadHex = false;  // hex data with other characters
};

TItemValue readItemValue(TFlexFiler* Filer, const QString& text)
{
    TItemValue r;
    if (text.startsWith('(')) {
        r.Value = readList(Filer, text);
    } else if (text.startsWith('{')) {
        QByteArray bytes;
        for (const QString& line : readBlockLines(Filer, text, '}'))
            r.BadHex = !appendHexLine(bytes, line) || r.BadHex;
        if (!bytes.isEmpty())
            r.Value = bytes;
    } else if (isQuoted(text)) {
        r.Value = text.mid(1, text.size() - 2);
    } else {
        r.Value = text;
        r.Raw = true;
    }
    return r;
}

// Names that older files used.
QString currentPropName(const QString& name)
{
    if (name == QLatin1String("Reference"))
        return QStringLiteral("GoToFrame");
    if (name == QLatin1String("Tag"))
        return QStringLiteral("Aux");
    return name;
}

// "Text" of these controls may hold unquoted raw text that means one line.
bool isRawTextListContext(const QString& name, const QString& context)
{
    static const QStringList controls{"TextPushButton", "CheckBox", "RadioButton"};
    return name == QLatin1String("Text") && controls.contains(context);
}

void splitItemLine(const QString& line, QString& name, QString& valueText)
{
    int eq = line.indexOf('=');
    name = (eq < 0 ? line : line.left(eq)).trimmed();
    valueText = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

void checkHex(const TItemValue& v, const QString& name)
{
    if (v.BadHex)
        throw Exception(QString("Invalid hexadecimal data of property %1").arg(name));
}

} // namespace

void TPropList::SaveProperty(TFlexFiler* Filer, TCustomProp* Prop, const QString& Indent,
                             const QString& PropName, bool ForceSave)
{
    if (!Prop || !IsStored(Prop, QString(), ForceSave))
        return;
    const QString name = PropName.isEmpty() ? Prop->Name() : PropName;
    if (Prop->GetPropType(QString()) == ptComplex)
        SaveComplex(Filer, Prop, Indent, name, ForceSave);
    else
        writeValueItem(Filer, Indent, name, Prop->GetPropValue(QString()), false);
}

void TPropList::SaveComplex(TFlexFiler* Filer, TCustomProp* Prop, const QString& Indent,
                            const QString& Name, bool ForceSave)
{
    struct Item {
        const TSubPropDef* def;
        PropValue value;
    };
    std::vector<Item> items;
    for (const TSubPropDef& def : Prop->SubProps()) {
        if (def.Store == ssNever || !IsStored(Prop, QString::fromLatin1(def.Name), ForceSave))
            continue;
        PropValue v = Prop->GetPropValue(QString::fromLatin1(def.Name));
        if (!v.isEmpty())
            items.push_back({&def, v});
    }
    if (items.empty())
        return;
    Filer->SaveStr(Indent + "property " + Name);
    for (const Item& item : items)
        writeValueItem(Filer, Indent + "  ", QString::fromLatin1(item.def->Name), item.value,
                       item.def->Kind == skSet || item.def->Kind == skPropStyle);
    Filer->SaveStr(Indent + "end");
}

void TPropList::LoadProperty(TFlexFiler* Filer, const QString& First, const QString& ContextName)
{
    if (StrBeginsWith(First, fkProperty)) {
        TCustomProp* prop = ByName(First.section(' ', 1, 1, QString::SectionSkipEmpty).trimmed());
        if (prop && prop->PropType() == ptComplex)
            LoadComplex(Filer, prop);
        else
            Filer->LoadSkipToEnd();
        return;
    }
    QString name, valueText;
    splitItemLine(First, name, valueText);
    name = currentPropName(name);
    TItemValue v = readItemValue(Filer, valueText);
    TCustomProp* prop = ByName(name);
    if (!prop)
        return;
    checkHex(v, name);
    if (v.Raw && isRawTextListContext(name, ContextName))
        v.Value = QStringList{v.Value.asString()};
    LoadValueItem(prop, QString(), v.Value);
}

void TPropList::LoadComplex(TFlexFiler* Filer, TCustomProp* Prop)
{
    QString line;
    while (Filer->LoadStrCheck(line) && !StrBeginsWith(line, fkEnd)) {
        if (StrBeginsWith(line, fkObject)) {
            Filer->LoadSkipToEnd();
            continue;
        }
        if (StrBeginsWith(line, fkProperty)) {
            TCustomProp* sub = Prop->GetPublishedComplexProp(line.section(' ', 1, 1, QString::SectionSkipEmpty));
            sub ? LoadComplex(Filer, sub) : Filer->LoadSkipToEnd();
            continue;
        }
        QString name, valueText;
        splitItemLine(line, name, valueText);
        TItemValue v = readItemValue(Filer, valueText);
        int index = Prop->SubPropIndex(name);
        if (index < 0)
            continue;
        checkHex(v, name);
        const TSubPropDef& def = Prop->SubProps().at(size_t(index));
        double d = 0;
        if (def.Kind == skFloat && v.Value.isString() && TextToFloat(v.Value.asString(), d))
            v.Value = d;
        LoadValueItem(Prop, QString::fromLatin1(def.Name), v.Value);
    }
}

void TPropList::LoadValueItem(TCustomProp* Prop, const QString& SubName, const PropValue& Value)
{
    TCustomProp* root = Prop;
    while (root->Parent())
        root = root->Parent();
    if (FAssigning && IsReadOnly(root))
        return;
    if (root->Style().contains(psRef) && !Resolving() && FRefList) {
        FRefList->AddRef(Prop, SubName, Value);
        return;
    }
    ApplyValue(Prop, SubName, Value);
}
