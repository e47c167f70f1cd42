#pragma once
// Indented line builder used by every code generator.
// Indentation is a count of blanks: tab/untab change it by n x TabWidth (2);
// a negative indentation writes no blanks and untab then stores 0. The blank
// string is built when a line needs it, so a huge indentation costs nothing
// until something is written with it.
#include "project/uFormat.h"

#include <QString>
#include <QStringList>

class IQV;

enum class TTextEncoding { Utf8Bom, Utf8, Ascii, Latin1 };

// Text as bytes in the encoding (Utf8Bom: EF BB BF first; Ascii/Latin1: "?"
// for each code point outside the character set).
QByteArray EncodeText(const QString& text, TTextEncoding encoding);

// Whether the file fname exists and holds exactly bytes.
bool SameFileContent(const QString& fname, const QByteArray& bytes);

// Indentation arithmetic shared by TFStrings and THMIWriter.
// space + n x tabWidth; raises EIntOverflow when it leaves the 32-bit range.
int IndentTab(int space, int n, int tabWidth);
// space - n x tabWidth, clamped at 0 (EIntOverflow above the 32-bit range).
int IndentUntab(int space, int n, int tabWidth);

class TFStrings {
public:
    TFStrings() = default;

    void Add(const QString& s);                     // unchanged, one line
    template <typename A0, typename... A>
    void Add(const QString& fmt, const A0& a0, const A&... args) { Add(Fmt(fmt, a0, args...)); }
    void AddStrings(const QStringList& strings);
    void AddStrings(const TFStrings& strings) { AddStrings(strings.StringList()); }

    void Writeln(const QString& s);                 // indentation + s
    void Writeln();                                 // a line of indentation blanks
    template <typename A0, typename... A>
    void Writeln(const QString& fmt, const A0& a0, const A&... args) { Writeln(Fmt(fmt, a0, args...)); }
    void NewLine();                                 // a truly empty line

    void qq(const QString& qs);                     // indentation + expansion with the global table
    void qqv(const QString& qs, const IQV& qv);

    void tab(int n = 1);                            // throws EIntOverflow on overflow
    void untab(int n = 1);                          // clamps at 0

    // Lines joined with ch between them, delimited-text rules with the blank as quote.
    QString Join(QChar ch) const;

    // All lines, each ended by CR LF; written atomically (Platform::TAtomicFile): on
    // failure EFileError is raised and an existing file stays as it was. A
    // file that already holds these bytes is left untouched.
    // Ascii writes "?" for each character outside ASCII, Latin1 for each
    // character outside Latin-1; Utf8 has no byte-order mark.
    void SaveToFile(const QString& fname) const;   // UTF-8 with byte-order mark
    void SaveToFile(const QString& fname, TTextEncoding encoding) const;
    // The bytes SaveToFile writes.
    QByteArray Encoded(TTextEncoding encoding = TTextEncoding::Utf8Bom) const;
    void Clear() { FStringList.clear(); }

    QString Text() const;
    // All lines, each followed by lineEnd; a CR LF inside a line (a
    // multi-line entry) becomes lineEnd as well.
    QString Text(const QString& lineEnd) const;
    int Count() const { return int(FStringList.size()); }
    const QStringList& StringList() const { return FStringList; }
    QStringList& StringList() { return FStringList; }

    int TabWidth() const { return FTabWidth; }
    void setTabWidth(int w) { FTabWidth = w; }
    int Space() const { return FSpace; }
    void setSpace(int space);

private:
    const QString& spaces();  // FSpace blanks (none when FSpace <= 0)

    QStringList FStringList;
    int FTabWidth = 2;
    int FSpace = 0;
    QString FSpaceString;
};
