#include "uXML.h"

#include "uPlatform.h"

#include <QTextStream>

namespace {

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return u == '_' || u == ':' || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

// The index of the first character from j on, outside quoted values, for
// which stop answers true; the text's size when there is none.
template <typename Stop>
qsizetype scanMarkup(QStringView t, qsizetype j, Stop stop)
{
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
    auto skipPast = [&](QStringView end, qsizetype from) {
        const qsizetype j = t.indexOf(end, from);
        return j < 0 ? n : j + end.size();
    };
    while (i < n) {
        i = t.indexOf(QLatin1Char('<'), i);
        if (i < 0)
            break;
        const QStringView rest = t.mid(i);
        if (rest.startsWith(u"<!--")) {
            i = skipPast(u"-->", i + 4);
        } else if (rest.startsWith(u"<![CDATA[")) {
            i = skipPast(u"]]>", i + 9);
        } else if (rest.startsWith(u"<?")) {
            i = skipPast(u"?>", i + 2);
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            const qsizetype j = scanMarkup(t, i + 9, [](QChar c) { return c == QLatin1Char('[') || c == QLatin1Char('>'); });
            if (j < n && t[j] == QLatin1Char('['))
                return QStringLiteral("Document type declarations with an internal subset (entity declarations) are not accepted.");
            i = j + 1;
        } else if (rest.startsWith(u"</")) {
            if (--depth < 0)
                return QStringLiteral("End tag without a start tag.");
            i = skipPast(u">", i + 2);
        } else if (rest.size() > 1 && isNameStart(rest[1])) {
            int attributes = 0;
            const qsizetype j = scanMarkup(t, i + 1, [&attributes](QChar c) {
                return (c == QLatin1Char('=') && ++attributes > TXML::MaxAttributes) || c == QLatin1Char('>')
                       || c == QLatin1Char('<');
            });
            if (attributes > TXML::MaxAttributes)
                return QStringLiteral("An element has more than %1 attributes.").arg(TXML::MaxAttributes);
            if (j >= n)
                break;
            if (t[j] == QLatin1Char('>')) {
                if (t[j - 1] != QLatin1Char('/') && ++depth > TXML::MaxDepth)
                    return QStringLiteral("Elements are nested deeper than %1 levels.").arg(TXML::MaxDepth);
                i = j + 1;
            } else {
                i = j;  // '<' inside a tag: malformed; go on from there
            }
        } else {
            ++i;
        }
    }
    return QString();
}

// Lines rejoined with CR LF and a final CR LF (the text of a string list).
QString rejoinLines(const QString& text)
{
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + n / 32 + 2);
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
    if (!out.isEmpty() && !out.endsWith(QLatin1String("\r\n")))
        out += QLatin1String("\r\n");
    return out;
}

bool isXmlChar(char16_t u)
{
    if (u < 0x20)
        return u == 0x09 || u == 0x0A || u == 0x0D;
    return u != 0xFFFE && u != 0xFFFF;
}

bool needsEscape(const QString& text, bool attribute)
{
    // Characters below 64 that must be escaped: control characters, the
    // double quote, the ampersand, "<", ">" and (outside attributes) the apostrophe.
    constexpr quint64 always = 0xFFFFFFFFull | (1ull << '"') | (1ull << '&') | (1ull << '<') | (1ull << '>');
    const quint64 mask = attribute ? always : always | (1ull << '\'');
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 64 ? (mask >> u) & 1 : u >= 0xFFFE)
            return true;
    }
    return false;
}

QString escape(const QString& text, bool attribute)
{
    if (!needsEscape(text, attribute))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'':
            if (attribute)
                out += c;
            else
                out += QLatin1String("&apos;");
            break;
        case '\t':
        case '\n':
        case '\r':
            if (attribute)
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
    return out;
}

// Integer text with a default: leading blanks, an optional sign, decimal digits or
// hexadecimal after "$", "x" or "0x"; nothing may follow; 32-bit range.
bool parseInt(const QString& s, int& value)
{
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
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (base == 10) {
        if (v > (negative ? 0x80000000ull : 0x7FFFFFFFull))
            return false;
        value = negative ? int(-qint64(v)) : int(v);
    } else {
        const int h = int(quint32(v));
        value = negative ? int(0u - quint32(h)) : h;
    }
    return true;
}

} // namespace

// --- TXMLNode ----------------------------------------------------------------

TXMLNode::TXMLNode(const QDomElement& node) : FNode(node), FDoc(node.ownerDocument()) {}

const QList<QDomElement>& TXMLNode::children() const
{
    if (!FChildren) {
        QList<QDomElement> list;
        for (QDomElement e = FNode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            list.append(e);
        FChildren = std::make_shared<const QList<QDomElement>>(std::move(list));
    }
    return *FChildren;
}

int TXMLNode::Count() const { return FNode.isNull() ? 0 : int(children().size()); }

int TXMLNode::AttrCount() const { return FNode.isNull() ? 0 : int(FNode.attributes().count()); }

QString TXMLNode::XML() const
{
    if (FNode.isNull())
        return QString();
    QString s;
    QTextStream ts(&s);
    FNode.save(ts, -1);
    ts.flush();
    return s;
}

QString TXMLNode::tagName() const { return FNode.tagName(); }

TXMLNode TXMLNode::child(int index) const
{
    if (FNode.isNull() || index < 0)
        return TXMLNode();
    const QList<QDomElement>& list = children();
    if (index >= list.size())
        return TXMLNode();
    return TXMLNode(list[index], FDoc);
}

QString TXMLNode::attr(const QString& name) const { return FNode.attribute(name); }

bool TXMLNode::hasAttr(const QString& name) const { return FNode.hasAttribute(name); }

bool TXMLNode::is(const QString& name) const
{
    return Ok() && QString::compare(FNode.tagName(), name, Qt::CaseInsensitive) == 0;
}

int AttrInt(const TXMLNode& node, const QString& name, int def)
{
    int v = 0;
    return parseInt(node.attr(name), v) ? v : def;
}

// --- TXML --------------------------------------------------------------------

TXMLNode TXML::parse(const QString& text)
{
    FDOM = QDomDocument();  // a new tree: nodes of an earlier load keep theirs
    FError = guard(text);
    if (!FError.isEmpty())
        return TXMLNode();
    QString msg;
    int line = 0, column = 0;
    if (!FDOM.setContent(text, &msg, &line, &column)) {
        FError = QStringLiteral("%1 (line %2, column %3)").arg(msg).arg(line).arg(column);
        FDOM = QDomDocument();
        return TXMLNode();
    }
    const QDomElement root = FDOM.documentElement();
    if (root.isNull()) {
        FError = QStringLiteral("The document has no element.");
        return TXMLNode();
    }
    return TXMLNode(root, FDOM);
}

TXMLNode TXML::load(const QString& fileName) { return loadBytes(Platform::ReadFileBytes(fileName)); }

TXMLNode TXML::loadBytes(const QByteArray& bytes) { return loadText(Platform::DecodeText(bytes)); }

TXMLNode TXML::loadText(const QString& text)
{
    QString s = rejoinLines(text);
    const qsizetype open = s.indexOf(QLatin1String("<!--"));
    const qsizetype close = s.indexOf(QLatin1String("-->"));
    if (open >= 0 && close >= 0 && open < close)
        s.remove(open, close + 3 - open);
    return parse(s);
}

TXMLNode TXML::loadRung(const QString& text) { return parse(text); }

QString XMLEscape(const QString& text) { return escape(text, false); }

QString XMLEscapeAttr(const QString& text) { return escape(text, true); }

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
