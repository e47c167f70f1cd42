// Feeds arbitrary bytes to the project reader as a project file.
#include "uDM.h"
#include "uErrors.h"
#include "uPlatform.h"
#include "uProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

struct TFuzzInstall {
    QTemporaryDir dir;
    QString projectFile;

    TFuzzInstall()
    {
        Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), dir.path() + "/bin");
        CreateTdm(dir.path() + "/bin");
        QDir().mkpath(dir.path() + "/Projects/Fuzz");
        projectFile = dir.path() + "/Projects/Fuzz/Fuzz.hxp";
    }
};

TFuzzInstall& install()
{
    static int argc = 1;
    static char name[] = "fuzz_project";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TFuzzInstall inst;
    return inst;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInstall& inst = install();
    {
        QFile f(inst.projectFile);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TDataModule& dm = Tdm();
    dm.CloseProject();
    dm.InitProject(nullptr);
    try {
        dm.OpenProject(inst.projectFile);
        dm.Project()->setIsOpen(true);
        dm.Project()->ProjectFileText();
    } catch (const Exception&) {
    }
    return 0;
}
