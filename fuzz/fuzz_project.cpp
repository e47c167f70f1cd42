// Feeds arbitrary bytes to the project reader as a project file.
#include "FuzzInstall.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = FuzzInstall().projectDir + QStringLiteral("Fuzz.hxp");
    WriteFuzzFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TDataModule& dm = Tdm();
    dm.CloseProject();
    dm.InitProject(nullptr);
    try {
        dm.OpenProject(file);
        dm.Project()->setIsOpen(true);
        dm.Project()->ProjectFileText();
    } catch (const Exception&) {
    }
    return 0;
}
