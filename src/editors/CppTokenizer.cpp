#include "editors/CppTokenizer.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

namespace {

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'&' || c == u'*' || c == u'~';
}
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHex(char16_t c) { return (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') || c == u'x' || c == u'L'; }
bool IsSpace(char16_t c) { return c == u'\t' || c == u' '; }
bool IsLineChar(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsBlank(char16_t c) { return IsSpace(c) || IsLineChar(c); }
bool IsOneOf(char16_t c, const char* set)
{
    for (; *set; ++set)
        if (c == char16_t(*set))
            return true;
    return false;
}

// The first position from a start at which one of a set of characters (or the
// text's end) stands. The last answer is kept: a later search from inside
// the range it covered has the same answer, so that searching again from
// every word of a long run costs nothing (no quadratic time).
class TForwardSearch {
public:
    explicit TForwardSearch(const char* stops) : FStops(stops) {}
    const char16_t* from(const char16_t* p)
    {
        if (!(FFrom && FFrom <= p && p <= FFound)) {
            FFrom = p;
            while (*p && !IsOneOf(*p, FStops))
                ++p;
            FFound = p;
        }
        return FFound;
    }

private:
    const char* FStops;
    const char16_t* FFrom = nullptr;
    const char16_t* FFound = nullptr;
};

// One run over a NUL-terminated text (followed by a few more NULs, so that
// looking two characters ahead of the terminator is safe). The cursor never
// moves past the first NUL.
class TTokenScanner {
public:
    explicit TTokenScanner(const QString& text)
        : FStart(reinterpret_cast<const char16_t*>(text.utf16())), FCursor(FStart), FCounted(FStart)
    {
    }

    bool atEnd() const { return *FCursor == 0; }
    int consumed() const { return int(FCursor - FStart); }
    int line() const { return FLine; }

    // Reads until a token is produced or the text ends; the raw token text
    // (empty at the end).
    QString next()
    {
        while (!atEnd()) {
            QString token;
            if (readToken(token))
                return token;
        }
        return QString();
    }

private:
    QString span(const char16_t* from, const char16_t* to) const
    {
        return QString(reinterpret_cast<const QChar*>(from), qsizetype(to - from));
    }

    void skipBlanks()
    {
        while (IsBlank(*FCursor))
            advance();
    }

    // Lines are counted at the start of a token: every LF passed since the last count.
    void countLines()
    {
        for (; FCounted < FCursor; ++FCounted)
            if (*FCounted == u'\n')
                ++FLine;
    }

    // One character forward, then over what must never become a token
    // (initializers, literals, comments, line continuations).
    void advance()
    {
        if (atEnd())
            return;
        const char16_t* p = ++FCursor;
        if (*p == u'=' || (IsOneOf(*p, "!&*+-|") && p[1] == u'='))
            skipExpression();
        else if (*p == u'"' || *p == u'\'')
            skipToSameQuote();
        else if (p[0] == u'/' && p[1] == u'*')
            skipBlockComment();
        else if (p[0] == u'/' && p[1] == u'/')
            skipToEndOfLine();
        else if (p[0] == u'\\' && IsLineChar(p[1])) {
            ++FCursor;
            skipLineChars();
        }
    }

    void skipLineChars()
    {
        while (IsLineChar(*FCursor))
            ++FCursor;
    }

    void skipToSameQuote()
    {
        const char16_t quote = *FCursor++;
        while (*FCursor && *FCursor != quote)
            ++FCursor;
        if (*FCursor)
            ++FCursor;
    }

    void skipEscapedLiteral()
    {
        const char16_t quote = *FCursor++;
        while (*FCursor && *FCursor != quote)
            FCursor += (*FCursor == u'\\' && FCursor[1]) ? 2 : 1;
        if (*FCursor)
            ++FCursor;
    }

    void skipBlockComment()
    {
        FCursor += 2;
        while (*FCursor && !(FCursor[0] == u'*' && FCursor[1] == u'/'))
            ++FCursor;
        if (*FCursor)
            FCursor += 2;
    }

    // Skips a literal or a comment at the cursor; false when there is none.
    bool skipLiteralOrComment()
    {
        const char16_t c = *FCursor;
        if (c == u'"' || c == u'\'')
            skipEscapedLiteral();
        else if (c == u'/' && FCursor[1] == u'*')
            skipBlockComment();
        else if (c == u'/' && FCursor[1] == u'/')
            skipToEndOfLine();
        else
            return false;
        return true;
    }

    // To the start of the next line that does not continue this one (a
    // backslash before the line break continues it); block comments on the
    // way are passed whole.
    void skipToEndOfLine()
    {
        for (;;) {
            while (*FCursor && !IsLineChar(*FCursor)) {
                const bool afterSlash = FCursor > FStart && FCursor[-1] == u'/';
                if (FCursor[0] == u'/' && FCursor[1] == u'*' && !afterSlash)
                    skipBlockComment();
                else
                    ++FCursor;
            }
            const bool continued = FCursor > FStart && FCursor[-1] == u'\\';
            skipLineChars();
            if (!continued || atEnd())
                return;
        }
    }

    // From "(" to its matching ")" (the cursor stays on it), or to the end
    // of the text when there is none.
    void skipBalanced()
    {
        int depth = 0;
        while (*FCursor) {
            if (skipLiteralOrComment())
                continue;
            if (*FCursor == u'(')
                ++depth;
            else if (*FCursor == u')' && --depth <= 0)
                return;
            ++FCursor;
        }
    }

    void skipExpression()
    {
        while (*FCursor && !IsOneOf(*FCursor, "),;{}")) {
            if (skipLiteralOrComment())
                continue;
            if (*FCursor == u'(') {
                skipBalanced();
                if (*FCursor)
                    ++FCursor;
            } else {
                ++FCursor;
            }
        }
    }

    bool readToken(QString& token)
    {
        skipBlanks();
        const char16_t c = *FCursor;
        if (!c)
            return false;
        if (c == u'#')
            return readDirective(token);
        if (c == u'(')
            return readArgList(token);
        if (IsLetter(c)) {
            countLines();
            token = readWord();
            return true;
        }
        if (IsDigit(c))
            return readNumber(token);
        if (IsOneOf(c, ",:;{}")) {
            countLines();
            token = QString(QChar(c));
            advance();
            return true;
        }
        if (c == u'/' && FCursor[1] == u'*')
            skipBlockComment();
        else if (c == u'/' && FCursor[1] == u'/')
            skipToEndOfLine();
        else
            advance();
        return false;
    }

    bool readDirective(QString& token)
    {
        countLines();
        const char16_t* start = FCursor;
        skipToEndOfLine();
        token = span(start, FCursor);
        return true;
    }

    bool readArgList(QString& token)
    {
        countLines();
        const char16_t* start = FCursor;
        skipBalanced();
        const char16_t* end = *FCursor ? FCursor + 1 : FCursor;
        const bool fits = end - start <= TCppTokenizer::MaxArgListLength;
        if (fits)
            token = span(start, end);
        advance();
        // A member of what a call returned ("f(x).y", "f(x)->y") is no part of it.
        if (*FCursor == u'.' || (FCursor[0] == u'-' && FCursor[1] == u'>'))
            while (*FCursor && !IsBlank(*FCursor) && !IsOneOf(*FCursor, "();{}"))
                ++FCursor;
        skipBlanks();
        return fits;
    }

    bool readNumber(QString& token)
    {
        countLines();
        const char16_t* start = FCursor;
        do
            advance();
        while (IsDigit(*FCursor) || IsHex(*FCursor));
        token = span(start, FCursor);
        if (*FCursor == u'.')
            token += QLatin1Char('.');
        return true;
    }

    // A word with what stays attached to it: template arguments, array
    // suffixes, a following member or scope operator (and the scoped name).
    QString readWord()
    {
        QString word;
        for (;;) {
            skipBlanks();
            const char16_t* start = FCursor;
            readWordChars(start);
            takeTemplateArguments();
            QString part = span(start, FCursor);
            const qsizetype paren = part.indexOf(QLatin1Char('('));
            const bool operatorCall = paren >= 0 && part.startsWith(QLatin1String("operator"));
            if (operatorCall) {
                part.truncate(paren);
                FCursor = start + paren;
            } else if (const qsizetype equals = part.indexOf(QLatin1Char('=')); equals >= 0) {
                part.truncate(equals);
            }
            word += part;
            skipBlanks();
            if (!operatorCall && *FCursor == u'[')
                word += readBracketGroups();
            if (*FCursor == u'.')
                return word + QLatin1Char('.');
            if (FCursor[0] == u'-' && FCursor[1] == u'>') {
                FCursor += 2;
                return word + QLatin1String("->");
            }
            if (!(FCursor[0] == u':' && FCursor[1] == u':'))
                return word;
            FCursor += 2;
            word += QLatin1String("::");
        }
    }

    void readWordChars(const char16_t* start)
    {
        for (;;) {
            while (IsLetter(*FCursor) || IsDigit(*FCursor))
                advance();
            const QStringView word(reinterpret_cast<const QChar*>(start), FCursor - start);
            if (word != QLatin1String("operator") || !IsOneOf(*FCursor, "*+-/["))
                return;
            advance();
            if (*FCursor == u'(') {
                skipBalanced();
                if (*FCursor)
                    ++FCursor;
            }
        }
    }

    void takeTemplateArguments()
    {
        const char16_t* look = FCursor;
        while (IsSpace(*look))
            ++look;
        if ((look[0] == u'<' && look[1] == u'<') || (look[0] == u'>' && look[1] == u'>')) {
            FCursor = FNextSemicolon.from(look);
            return;
        }
        if (*FCursor != u'<')
            return;
        const char16_t* stop = FTemplateEnd.from(FCursor);
        if (*stop == u'>')
            FCursor = stop + 1;
    }

    QString readBracketGroups()
    {
        QString groups;
        while (*FCursor == u'[') {
            const char16_t* start = FCursor;
            int depth = 0;
            while (*FCursor && !IsLineChar(*FCursor)) {
                const char16_t c = *FCursor++;
                if (c == u'[')
                    ++depth;
                else if (c == u']' && --depth == 0)
                    break;
            }
            groups += span(start, FCursor);
            skipBlanks();
        }
        return groups;
    }

    const char16_t* FStart;
    const char16_t* FCursor;
    const char16_t* FCounted;
    int FLine = 1;
    TForwardSearch FNextSemicolon{";"};
    TForwardSearch FTemplateEnd{"().;>{}"};
};

// Line breaks out; a backslash that continued a line goes with its break.
QString WithoutLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\' && i + 1 < text.size() && IsLineChar(text[i + 1].unicode()))
            ++i;
        else if (!IsLineChar(c))
            out += QChar(c);
    }
    return out;
}

// True when clean-up would change the text: it holds a line break, a tab,
// two blanks in a row or a slash (which may start a comment).
bool NeedsCleaning(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (IsLineChar(c) || c == u'\t' || c == u'/' || (c == u' ' && i > 0 && text[i - 1] == QLatin1Char(' ')))
            return true;
    }
    return false;
}

} // namespace

QString CleanTokenText(const QString& raw)
{
    if (!NeedsCleaning(raw))
        return raw;
    const QString text = WithoutLineBreaks(raw);
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == QLatin1Char('/') && i + 1 < n && (text[i + 1] == QLatin1Char('*') || text[i + 1] == QLatin1Char('/'))) {
            const bool block = text[i + 1] == QLatin1Char('*');
            const qsizetype close = text.indexOf(QLatin1String(block ? "*/" : "//"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (IsSpace(c.unicode())) {
            if (out.isEmpty() || out.back() != QLatin1Char(' '))
                out += QLatin1Char(' ');
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void TCppTokenizer::Reset()
{
    FTokens.clear();
}

void TCppTokenizer::Tokenize(const QChar* startAt)
{
    if (!startAt)
        return;
    qsizetype length = 0;
    while (!startAt[length].isNull())
        ++length;
    TokenizeText(QString(startAt, length));
}

void TCppTokenizer::Tokenize(const QString& fileName)
{
    Reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder(bytes);
    // Bytes that are not UTF-8 are read as Latin-1, as everywhere else.
    if (decoder.hasError() && !encoding)
        text = QString::fromLatin1(bytes);
    if (!text.isEmpty())
        TokenizeText(text);
}

void TCppTokenizer::Tokenize(QIODevice* stream)
{
    Reset();
    if (!stream) {
        log(QStringLiteral("[tokenizer]: Non-existent stream."));
        return;
    }
    if (!stream->isSequential())
        stream->seek(0);
    const QByteArray bytes = stream->readAll();
    TokenizeText(QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2));
}

void TCppTokenizer::TokenizeText(const QString& text)
{
    Reset();
    const qsizetype nul = text.indexOf(QChar(0));
    QString buffer = nul < 0 ? text : text.left(nul);
    const int length = int(buffer.size());
    buffer.append(QString(4, QChar(0)));
    TTokenScanner scanner(buffer);
    if (OnProgress)
        OnProgress(QString(), 0, length);
    while (!scanner.atEnd()) {
        const QString token = CleanTokenText(scanner.next());
        if (OnProgress)
            OnProgress(QString(), scanner.consumed(), length);
        if (!token.isEmpty())
            FTokens.push_back(TToken{token, scanner.line()});
    }
    FTokens.push_back(TToken{QString(), scanner.line()});
    if (OnProgress)
        OnProgress(QString(), 0, length);
    logTokens();
}

void TCppTokenizer::log(const QString& msg) const
{
    if (LogTokens && OnLogToken)
        OnLogToken(msg);
}

void TCppTokenizer::logTokens() const
{
    if (!LogTokens || !OnLogToken)
        return;
    for (size_t i = 0; i < FTokens.size(); ++i)
        OnLogToken(QString::asprintf("[tokenizer]: Idx: %4d Line: %4d Token: %s", int(i), FTokens[i].Line,
                                     qUtf8Printable(FTokens[i].Text)));
}
