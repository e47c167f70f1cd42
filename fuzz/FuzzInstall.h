#pragma once
// What the project and ladder fuzz targets share: an installation (a copy of
// the source tree's data as the bin folder of a temporary root, the data
// module created on it, an empty project with a few tags for ladder variables
// to find), the files they feed, and the ladder rewrite check.
#include "ladder/uLadderNode.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIOItem.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

struct TFuzzInstall {
    QTemporaryDir dir;
    QString projectDir;

    TFuzzInstall() : projectDir(dir.path() + "/Projects/Fuzz/")
    {
        Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), dir.path() + "/bin");
        CreateTdm(dir.path() + "/bin");
        QDir().mkpath(projectDir);
        AddTags();
    }

    // A few tags for the variables of the ladder seeds to resolve to.
    static void AddTags()
    {
        TDataModule& dm = Tdm();
        dm.InitProject(nullptr);
        TIOCollection* tags = dm.Project()->VirtualItems();
        for (const char* name : {"Start", "Stop", "Motor", "Counter", "RS485"})
            tags->AddIO(0, ioVirtual, QString(), QString::fromLatin1(name), QString(), 0, 0, 0, 0);
        tags->AddIO(0, ioConst, QString(), QStringLiteral("Limit"), QString(), 950, 1, 0, 0);
    }
};

// The installation of the process, made at the first call (with the Qt
// application object that the readers need).
inline TFuzzInstall& FuzzInstall()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TFuzzInstall install;
    return install;
}

inline void WriteFuzzFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Stops the run with both texts when a round trip changed what was saved.
[[noreturn]] inline void FuzzMismatch(const char* what, const QByteArray& first, const QByteArray& second)
{
    std::fprintf(stderr, "%s\n--- first save\n%s\n--- second save\n%s\n", what, first.constData(), second.constData());
    std::abort();
}

inline QByteArray LadderSaved(TLadderList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(&buffer);
    return buffer.data();
}

// What the ladder writer wrote must read back and be written the same way again.
inline void CheckLadderRewrite(const QString& file, const QByteArray& bytes)
{
    WriteFuzzFile(file, bytes);
    TLadderList again;
    try {
        again.LoadFromFile(file, Tdm().Project());
    } catch (const Exception& e) {
        FuzzMismatch(qPrintable(QStringLiteral("a saved ladder file was refused: ") + e.Message()), bytes, QByteArray());
    }
    const QByteArray second = LadderSaved(again);
    if (second != bytes)
        FuzzMismatch("a saved ladder file reads back differently", bytes, second);
}
