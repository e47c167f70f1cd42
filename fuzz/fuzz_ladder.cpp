// Feeds arbitrary bytes to the ladder reader, as a ladder file and as the rung
// text of the clipboard. A rung that the clipboard text gives must save, read
// back and save to the same bytes again (the file's own round trip is
// fuzz_ladder_roundtrip).
#include "FuzzInstall.h"

#include <cstdint>

namespace {

void fuzzFile(const QString& file, const QByteArray& data)
{
    WriteFuzzFile(file, data);
    TLadderList list;
    try {
        list.LoadFromFile(file, Tdm().Project());
    } catch (const Exception&) {
        return;
    }
    list.SearchTag(QStringLiteral("S"), 0);
    list.SearchTagNext();
    TLadderList::GetCellVarName(&list, 1, 1);
}

void fuzzRungText(const QString& file, const QByteArray& data)
{
    std::unique_ptr<TLadderNode> node;
    try {
        node = TLadderList::LoadRungFromStr(Platform::DecodeText(data), Tdm().Project());
    } catch (const Exception&) {
        return;
    }
    if (!node)
        return;
    TLadderList list;
    list.AddChild(node->Clone());
    const QByteArray text = TLadderList::SaveRungToStream(list.Items(0));
    std::unique_ptr<TLadderNode> back = TLadderList::LoadRungFromStr(Platform::DecodeText(text), Tdm().Project());
    if (!back || TLadderList::SaveRungToStream(back.get()) != text)
        FuzzMismatch("a rung text reads back differently", text,
                     back ? TLadderList::SaveRungToStream(back.get()) : QByteArray());
    CheckLadderRewrite(file, LadderSaved(list));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = FuzzInstall().projectDir + QStringLiteral("Main.ldx");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzFile(file, bytes);
    fuzzRungText(file, bytes);
    return 0;
}
