// Every language text the program asks for by a literal identifier exists in
// the installation's English file and in its pristine copy (which "Default"
// in the language dialog restores).
//
// The scan reads the sources of all layers for LangStr("Section.Key"),
// LangStr(QStringLiteral("Section.Key")) and LangStr(QLatin1String(...)), and
// for any other literal "Section.Key" whose section is one of the language
// file's and whose key starts with a capital (identifiers handed to a helper
// that calls LangStr). Identifiers put together at run time (a literal with
// something added to it, a section or key in a variable) are out of its reach.
#include "TestInstall.h"
#include "project/uIniObject.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace {

struct TKeyUse {
    QString ident;
    QString where;  // file:line
};

// A literal that is a whole identifier, not the start of one built at run time.
const QString Literal = QStringLiteral(R"re(u?"([^"\\]*)"(?!\s*\)?\s*\+))re");

std::vector<TKeyUse> literalKeyUses(const QString& sourceRoot, const QStringList& sections)
{
    static const QRegularExpression langStr(
        QStringLiteral(R"re(\bLangStr\s*\(\s*(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?)re") + Literal);
    static const QRegularExpression sectionKey(QStringLiteral(R"re("([A-Z][A-Za-z0-9]*)\.[A-Z][A-Za-z0-9_]*"(?!\s*\)?\s*\+))re"));
    std::vector<TKeyUse> uses;
    QDirIterator files(sourceRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = QString::fromUtf8(ReadTestFile(path));
        auto add = [&](const QRegularExpressionMatch& match, const QString& ident) {
            const int line = int(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
            uses.push_back({ident, QDir(sourceRoot).relativeFilePath(path) + ":" + QString::number(line)});
        };
        for (auto m = langStr.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            add(match, match.captured(1));
        }
        for (auto m = sectionKey.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            if (sections.contains(match.captured(1), Qt::CaseInsensitive))
                add(match, match.captured(0).mid(1).chopped(1));
        }
    }
    return uses;
}

// The identifiers of uses whose text the language file does not hold.
QStringList missingIn(const QString& languageFile, const std::vector<TKeyUse>& uses)
{
    const TIniObject ini(languageFile);
    QStringList missing;
    for (const TKeyUse& u : uses) {
        const qsizetype dot = u.ident.indexOf(QLatin1Char('.'));
        const QString section = dot < 0 ? QString() : u.ident.left(dot);
        const QString key = dot < 0 ? u.ident : u.ident.mid(dot + 1);
        if (!ini.ValueExists(section, key))
            missing << u.ident + " (" + u.where + ")";
    }
    return missing;
}

TEST(LanguageKeys, EveryLiteralKeyHasAnEnglishText)
{
    QStringList sections = TIniObject(TTestInstall::sourceDir() + "/data/language/English.lng").ReadSections();
    sections.removeAll("Info");
    const std::vector<TKeyUse> uses = literalKeyUses(TTestInstall::sourceDir() + "/src", sections);
    // The scan finds what it is meant to find.
    const bool seesKnownUse = std::any_of(uses.begin(), uses.end(), [](const TKeyUse& u) {
        return u.ident == "Welcome.MsgWelcomeTo" && u.where.startsWith("ui/uWelcomeForm.cpp:");
    });
    const bool seesHelperUse = std::any_of(uses.begin(), uses.end(), [](const TKeyUse& u) {
        return u.ident == "Misc.MsgInstallebFont" && u.where.startsWith("build/uBuild.cpp:");
    });
    ASSERT_TRUE(seesHelperUse);
    ASSERT_TRUE(seesKnownUse) << uses.size() << " uses found";

    for (const char* file : {"/data/language/English.lng", "/data/language/default/English.lng"}) {
        const QStringList missing = missingIn(TTestInstall::sourceDir() + file, uses);
        EXPECT_TRUE(missing.isEmpty()) << file << " lacks:\n  " << missing.join("\n  ").toStdString();
    }
}

}  // namespace
