#pragma once
// A C tokenizer for declaration scanning: turns C source text into a flat
// list of tokens (each with the line it starts on). It keeps what a scanner
// of declarations needs (words with their pointer marks and array suffixes,
// whole argument lists, preprocessor lines, the punctuation that ends a
// declaration) and drops what it never needs (literals, comments,
// initializers, operators). It never fails: malformed text simply runs to
// its end.
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

struct TToken {
    QString Text;
    int Line = 0;  // 1-based
};

class TCppTokenizer {
public:
    using TLogTokenEvent = std::function<void(const QString& msg)>;
    using TProgressEvent = std::function<void(const QString& fileName, int total, int current)>;

    // An argument list longer than this many characters yields no token.
    static constexpr int MaxArgListLength = 32768;

    // Disposes every token.
    void Reset();
    // Tokenizes the NUL-terminated text at startAt (nothing for null).
    void Tokenize(const QChar* startAt);
    // Tokenizes a file (UTF-8 unless a byte-order mark says otherwise);
    // a missing or empty file yields no tokens.
    void Tokenize(const QString& fileName);
    // Tokenizes the whole content of a stream, from its start, as UTF-16 text.
    void Tokenize(QIODevice* stream);
    // Tokenizes a text up to its end or its first NUL, whichever comes first.
    void TokenizeText(const QString& text);

    // The tokens of the last run, ending with one token of empty text.
    const std::vector<TToken>& Tokens() const { return FTokens; }

    bool LogTokens = false;
    TLogTokenEvent OnLogToken;
    TProgressEvent OnProgress;

private:
    void log(const QString& msg) const;
    void logTokens() const;

    std::vector<TToken> FTokens;
};

// The clean-up applied to every token's text: line breaks (and the
// backslashes that continue lines) removed, runs of tabs and blanks made one
// blank, comments removed.
QString CleanTokenText(const QString& text);
