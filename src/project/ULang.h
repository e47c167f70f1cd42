#pragma once
// Language texts: every caption and message comes from the current language
// file, looked up by an identifier "Section.Key".
#include "project/uFormat.h"

#include <QString>
#include <memory>

class TIniObject;

class TLang {
public:
    explicit TLang(const QString& FileName);
    ~TLang();

    QString Name, Version, Author, Email, Website;

    // The text of "Section.Key" with "%n" as CR LF and "%t" as a tab;
    // "ERROR: \"Key\"" when missing.
    QString LangStr(const QString& Ident) const;
    template <typename A0, typename... A>
    QString LangStr(const QString& Ident, const A0& a0, const A&... args) const
    {
        return Fmt(LangStr(Ident), a0, args...);
    }

private:
    struct Texts;
    std::unique_ptr<Texts> LangFile;
};

// The shared instance for code that is not a window: created on first use from
// the current language file (Tdm().getLangFile()), dropped by DropSharedLang().
TLang& SharedLang();
void DropSharedLang();
// Shorthand for SharedLang().LangStr(...).
QString LangStr(const QString& Ident);
// The text of Ident, or ADefault when the language file lacks it.
QString LangStrOr(const QString& Ident, const QString& ADefault);
template <typename A0, typename... A>
QString LangStr(const QString& Ident, const A0& a0, const A&... args)
{
    return Fmt(LangStr(Ident), a0, args...);
}
