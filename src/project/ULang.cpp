/*
 * Loads a language file once into a nested hash of section, key and text, and answers
 * "Section.Key" lookups from it. TLang's constructor builds the Texts table and reads the Info
 * entries. LangStr splits the identifier at its first dot, looks the pair up and expands "%n" and
 * "%t". One shared TLang is built from the data module's language file on the first SharedLang
 * call and lives until DropSharedLang resets it. The free LangStr and LangStrOr both go through
 * that shared instance.
 */
#include "project/ULang.h"

#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"

#include <QFile>
#include <QHash>

// The whole language file, read once: section -> key -> text, names case-folded,
// the first occurrence of a section or key winning as in every INI file.
struct TLang::Texts {
    QHash<QString, QHash<QString, QString>> sections;

    // If the file cannot be opened, sections stays empty, so every later lookup returns its
    // default.
    explicit Texts(const QString& fileName)
    {
        QFile f(Platform::ResolveIgnoringCase(fileName));
        if (!f.open(QIODevice::ReadOnly))
            return;
        const std::vector<IniText::TLine> lines = IniText::Parse(Platform::DecodeText(f.readAll()));
        QHash<QString, QString>* current = nullptr;
        for (const IniText::TLine& l : lines) {
            if (l.kind == IniText::TLineKind::Section) {
                const QString name = NameKey(l.name);
                // A repeated or unnamed section sets current to null, so its keys are skipped.
                // With two [Main] sections, only the keys of the first are kept.
                current = l.name.isEmpty() || sections.contains(name) ? nullptr : &sections[name];
            } else if (current && l.kind == IniText::TLineKind::Key && !l.name.isEmpty()) {
                const QString key = NameKey(l.name);
                // The first occurrence of a key wins, and later duplicates in the same section are
                // ignored.
                if (!current->contains(key))
                    current->insert(key, l.value);
            }
        }
    }

    const QString* find(const QString& section, const QString& key) const
    {
        // Both names are trimmed before folding, so " Main " finds the section stored as Main.
        const auto s = sections.constFind(NameKey(section.trimmed()));
        if (s == sections.cend())
            return nullptr;
        const auto k = s->constFind(NameKey(key.trimmed()));
        // The pointer refers into the hash, which is never changed after construction, so it stays
        // valid as long as this Texts object does.
        return k == s->cend() ? nullptr : &*k;
    }

    QString read(const QString& section, const QString& key, const QString& def) const
    {
        const QString* text = find(section, key);
        return text ? *text : def;
    }
};

TLang::TLang(const QString& FileName) : LangFile(std::make_unique<Texts>(FileName))
{
    // Any Info entry the file lacks shows as "ERROR" rather than as an empty text.
    const QString error = QStringLiteral("ERROR");
    Name = LangFile->read(QStringLiteral("Info"), QStringLiteral("Language"), error);
    Version = LangFile->read(QStringLiteral("Info"), QStringLiteral("Version"), error);
    Author = LangFile->read(QStringLiteral("Info"), QStringLiteral("Author"), error);
    Email = LangFile->read(QStringLiteral("Info"), QStringLiteral("Email"), error);
    Website = LangFile->read(QStringLiteral("Info"), QStringLiteral("Website"), error);
}

TLang::~TLang() = default;

QString TLang::LangStr(const QString& Ident) const
{
    // The split is at the first dot: "Main.Msg.A" gives section "Main" and key "Msg.A". Without a
    // dot the whole Ident is the key and the section name is empty.
    const qsizetype dot = Ident.indexOf(QLatin1Char('.'));
    const QString section = dot < 0 ? QString() : Ident.left(dot);
    const QString key = dot < 0 ? Ident : Ident.mid(dot + 1);
    QString text = LangFile->read(section, key, QStringLiteral("ERROR: \"") + key + QLatin1Char('"'));
    // The placeholders are expanded after the lookup, so the error text for a missing key is
    // expanded the same way.
    text.replace(QLatin1String("%n"), QLatin1String("\r\n"));
    text.replace(QLatin1String("%t"), QLatin1String("\t"));
    return text;
}

// ---- the shared instance ------------------------------------------------------

namespace {
std::unique_ptr<TLang>& sharedLang()
{
    // A function-local static is created on the first call and destroyed at exit, which avoids
    // depending on the order in which globals are initialised.
    static std::unique_ptr<TLang> lang;
    return lang;
}
}

TLang& SharedLang()
{
    std::unique_ptr<TLang>& lang = sharedLang();
    if (!lang)
        lang = std::make_unique<TLang>(Tdm().getLangFile());
    return *lang;
}

void DropSharedLang() { sharedLang().reset(); }

QString LangStr(const QString& Ident) { return SharedLang().LangStr(Ident); }

QString LangStrOr(const QString& Ident, const QString& ADefault)
{
    const QString text = LangStr(Ident);
    // A missing text is detected only by the prefix LangStr gives it, so a real text that begins
    // with ERROR: " also yields ADefault.
    return text.startsWith(QLatin1String("ERROR: \"")) ? ADefault : text;
}
