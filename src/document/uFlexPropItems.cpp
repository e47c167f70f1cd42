// The property items of the document text format: simple values, string
// lists, hexadecimal data and complex "property" blocks.
#include "document/uFlexProps.h"

#include "document/uFlexBinary.h"
#include "document/uFlexFiler.h"
#include "project/uErrors.h"

namespace {

// Each hex line holds 32 bytes (64 digits), so 70 bytes are written as lines of 32, 32 and 6
// bytes.
const int HexBytesPerLine = 32;

// Only trailing characters with codes up to 32 (blanks and control characters) go; leading ones
// stay.
QString trimEnd(QString s)
{
    while (!s.isEmpty() && s.back().unicode() <= 32)
        s.chop(1);
    return s;
}

// An empty list stays on the item line as "( )"; otherwise the item line ends with "(", each item
// gets its own line two blanks deeper, and the last item carries the closing " )" that
// readBlockLines looks for.
void writeList(TFlexFiler* Filer, const QString& Head, const QString& Indent, const QStringList& items)
{
    if (items.isEmpty()) {
        Filer->SaveStr(Head + "( )");
        return;
    }
    Filer->SaveStr(Head + "(");
    for (int i = 0; i < items.size(); ++i)
        Filer->SaveStr(Indent + "  " + FlexListItem(items[i]) + (i + 1 == items.size() ? " )" : ""));
}

// The closing " }" goes on the line whose chunk reaches the end: with 64 bytes, the second line
// starts at 32 and 32 + 32 >= 64 closes it.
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
    // An empty value writes no line at all, not even the name.
    case PropValue::pvEmpty: return;
    case PropValue::pvArray: writeList(Filer, head, Indent, v.asArray()); return;
    case PropValue::pvBytes: writeHex(Filer, head, Indent, v.asBytes()); return;
    default: break;
    }
    // Only strings are quoted, and only without Raw; numbers and other values go out as their
    // plain text.
    const QString text = v.toText();
    Filer->SaveStr(head + (!Raw && v.isString() ? FlexQuotedValue(text) : text));
}

// The lines of a list or hex value of property Name that begins on the item
// line and goes on until a line ends with Close (removed); the stream ending
// first is damage.
QStringList readBlockLines(TFlexFiler* Filer, const QString& text, QChar Close, const QString& Name)
{
    // The start position lets a stream that ends inside the block be reported at the item's line;
    // mid(1) drops the opening bracket, so "( )" already ends with the close and reads no further
    // line.
    const TFlexFilePos start = Filer->Position();
    QStringList lines{text.mid(1)};
    QString line;
    while (!lines.last().endsWith(Close)) {
        if (!Filer->LoadStrCheck(line))
            Filer->FailAtEnd(QStringLiteral("the %1 of property \"%2\"").arg(Close == ')' ? "list" : "data", Name),
                             start);
        lines << line;
    }
    // The close character and the blanks before it go, e.g. "  b )" becomes "  b".
    lines.last() = trimEnd(lines.last().chopped(1));
    return lines;
}

QStringList readList(TFlexFiler* Filer, const QString& text, const QString& Name)
{
    // The position is taken before the block is read, so every dropped line is reported at the
    // list's first line.
    const TFlexFilePos start = Filer->Position();
    QStringList items;
    QString item;
    for (const QString& line : readBlockLines(Filer, text, ')', Name)) {
        const QString trimmed = line.trimmed();
        // Blank lines are skipped silently; a line that is no item is noted with at most 40 of its
        // characters and dropped, and the list goes on.
        if (FlexUnquotedText(trimmed, item, false))
            items << item;
        else if (!trimmed.isEmpty())
            Filer->NoteDropped(QStringLiteral("a line of the list of property \"%1\" is no item: %2")
                                   .arg(Name, trimmed.left(40)),
                               start);
    }
    return items;
}

// Answers 0 to 15 for a digit of either case, -1 for anything else.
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
    // high holds the first digit of a pair until its second arrives; blanks may stand between
    // them, so "4 1" gives one byte 0x41. It is local to the line, so "41A" appends 0x41 and drops
    // the odd A.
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
        // The capacity grows in steps of 16384 bytes, so long data does not reallocate for every
        // byte.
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

TItemValue readItemValue(TFlexFiler* Filer, const QString& text, const QString& Name)
{
    TItemValue r;
    QString value;
    if (text.startsWith('(')) {
        r.Value = readList(Filer, text, Name);
    } else if (text.startsWith('{')) {
        QByteArray bytes;
        // appendHexLine is called before the flag is tested, so every line is read even after a
        // bad one; BadHex stays set once any line had other characters.
        for (const QString& line : readBlockLines(Filer, text, '}', Name))
            r.BadHex = !appendHexLine(bytes, line) || r.BadHex;
        // Data with no digit pairs leaves the value empty.
        if (!bytes.isEmpty())
            r.Value = bytes;
    } else if (FlexUnquotedText(text, value, false)) {
        r.Value = value;
    } else {
        r.Value = text;
        r.Raw = true;
    }
    return r;
}

// Names that older files used.
QString currentPropName(const QString& name)
{
    // An old name is mapped to its current one before the lookup and the messages.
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
    // Only the property "Text" and only these context names qualify.
    return name == QLatin1String("Text") && controls.contains(context);
}

void splitItemLine(const QString& line, QString& name, QString& valueText)
{
    // Without '=' the whole line is the name and the value is empty; the line is split at the
    // first '=', so the value may hold further '=' signs.
    int eq = line.indexOf('=');
    name = (eq < 0 ? line : line.left(eq)).trimmed();
    valueText = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

// " of Box1" for messages; nothing without a name.
QString OfName(const QString& ContextName)
{
    return ContextName.isEmpty() ? QString() : QStringLiteral(" of %1").arg(ContextName);
}

void checkHex(const TItemValue& v, const QString& name)
{
    // The Exception is turned by loadValueItemAt into a failure at the item's line.
    if (v.BadHex)
        throw Exception(QString("Invalid hexadecimal data of property %1").arg(name));
}

// Loads one value item. A value that its property refuses (not a number,
// out of range, bad hexadecimal data) makes the document damaged at the
// item's line: the error names the file, the position and the property.
template <class F>
void loadValueItemAt(TFlexFiler* Filer, TFlexFilePos At, const QString& What, F&& Load)
{
    // File errors pass on unchanged; every other Exception becomes a failure at At whose message
    // begins with What.
    try {
        Load();
    } catch (const EFileError&) {
        throw;
    } catch (const Exception& e) {
        Filer->Fail(QStringLiteral("%1: %2").arg(What, e.Message()), At);
    }
}

} // namespace

void TPropList::SaveProperty(TFlexFiler* Filer, TCustomProp* Prop, const QString& Indent,
                             const QString& PropName, bool ForceSave)
{
    // IsStored with an empty sub name decides for the property as a whole.
    if (!Prop || !IsStored(Prop, QString(), ForceSave))
        return;
    // PropName, when given, is written instead of the property's own name.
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
        // Sub-properties never stored, not stored now, or empty are left out; when none remain,
        // not even the "property" line is written.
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
    const TFlexFilePos at = Filer->Position();
    // The second word of a "property" line names the block; an unknown name, or one of a property
    // that is not complex, is noted and the whole block is skipped.
    if (StrBeginsWith(First, fkProperty)) {
        const QString blockName = First.section(' ', 1, 1, QString::SectionSkipEmpty).trimmed();
        TCustomProp* prop = ByName(blockName);
        if (prop && prop->PropType() == ptComplex) {
            LoadComplex(Filer, prop);
            return;
        }
        Filer->NoteDropped(QStringLiteral("unknown property block \"%1\"%2 is skipped").arg(blockName, OfName(ContextName)), at);
        Filer->LoadSkipToEnd();
        return;
    }
    QString name, valueText;
    splitItemLine(First, name, valueText);
    name = currentPropName(name);
    loadValueItemAt(Filer, at, QStringLiteral("property \"%1\"%2").arg(name, OfName(ContextName)), [&] {
        // The value is read before the property is looked up, so a multi-line list or hex block of
        // an unknown property is still consumed and the next line read is the next item.
        TItemValue v = readItemValue(Filer, valueText, name);
        TCustomProp* prop = ByName(name);
        if (!prop) {
            Filer->NoteDropped(QStringLiteral("unknown property \"%1\"%2 is ignored").arg(name, OfName(ContextName)), at);
            return;
        }
        checkHex(v, name);
        // Unquoted text in these contexts becomes a list of one line.
        if (v.Raw && isRawTextListContext(name, ContextName))
            v.Value = QStringList{v.Value.asString()};
        LoadValueItem(prop, QString(), v.Value);
    });
}

void TPropList::LoadComplex(TFlexFiler* Filer, TCustomProp* Prop)
{
    const QString block = QStringLiteral("property block \"%1\"").arg(Prop->Name());
    const TFlexFilePos start = Filer->Position();
    QString line;
    // Nested objects are skipped with a note, nested "property" blocks load recursively through
    // GetPublishedComplexProp, and every other line is an item of this block.
    while (Filer->LoadBlockLine(line, block, start)) {
        const TFlexFilePos at = Filer->Position();
        if (StrBeginsWith(line, fkObject)) {
            Filer->NoteDropped(QStringLiteral("an object inside %1 is skipped").arg(block), at);
            Filer->LoadSkipToEnd();
            continue;
        }
        if (StrBeginsWith(line, fkProperty)) {
            const QString subName = line.section(' ', 1, 1, QString::SectionSkipEmpty);
            if (TCustomProp* sub = Prop->GetPublishedComplexProp(subName)) {
                LoadComplex(Filer, sub);
                continue;
            }
            Filer->NoteDropped(QStringLiteral("unknown block \"%1\" inside %2 is skipped").arg(subName, block), at);
            Filer->LoadSkipToEnd();
            continue;
        }
        QString name, valueText;
        splitItemLine(line, name, valueText);
        loadValueItemAt(Filer, at, QStringLiteral("item \"%1\" of %2").arg(name, block), [&] {
            TItemValue v = readItemValue(Filer, valueText, name);
            int index = Prop->SubPropIndex(name);
            if (index < 0) {
                Filer->NoteDropped(QStringLiteral("unknown item \"%1\" of %2 is ignored").arg(name, block), at);
                return;
            }
            checkHex(v, name);
            const TSubPropDef& def = Prop->SubProps().at(size_t(index));
            // A float item written as text is converted by TextToFloat; text it cannot read passes
            // on as a string.
            double d = 0;
            if (def.Kind == skFloat && v.Value.isString() && TextToFloat(v.Value.asString(), d))
                v.Value = d;
            LoadValueItem(Prop, QString::fromLatin1(def.Name), v.Value);
        });
    }
}

void TPropList::LoadValueItem(TCustomProp* Prop, const QString& SubName, const PropValue& Value)
{
    // The read-only and reference checks use the outermost property, found by following Parent up
    // to the top.
    TCustomProp* root = Prop;
    while (root->Parent())
        root = root->Parent();
    // While assigning, a value for a read-only root property is dropped without a word.
    if (FAssigning && IsReadOnly(root))
        return;
    // A reference property loaded outside resolving, with a reference list present, is only
    // recorded in FRefList; its value is not applied now.
    if (root->Style().contains(psRef) && !Resolving() && FRefList) {
        FRefList->AddRef(Prop, SubName, Value);
        return;
    }
    ApplyValue(Prop, SubName, Value);
}
