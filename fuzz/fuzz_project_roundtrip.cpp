// Round trip of project files: whatever opens is saved, the saved text opened
// in a fresh project and saved again, and the two texts must be the same (and
// the saved file must open). A refused input is fine.
#include "FuzzInstall.h"

#include <cstdint>

namespace {

// The text of the project file after opening file in a fresh project; throws
// what opening throws.
QByteArray openAndSave(const QString& file)
{
    TDataModule& dm = Tdm();
    dm.CloseProject();
    dm.InitProject(nullptr);
    dm.OpenProject(file);
    dm.Project()->setIsOpen(true);
    return dm.Project()->ProjectFileText().toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = FuzzInstall().projectDir + QStringLiteral("Fuzz.hxp");
    WriteFuzzFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QByteArray first;
    try {
        first = openAndSave(file);
    } catch (const Exception&) {
        return 0;
    }
    WriteFuzzFile(file, first);
    QByteArray second;
    try {
        second = openAndSave(file);
    } catch (const Exception& e) {
        FuzzMismatch(qPrintable(QStringLiteral("a saved project file was refused: ") + e.Message()), first, QByteArray());
    }
    if (second != first)
        FuzzMismatch("a saved project file reads back differently", first, second);
    return 0;
}
