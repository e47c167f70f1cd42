/*
 * Reads XML into a compact flat tree and escapes text for writing it. load and loadBytes decode
 * the bytes; loadText rejoins line breaks as CR LF and drops the first comment. parse then runs
 * guard, a linear pre-scan that rejects internal DTD subsets, too many attributes, too deep
 * nesting and stray end tags, before QXmlStreamReader tokens feed TTreeBuilder. The builder fills
 * one TXMLTree, and TXMLNode pairs that tree with an element index; a node without a tree answers
 * empty values. The escape functions return their argument unchanged when nothing in it needs
 * escaping.
 */
#include "project/uXML.h"

#include "project/uNameCompare.h"
#include "project/uPlatform.h"

#include <QHash>
#include <algorithm>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace {

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    // Letters, '_', ':' and every unit from U+0080 up may start a tag name, so guard takes "<1" or
    // "< " as plain text.
    return u == '_' || u == ':' || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

// The index of the first character from j on, outside quoted values, for
// which stop answers true; the text's size when there is none.
template <typename Stop>
qsizetype scanMarkup(QStringView t, qsizetype j, Stop stop)
{
    // Holds the opening quote while the scan is inside a quoted value, so the '>' in a="x>y" does
    // not stop the scan.
    QChar quote;
    for (; j < t.size(); ++j) {
        const QChar c = t[j];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (stop(c)) {
            break;
        }
    }
    return j;
}

// One linear pass over the text before the DOM parser sees it: rejects what
// would make the parser explode (see uXML.h). It is no parser: on malformed
// text it may miscount, but only past the point where the parser stops
// anyway. Returns the reason for rejecting, or an empty string.
QString guard(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    int depth = 0;
    // Gives the index just past the next end marker, or n when there is none, which ends the loop.
    auto skipPast = [&](QStringView end, qsizetype from) {
        const qsizetype j = t.indexOf(end, from);
        return j < 0 ? n : j + end.size();
    };
    while (i < n) {
        i = t.indexOf(QLatin1Char('<'), i);
        if (i < 0)
            break;
        const QStringView rest = t.mid(i);
        // Comments, CDATA sections and processing instructions are skipped whole, so a '<' inside
        // them is never counted as a tag.
        if (rest.startsWith(u"<!--")) {
            i = skipPast(u"-->", i + 4);
        } else if (rest.startsWith(u"<![CDATA[")) {
            i = skipPast(u"]]>", i + 9);
        } else if (rest.startsWith(u"<?")) {
            i = skipPast(u"?>", i + 2);
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            const qsizetype j = scanMarkup(t, i + 9, [](QChar c) { return c == QLatin1Char('[') || c == QLatin1Char('>'); });
            // A '[' after "<!DOCTYPE" opens an internal subset; a '>' ends a plain declaration,
            // which is let through.
            if (j < n && t[j] == QLatin1Char('['))
                return QStringLiteral("Document type declarations with an internal subset (entity declarations) are not accepted.");
            i = j + 1;
        } else if (rest.startsWith(u"</")) {
            // depth counts the open elements; an end tag at depth 0 has nothing to close.
            if (--depth < 0)
                return QStringLiteral("End tag without a start tag.");
            i = skipPast(u">", i + 2);
        } else if (rest.size() > 1 && isNameStart(rest[1])) {
            int attributes = 0;
            const qsizetype j = scanMarkup(t, i + 1, [&attributes](QChar c) {
                // Each '=' outside quotes counts as one attribute. The scan stops at the first '='
                // past the limit, at '>', or at a '<' that shows the tag was never closed.
                return (c == QLatin1Char('=') && ++attributes > TXML::MaxAttributes) || c == QLatin1Char('>')
                       || c == QLatin1Char('<');
            });
            if (attributes > TXML::MaxAttributes)
                return QStringLiteral("An element has more than %1 attributes.").arg(TXML::MaxAttributes);
            if (j >= n)
                break;
            if (t[j] == QLatin1Char('>')) {
                // A self-closing tag such as "<b/>" opens nothing, so "<a><b/></a>" reaches depth
                // 1 only.
                if (t[j - 1] != QLatin1Char('/') && ++depth > TXML::MaxDepth)
                    return QStringLiteral("Elements are nested deeper than %1 levels.").arg(TXML::MaxDepth);
                i = j + 1;
            } else {
                i = j;  // '<' inside a tag: malformed; go on from there
            }
        } else {
            // A '<' that is not followed by a name start, such as "<!x", is stepped over as text.
            ++i;
        }
    }
    return QString();
}

// True when every line of the text ends with CR LF (the text of a string list).
bool isJoinedWithCrLf(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && (i + 1 >= n || text[i + 1] != QLatin1Char('\n')))
            return false;
        if (c == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            return false;
    }
    return n == 0 || text.endsWith(QLatin1String("\r\n"));
}

// Lines rejoined with CR LF and a final CR LF (the text of a string list).
// A text that is so already is handed back as it is, not copied.
QString rejoinLines(QString text)
{
    if (isJoinedWithCrLf(text))
        return text;
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + n / 32 + 2);
    // Each lone CR, lone LF or CR LF becomes one CR LF: "a LF b CR c" gives "a CR LF b CR LF c CR
    // LF", with the last one added after the loop.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    // An empty text stays empty; any other result ends in CR LF.
    if (!out.isEmpty() && !out.endsWith(QLatin1String("\r\n")))
        out += QLatin1String("\r\n");
    return out;
}

bool isXmlChar(char16_t u)
{
    // Below 0x20 only tab, LF and CR are allowed in XML, and U+FFFE and U+FFFF never are;
    // appendEscaped drops the characters this rejects.
    if (u < 0x20)
        return u == 0x09 || u == 0x0A || u == 0x0D;
    return u != 0xFFFE && u != 0xFFFF;
}

// How a text is escaped: the apostrophe as "&apos;" or as it is; tab, CR and
// LF as character references (attribute values read back normalise them to
// blanks) or as they are.
struct TEscapeMode {
    bool apostrophe;
    bool lineBreaks;
};

// TextMode is used for element text. AttrMode is for attribute values, which XML() writes in
// double quotes, so the apostrophe can stay. ValueMode escapes both.
constexpr TEscapeMode TextMode{true, false}, AttrMode{false, true}, ValueMode{true, true};

bool needsEscape(const QString& text, TEscapeMode mode)
{
    // Characters below 64 that must be escaped: control characters, the
    // double quote, the ampersand, "<", ">" and (when asked) the apostrophe.
    constexpr quint64 always = 0xFFFFFFFFull | (1ull << '"') | (1ull << '&') | (1ull << '<') | (1ull << '>');
    const quint64 mask = mode.apostrophe ? always | (1ull << '\'') : always;
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        // From 64 up, only U+FFFE and U+FFFF need work, since appendEscaped drops them.
        if (u < 64 ? (mask >> u) & 1 : u >= 0xFFFE)
            return true;
    }
    return false;
}

void appendEscaped(QString& out, QStringView text, TEscapeMode mode)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'':
            if (mode.apostrophe)
                out += QLatin1String("&apos;");
            else
                out += c;
            break;
        case '\t':
        case '\n':
        case '\r':
            if (mode.lineBreaks)
                out += QStringLiteral("&#%1;").arg(int(c.unicode()));
            else
                out += c;
            break;
        default:
            if (isXmlChar(c.unicode()))
                out += c;
            break;
        }
    }
}

QString escape(const QString& text, TEscapeMode mode)
{
    if (!needsEscape(text, mode))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    appendEscaped(out, text, mode);
    return out;
}

// Integer text with a default: leading blanks, an optional sign, decimal digits or
// hexadecimal after "$", "x" or "0x"; nothing may follow; 32-bit range.
bool parseInt(const QString& s, int& value)
{
    // Examples: " -12" gives -12, "$ff" and "0xFF" give 255, "2147483648" fails and "-2147483648"
    // passes.
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && (s[i] == QLatin1Char('$') || s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // When nothing follows the blanks, the sign and the prefix, as in "-" or "0x", the text is no
    // number.
    if (i >= n)
        return false;
    quint64 v = 0;
    for (; i < n; ++i) {
        const char16_t u = s[i].unicode();
        int d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        else
            return false;
        v = v * base + d;
        // The check runs after every digit, so v never grows far past 32 bits before it can fail.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (base == 10) {
        // Decimal text keeps to the int range, with one more on the negative side for -2147483648.
        if (v > (negative ? 0x80000000ull : 0x7FFFFFFFull))
            return false;
        value = negative ? int(-qint64(v)) : int(v);
    } else {
        // Hexadecimal text may use all 32 bits and wraps: "$FFFFFFFF" gives -1, and "-$1" also
        // gives -1 through unsigned negation.
        const int h = int(quint32(v));
        value = negative ? int(0u - quint32(h)) : h;
    }
    return true;
}

} // namespace

// --- the document ------------------------------------------------------------

// A parsed document. Elements are numbered in document order (the document
// element is 0); each names its attributes and its children by ranges of the
// flat arrays; names are numbers into the list of names, values and texts
// ranges of one buffer.
struct TXMLTree {
    struct Span {
        qsizetype start = 0;
        qsizetype size = 0;
    };
    struct Attribute {
        int name = 0;
        Span value;
    };
    struct Element {
        int name = 0;
        int line = 0;
        int attrBegin = 0;
        int attrCount = 0;
        // An element's children sit together in children from childBegin, in document order,
        // because end() copies them there in one step.
        int childBegin = 0;
        int childCount = 0;
        // The element's own non-blank character data, joined; text inside its children is not part
        // of it.
        Span text;
    };

    // All attribute values and element texts, appended one after another; each Span points into
    // it.
    QString buffer;
    QStringList names;
    std::vector<Attribute> attributes;
    std::vector<Element> elements;
    std::vector<int> children;

    QString str(Span span) const { return buffer.mid(span.start, span.size); }
    const QString& name(int element) const { return names[elements[size_t(element)].name]; }
    const Attribute& attribute(int element, int index) const
    {
        return attributes[size_t(elements[size_t(element)].attrBegin + index)];
    }
};

namespace {

// Builds a TXMLTree from the parser's tokens.
class TTreeBuilder {
public:
    explicit TTreeBuilder(TXMLTree& tree) : FTree(tree) {}

    void start(const QXmlStreamReader& r)
    {
        // Elements are numbered in the order their start tags come, so the document element is 0,
        // and each one is listed as a child of the element open around it.
        const int index = int(FTree.elements.size());
        if (!FOpen.empty())
            FOpen.back().children.push_back(index);
        TXMLTree::Element e;
        e.name = intern(r.qualifiedName());
        e.line = int(r.lineNumber());
        e.attrBegin = int(FTree.attributes.size());
        const QXmlStreamAttributes attributes = r.attributes();
        for (const QXmlStreamAttribute& a : attributes)
            FTree.attributes.push_back({intern(a.qualifiedName()), store(a.value())});
        e.attrCount = int(attributes.size());
        FTree.elements.push_back(e);
        FOpen.push_back({index, {}, {}});
    }

    void end()
    {
        if (FOpen.empty())
            return;
        TOpen& open = FOpen.back();
        TXMLTree::Element& e = FTree.elements[size_t(open.element)];
        // Child lists are written when an element closes, so inner elements get their ranges
        // first: in "<a><b/></a>", b gets an empty range and a then gets childBegin 0 with the
        // child 1.
        e.childBegin = int(FTree.children.size());
        e.childCount = int(open.children.size());
        FTree.children.insert(FTree.children.end(), open.children.begin(), open.children.end());
        e.text = store(open.text);
        FOpen.pop_back();
    }

    void characters(const QXmlStreamReader& r)
    {
        // Whitespace-only tokens are dropped and the rest are joined, so "<a>x<b/>y</a>" gives a
        // the text "xy".
        if (!FOpen.empty() && !r.isWhitespace())
            FOpen.back().text += r.text();
    }

    void finish()
    {
        FTree.buffer.squeeze();
        FTree.attributes.shrink_to_fit();
        FTree.elements.shrink_to_fit();
        FTree.children.shrink_to_fit();
    }

private:
    struct TOpen {
        int element;
        std::vector<int> children;
        QString text;
    };

    TXMLTree::Span store(QStringView text)
    {
        const TXMLTree::Span span{FTree.buffer.size(), text.size()};
        FTree.buffer.append(text);
        return span;
    }

    // The number of a name; a document uses few, each stored once. The first
    // ones are compared in place, without making a string to look up.
    int intern(QStringView name)
    {
        // The first 16 names are compared as views, which skips making the string for the hash;
        // every name, those 16 included, is also in FIndex.
        const int direct = std::min(int(FTree.names.size()), 16);
        for (int i = 0; i < direct; ++i)
            if (FTree.names[i] == name)
                return i;
        const QString key = name.toString();
        auto it = FIndex.constFind(key);
        if (it == FIndex.cend()) {
            it = FIndex.insert(key, int(FTree.names.size()));
            FTree.names.append(key);
        }
        return it.value();
    }

    TXMLTree& FTree;
    std::vector<TOpen> FOpen;
    QHash<QString, int> FIndex;
};

} // namespace

// --- TXMLNode ----------------------------------------------------------------

int TXMLNode::Count() const { return FTree ? FTree->elements[size_t(FIndex)].childCount : 0; }

int TXMLNode::AttrCount() const { return FTree ? FTree->elements[size_t(FIndex)].attrCount : 0; }

QString TXMLNode::attrName(int index) const
{
    // An index out of range, or a node without a tree, gives an empty string.
    if (index < 0 || index >= AttrCount())
        return QString();
    return FTree->names[FTree->attribute(FIndex, index).name];
}

// Rebuilds markup from the tree, not from the source. The element's own text is written before all
// its children, blank text and comments are gone, and an element with neither text nor children
// closes as "<a/>".
QString TXMLNode::XML() const
{
    if (!FTree)
        return QString();
    QString s = QLatin1Char('<') + tagName();
    for (int i = 0; i < AttrCount(); ++i) {
        const TXMLTree::Attribute& a = FTree->attribute(FIndex, i);
        s += QLatin1Char(' ') + FTree->names[a.name] + QLatin1String("=\"");
        // AttrMode keeps tab, CR and LF as character references, so they survive being read back.
        appendEscaped(s, FTree->str(a.value), AttrMode);
        s += QLatin1Char('"');
    }
    const QString own = text();
    if (own.isEmpty() && Count() == 0)
        return s + QLatin1String("/>");
    s += QLatin1Char('>');
    appendEscaped(s, own, TextMode);
    for (int i = 0; i < Count(); ++i)
        s += child(i).XML();
    return s + QLatin1String("</") + tagName() + QLatin1Char('>');
}

QString TXMLNode::tagName() const { return FTree ? FTree->name(FIndex) : QString(); }

QString TXMLNode::text() const { return FTree ? FTree->str(FTree->elements[size_t(FIndex)].text) : QString(); }

int TXMLNode::line() const { return FTree ? FTree->elements[size_t(FIndex)].line : 0; }

TXMLNode TXMLNode::child(int index) const
{
    if (index < 0 || index >= Count())
        return TXMLNode();
    return TXMLNode(FTree, FTree->children[size_t(FTree->elements[size_t(FIndex)].childBegin + index)]);
}

int TXMLNode::findAttr(const QString& name) const
{
    for (int i = 0; i < AttrCount(); ++i)
        if (FTree->names[FTree->attribute(FIndex, i).name] == name)
            return i;
    return -1;
}

QString TXMLNode::attr(const QString& name) const
{
    const int i = findAttr(name);
    return i < 0 ? QString() : FTree->str(FTree->attribute(FIndex, i).value);
}

bool TXMLNode::hasAttr(const QString& name) const { return findAttr(name) >= 0; }

bool TXMLNode::is(const QString& name) const
{
    return Ok() && SameName(tagName(), name);
}

int AttrInt(const TXMLNode& node, const QString& name, int def)
{
    // A missing or non-numeric attribute gives def: "x10" gives 16, and "10 " gives def because
    // nothing may follow the digits.
    int v = 0;
    return parseInt(node.attr(name), v) ? v : def;
}

// --- TXML --------------------------------------------------------------------

TXMLNode TXML::parse(QString text)
{
    // guard runs on the whole text before the reader does; a rejection returns a node without a
    // tree, with the reason in FError.
    FError = guard(text);
    if (!FError.isEmpty())
        return TXMLNode();
    auto tree = std::make_shared<TXMLTree>();
    TTreeBuilder builder(*tree);
    QXmlStreamReader r(text);
    text = QString();  // the reader has its own copy
    // With namespace processing off, a prefixed name such as "x:y" is kept whole as the qualified
    // name.
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: builder.start(r); break;
        case QXmlStreamReader::EndElement: builder.end(); break;
        case QXmlStreamReader::Characters: builder.characters(r); break;
        default: break;
        }
    }
    if (r.hasError()) {
        // The partial tree is discarded; the message carries the reader's line and column.
        FError = QStringLiteral("%1 (line %2, column %3)").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber());
        return TXMLNode();
    }
    if (tree->elements.empty()) {
        FError = QStringLiteral("The document has no element.");
        return TXMLNode();
    }
    builder.finish();
    return TXMLNode(std::move(tree), 0);
}

TXMLNode TXML::load(const QString& fileName)
{
    // The bytes go before the text is parsed.
    QString text = Platform::DecodeText(Platform::ReadFileBytes(fileName));
    return loadText(std::move(text));
}

TXMLNode TXML::loadBytes(const QByteArray& bytes) { return loadText(Platform::DecodeText(bytes)); }

TXMLNode TXML::loadText(QString text)
{
    // Only the first comment is removed, and only when its "-->" comes after its "<!--"; later
    // comments are left to the reader, which skips them.
    QString s = rejoinLines(std::move(text));
    const qsizetype open = s.indexOf(QLatin1String("<!--"));
    const qsizetype close = s.indexOf(QLatin1String("-->"));
    if (open >= 0 && close >= 0 && open < close)
        s.remove(open, close + 3 - open);
    return parse(std::move(s));
}

// Rung text is parsed as given, without rejoining its lines or removing a comment.
TXMLNode TXML::loadRung(const QString& text) { return parse(text); }

QString XMLEscape(const QString& text) { return escape(text, TextMode); }

QString XMLEscapeAttr(const QString& text) { return escape(text, AttrMode); }

QString XMLEscapeValue(const QString& text) { return escape(text, ValueMode); }

// A failed load gives a node without a tree; the reason stays in the local TXML.
TXMLNode XMLLoad(const QString& fileName)
{
    TXML xml;
    return xml.load(fileName);
}

TXMLNode XMLLoadRung(const QString& text)
{
    TXML xml;
    return xml.loadRung(text);
}
