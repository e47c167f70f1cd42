#pragma once
// Indented line builder used by every code generator.
#include "uFormat.h"

#include <QString>
#include <QStringList>

class IQV;

enum class TTextEncoding { Utf8Bom, Utf8, Ascii, Latin1 };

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

    // All lines, each ended by CR LF; written atomically.
    void SaveToFile(const QString& fname) const;   // UTF-8 with byte-order mark
    void SaveToFile(const QString& fname, TTextEncoding encoding) const;
    void Clear() { FStringList.clear(); }

    QString Text() const;
    int Count() const { return int(FStringList.size()); }
    const QStringList& StringList() const { return FStringList; }
    QStringList& StringList() { return FStringList; }

    int TabWidth() const { return FTabWidth; }
    void setTabWidth(int w) { FTabWidth = w; }
    int Space() const { return FSpace; }
    void setSpace(int space);

private:
    QStringList FStringList;
    int FTabWidth = 2;
    int FSpace = 0;
    QString FSpaceString;
};
