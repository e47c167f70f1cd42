// Feeds arbitrary bytes to the ladder reader, as a ladder file and as the rung
// text of the clipboard. Whatever it accepts must save, read back and save to
// the same bytes again.
#include "uDM.h"
#include "uErrors.h"
#include "uIOItem.h"
#include "uLadderNode.h"
#include "uPlatform.h"
#include "uProject.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

struct TFuzzInstall {
    QTemporaryDir dir;
    QString ladderFile;

    TFuzzInstall()
    {
        Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), dir.path() + "/bin");
        TDataModule& dm = CreateTdm(dir.path() + "/bin");
        dm.InitProject(nullptr);
        // A few tags for the variables of the seeds to resolve to.
        for (const char* name : {"Start", "Stop", "Motor", "Counter", "RS485"})
            dm.Project()->VirtualItems()->AddIO(0, ioVirtual, QString(), QString::fromLatin1(name), QString(), 0, 0, 0, 0);
        dm.Project()->VirtualItems()->AddIO(0, ioConst, QString(), QStringLiteral("Limit"), QString(), 950, 1, 0, 0);
        QDir().mkpath(dir.path() + "/Projects/Fuzz");
        ladderFile = dir.path() + "/Projects/Fuzz/Main.ldx";
    }
};

TFuzzInstall& install()
{
    static int argc = 1;
    static char name[] = "fuzz_ladder";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TFuzzInstall inst;
    return inst;
}

QByteArray saved(TLadderList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(&buffer);
    return buffer.data();
}

// What the writer wrote must read back and be written the same way again.
void checkRewrite(const QString& file, const QByteArray& bytes)
{
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    TLadderList again;
    again.LoadFromFile(file);
    if (saved(again) != bytes)
        std::abort();
}

void fuzzFile(const QString& file, const QByteArray& data)
{
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(data);
    }
    TLadderList list;
    try {
        list.LoadFromFile(file);
    } catch (const Exception&) {
        return;
    }
    list.SearchTag(QStringLiteral("S"), 0);
    list.SearchTagNext();
    TLadderList::GetCellVarName(&list, 1, 1);
    checkRewrite(file, saved(list));
}

void fuzzRungText(const QString& file, const QByteArray& data)
{
    std::unique_ptr<TLadderNode> node;
    try {
        node = TLadderList::LoadRungFromStr(Platform::DecodeText(data));
    } catch (const Exception&) {
        return;
    }
    if (!node)
        return;
    TLadderList list;
    list.AddChild(node->Clone());
    const QByteArray text = TLadderList::SaveRungToStream(list.Items(0));
    std::unique_ptr<TLadderNode> back = TLadderList::LoadRungFromStr(Platform::DecodeText(text));
    if (!back || TLadderList::SaveRungToStream(back.get()) != text)
        std::abort();
    checkRewrite(file, saved(list));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInstall& inst = install();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzFile(inst.ladderFile, bytes);
    fuzzRungText(inst.ladderFile, bytes);
    return 0;
}
