// Reads arbitrary bytes as an INI file and as a language file, then changes
// the INI file.
#include "project/uIniObject.h"
#include "project/ULang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString& inputPath()
{
    // Built once and keyed by process id, so parallel fuzzing processes each write their own input
    // file.
    static const QString path = QDir::tempPath() + QStringLiteral("/velmaris_fuzz_ini_%1.ini").arg(QCoreApplication::applicationPid());
    return path;
}

void readAll(const TIniObject& ini)
{
    // Every result is discarded. Only crashes or sanitizer reports count as findings here.
    for (const QString& section : ini.ReadSections()) {
        ini.ReadSectionEx(section);
        ini.ReadSectionEx(section, section.left(2));
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0.0);
        }
    }
}

// The changes that restructure the file (merging a section into another,
// erasing, deleting, adding); what was written must read back.
void change(TIniObject& ini)
{
    const QStringList sections = ini.ReadSections();
    if (sections.size() >= 2)
        ini.RenameSection(sections[1], sections[0]);
    if (!sections.isEmpty()) {
        const QStringList keys = ini.ReadSection(sections[0]);
        if (!keys.isEmpty())
            ini.DeleteKey(sections[0], keys[0]);
        // With a single section, this erases the same section whose first key was just deleted.
        ini.EraseSection(sections.back());
    }
    // The value holds '=' and ';' and must still come back unchanged. It is checked from a fresh
    // object opened on the file, so it must have reached the file and parse back from there.
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("a=b ; c"));
    const TIniObject again(ini.FileName());
    if (again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QString()) != QStringLiteral("a=b ; c"))
        std::abort();
    readAll(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        // The inner scope closes the file, so every byte is written before TIniObject reads it. If
        // the file can't be opened, the input is skipped.
        QFile f(inputPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TIniObject ini(inputPath());
    readAll(ini);

    // The same file, read as a language file, is looked up by "section.key" for every key the INI
    // reader found.
    TLang lang(inputPath());
    lang.LangStr(QStringLiteral("Info.Language"));
    for (const QString& section : ini.ReadSections())
        for (const QString& key : ini.ReadSection(section))
            lang.LangStr(section + QLatin1Char('.') + key);
    change(ini);
    return 0;
}
