// Round trip of ladder files: whatever the reader accepts is saved, the saved
// file read again and saved again, and the two saves must be the same bytes
// (and the saved file must not be refused). A refused input is fine.
#include "FuzzInstall.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = FuzzInstall().projectDir + QStringLiteral("Main.ldx");
    WriteFuzzFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TLadderList list;
    try {
        list.LoadFromFile(file, Tdm().Project());
    } catch (const Exception&) {
        return 0;
    }
    CheckLadderRewrite(file, LadderSaved(list));
    return 0;
}
