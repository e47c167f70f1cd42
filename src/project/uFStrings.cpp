/*
 * Builds generated text line by line under an indentation count that tab and untab change through
 * the checked IndentTab and IndentUntab arithmetic. Writeln, qq and qqv prefix the cached blank
 * string, while Add and NewLine store lines unchanged. Text joins the lines with a line end,
 * Encoded turns that text into bytes with EncodeText, and SaveToFile writes those bytes only when
 * the file does not already hold them.
 */
#include "project/uFStrings.h"

#include "project/uErrors.h"
#include "project/uPlatform.h"
#include "project/uQQ.h"

#include <QFile>

#include <limits>

namespace {

const QString CRLF = QStringLiteral("\r\n");

int checkedIndent(qint64 value)
{
    // Example: an indentation of 2147483647 tabbed by one step of width 2 leaves the 32-bit range
    // and throws.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return int(value);
}

QByteArray encodeNarrow(const QString& text, char32_t limit)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Each UTF-16 unit up to the limit becomes one byte: 0x7F for Ascii, 0xFF for Latin1.
        if (c.unicode() <= limit) {
            out += char(c.unicode());
        } else {
            // One "?" per code point: a surrogate pair stands for one character.
            if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
                ++i;
            out += '?';
        }
    }
    return out;
}

} // namespace

QByteArray EncodeText(const QString& text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return Platform::Utf8WithBom(text);
    case TTextEncoding::Utf8:
        return text.toUtf8();
    case TTextEncoding::Ascii:
        return encodeNarrow(text, 0x7F);
    case TTextEncoding::Latin1:
        return encodeNarrow(text, 0xFF);
    }
    // Reached only for an encoding value outside the enumeration.
    return text.toUtf8();
}

int IndentTab(int space, int n, int tabWidth)
{
    // The inner check catches an overflowing n x tabWidth before it is added to space.
    return checkedIndent(qint64(space) + checkedIndent(qint64(n) * tabWidth));
}

int IndentUntab(int space, int n, int tabWidth)
{
    const qint64 v = qint64(space) - qint64(n) * tabWidth;
    // Example: space 3, n 2, width 2 gives -1, stored as 0.
    return v < 0 ? 0 : checkedIndent(v);
}

const QString& TFStrings::spaces()
{
    // A negative indentation writes no blanks; setSpace empties the cache, so a size mismatch
    // rebuilds it on the next use.
    const qsizetype want = FSpace > 0 ? FSpace : 0;
    if (FSpaceString.size() != want)
        FSpaceString = QString(want, QLatin1Char(' '));
    return FSpaceString;
}

void TFStrings::setSpace(int space)
{
    FSpace = space;
    FSpaceString.clear();
}

void TFStrings::Add(const QString& s) { FStringList.append(s); }

void TFStrings::AddStrings(const QStringList& strings)
{
    // Appending the list to itself goes through a copy, so the source does not change while it is
    // read.
    if (&strings == &FStringList) {
        const QStringList copy = strings;
        FStringList.append(copy);
    } else {
        FStringList.append(strings);
    }
}

void TFStrings::Writeln(const QString& s) { FStringList.append(spaces() + s); }

void TFStrings::Writeln() { FStringList.append(spaces()); }

void TFStrings::NewLine() { FStringList.append(QString()); }

void TFStrings::qq(const QString& qs) { FStringList.append(spaces() + ::qq(qs)); }

void TFStrings::qqv(const QString& qs, const IQV& qv) { FStringList.append(spaces() + qv.Execute(qs)); }

void TFStrings::tab(int n) { setSpace(IndentTab(FSpace, n, FTabWidth)); }

void TFStrings::untab(int n) { setSpace(IndentUntab(FSpace, n, FTabWidth)); }

QString TFStrings::Join(QChar ch) const
{
    // Delimited text with the blank as quote character and ch as delimiter.
    if (FStringList.size() == 1 && FStringList.front().isEmpty())
        return QStringLiteral("  ");
    QString out;
    bool first = true;
    for (const QString& line : FStringList) {
        if (!first)
            out += ch;
        first = false;
        bool quote = false;
        for (const QChar c : line) {
            // A line is quoted when it holds any control character, blank or delimiter; inside the
            // quotes each blank is doubled, so "a b" with "," gives " a  b ".
            if (c.unicode() <= 0x20 || c == ch) {
                quote = true;
                break;
            }
        }
        if (!quote) {
            out += line;
            continue;
        }
        out += QLatin1Char(' ');
        for (const QChar c : line) {
            out += c;
            if (c == QLatin1Char(' '))
                out += c;
        }
        out += QLatin1Char(' ');
    }
    return out;
}

QString TFStrings::Text() const { return Text(CRLF); }

QString TFStrings::Text(const QString& lineEnd) const
{
    qsizetype size = 0;
    for (const QString& line : FStringList)
        size += line.size() + lineEnd.size();
    QString out;
    out.reserve(size);
    // With CR LF as the line end, embedded CR LF pairs stay as they are; with "\n", the line
    // "a\r\nb" gives "a\nb\n".
    const bool keepCrLf = lineEnd == CRLF;
    for (const QString& line : FStringList) {
        qsizetype from = 0;
        for (qsizetype at; !keepCrLf && (at = line.indexOf(CRLF, from)) >= 0; from = at + CRLF.size()) {
            out += QStringView(line).mid(from, at - from);
            out += lineEnd;
        }
        out += QStringView(line).mid(from);
        out += lineEnd;
    }
    return out;
}

QByteArray TFStrings::Encoded(TTextEncoding encoding) const { return EncodeText(Text(), encoding); }

bool SameFileContent(const QString& fname, const QByteArray& bytes)
{
    QFile file(fname);
    // Different sizes skip reading; a file that cannot be opened counts as different, even for
    // empty bytes.
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

void TFStrings::SaveToFile(const QString& fname) const { SaveToFile(fname, TTextEncoding::Utf8Bom); }

void TFStrings::SaveToFile(const QString& fname, TTextEncoding encoding) const
{
    const QByteArray bytes = Encoded(encoding);
    if (SameFileContent(fname, bytes))
        return;  // generated files keep their time stamp, so make rebuilds only what changed
    Platform::WriteFileAtomic(fname, bytes);
}
