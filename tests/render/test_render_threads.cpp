// Renders on worker threads: a render reads only its context, so the
// process's current folder plays no part in it, and two renders at once,
// each with its own macro table, write what each writes alone.
#include "test_frame0_fixture.h"

#include "project/uErrors.h"

#include <QDir>
#include <map>
#include <thread>

namespace {

using TFolderFiles = std::map<QString, QByteArray>;

// What a render of the fixture's model writes (the frames' own files come with the frame renderer).
const QStringList GeneratedFiles = {"Velmaris.h", "_Main.c",    "_Setup.c",    "__main.h",  "__setup.h",
                                    "_dict.c",    "_dict.h",    "_frame0.c",   "_frame0.h", "default.mk",
                                    "frames.mk",  "imagedata.c", "imagedata.h", "main.c",   "makefile",
                                    "makefile.inc"};

// The files of a folder by name, without the project's own files.
TFolderFiles filesOf(const QString& AFolder)
{
    TFolderFiles files;
    for (const QString& name : QDir(AFolder).entryList(QDir::Files))
        if (!name.startsWith(QLatin1String("P.")))
            files[name] = ReadTestFile(QDir(AFolder).filePath(name));
    return files;
}

QStringList namesOf(const TFolderFiles& AFiles)
{
    QStringList names;
    for (const auto& [name, bytes] : AFiles)
        names << name;
    return names;
}

// A render on a thread of its own; AFailure receives the message of the error that ends it.
std::thread renderOnThread(const TRenderContext& AContext, QString& AFailure)
{
    return std::thread([&AContext, &AFailure] {
        try {
            RenderProject(AContext);
        } catch (const Exception& e) {
            AFailure = e.Message();
        }
    });
}

} // namespace

class RenderThreadTest : public Frame0Test {
protected:
    // A project whose render fills the macro table: the polling code of a
    // serial and a TCP/IP device (with an analogue channel's type and gain)
    // and main.c, with two frames.
    void openPlant()
    {
        const QString serialTags = ConstTag("M1_ENABLE_DEVICE", "ENABLE_DEVICE") + ConstTag("M1_R_ACTION", "R_ACTION")
                                   + Tag("DO", "M1_DO1", "DO1", "StartAddress=\"1\"")
                                   + Tag("AI", "M1_AI0", "AI0", "StartAddress=\"4\" Range=\"08\"");
        const QString tcpTags = Tag("DI", "T1_DI0", "DI0", "StartAddress=\"0\"");
        openWith(SerialConnection("SER_1", "COM1", 9600, 0, 1, 0) + TcpConnection("TCP_1", "10.0.0.2", 502),
                 Device("M1", "SER_1", "User_Define(MRTUM)", "", "NetID=\"3\"", serialTags)
                     + Device("T1", "TCP_1", "User_Define(MTCPM)", "", "NetID=\"1\"", tcpTags));
        addFrame("Main", true);
        addFrame("Setup");
    }
    QString folder(const QString& AName) const
    {
        const QString path = work.path() + QLatin1Char('/') + AName;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
};

TEST_F(RenderThreadTest, AWorkerThreadWritesTheProjectFolderWhateverTheCurrentFolder)
{
    openPlant();
    render();
    const TFolderFiles alone = filesOf(Tdm().ProjectDir());
    ASSERT_EQ(namesOf(alone), GeneratedFiles);
    EXPECT_TRUE(alone.at("_frame0.c").contains("BYTE polling_M1(BYTE en)"));
    for (const QString& name : GeneratedFiles)
        ASSERT_TRUE(QFile::remove(projectPath(name))) << name.toStdString();

    const QString elsewhere = folder("elsewhere");
    const TInFolder in(elsewhere);
    QString failure;
    const TRenderContext c = context();
    renderOnThread(c, failure).join();

    EXPECT_EQ(failure, QString());
    EXPECT_EQ(QDir::currentPath(), QDir(elsewhere).canonicalPath());
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(filesOf(Tdm().ProjectDir()), alone);
}

// Different values reach the macro table of each render (addresses, the
// orientation), so a table shared by the two would mix them up; the
// program's global table is not touched.
TEST_F(RenderThreadTest, TwoRendersAtOnceEachWriteWhatTheyWriteAlone)
{
    openPlant();
    GlobalQV().Clear();
    struct TRun {
        TQV macros;
        TRenderContext context;
        TFolderFiles alone;
        QString failure;
    };
    TRun runs[2];
    for (TRun& run : runs) {
        run.context = context();
        run.context.Macros = &run.macros;
    }
    const struct {
        const char* ip;
        int dhcp;
        THMIOrient orient;
    } settings[2] = {{"192.168.1.10", 0, hoLandscape}, {"10.1.2.3", 1, hoPortrait}};
    for (int i = 0; i < 2; ++i) {
        runs[i].context.Options.IPAddress = QLatin1String(settings[i].ip);
        runs[i].context.Options.DHCP = settings[i].dhcp;
        runs[i].context.Profile.Orient = settings[i].orient;
    }
    for (int i = 0; i < 2; ++i) {
        runs[i].context.OutputFolder = folder(QStringLiteral("alone%1").arg(i));
        RenderProject(runs[i].context);
        runs[i].macros.Clear();
        runs[i].alone = filesOf(runs[i].context.OutputFolder);
    }
    EXPECT_TRUE(runs[0].alone.at("main.c").contains("int dhcp = 0, orientation = O_LANDSCAPE;\r\n"
                                                     "unsigned char ip[] = {192,168,1,10}"));
    EXPECT_TRUE(runs[1].alone.at("main.c").contains("int dhcp = 1, orientation = O_PORTRAIT;\r\n"
                                                     "unsigned char ip[] = {10,1,2,3}"));
    EXPECT_EQ(runs[0].alone.at("_frame0.c"), runs[1].alone.at("_frame0.c"));

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            runs[i].context.OutputFolder = folder(QStringLiteral("round%1-%2").arg(round).arg(i));
            threads.push_back(renderOnThread(runs[i].context, runs[i].failure));
        }
        for (std::thread& t : threads)
            t.join();
        for (TRun& run : runs) {
            EXPECT_EQ(run.failure, QString());
            EXPECT_EQ(filesOf(run.context.OutputFolder), run.alone);
            run.macros.Clear();
        }
    }
    EXPECT_EQ(GlobalQV().Count(), 0);
}
