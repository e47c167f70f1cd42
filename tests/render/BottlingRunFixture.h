#pragma once
// The Bottling example run on the headless runner: the project is copied into
// the test installation and rendered as the IDE does, its ladder programs are
// compiled as the build driver does (ladder_<id>.c and ladder.c), and the
// folder is built for the host into a program that runs scripts
// (docs/runner.md).
//
// Every test renders afresh, but the host program is shared: the rendered
// sources go to one folder beside the test program, a file is written there
// only when its text changed, and BuildHostProgram keeps the objects that are
// newer than their sources. A run of the tests (one process per test) thus
// compiles the project once; a change of a generator or of the kit compiles
// what it touched.
#include "HostProgram.h"
#include "PanelBuildFixture.h"
#include "ProgramRun.h"

#include "ladder/uLadderBuilder.h"

#include <QCoreApplication>
#include <QImage>
#include <QLockFile>
#include <QSaveFile>

// The example rendered in the test installation with its ladder C beside.
class BottlingRenderTest : public PanelBuildTest {
protected:
    void SetUp() override
    {
        PanelBuildTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The render reads the global macro table, which a fresh program starts empty.
        GlobalQV().Clear();
        ASSERT_NO_FATAL_FAILURE(renderCopy(QStringLiteral("examples/Bottling"), QStringLiteral("Bottling")));
        GenerateLadderSources(MakeLadderContext(Tdm()));
    }
};

// The rendered example built for the host.
class BottlingRunTest : public BottlingRenderTest {
protected:
    void SetUp() override
    {
        BottlingRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString failure = BuildShared(projectDir());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // Runs script (the runner's script language) in the test's work folder.
    TProgramRun runScript(const QByteArray& script)
    {
        WriteTestFile(workFile(QStringLiteral("script.txt")), script);
        return RunProgram(Program(), {QStringLiteral("script.txt")}, runWork.path(), LoopbackPeers());
    }

    // The example's I/O modules moved to a closed port on this machine: a
    // test reaches no other host.
    static QProcessEnvironment LoopbackPeers()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMARIS_TCP_192_168_10_20_502"), QStringLiteral("127.0.0.1:1"));
        environment.insert(QStringLiteral("VELMARIS_TCP_192_168_10_21_502"), QStringLiteral("127.0.0.1:1"));
        return environment;
    }

    QString workFile(const QString& name) const { return runWork.filePath(name); }
    QImage picture(const QString& name) const { return QImage(workFile(name), "PNG"); }

    // A tag's value in a tag file of the runner ("(missing)" when it is not listed).
    QString tagValue(const QString& file, const QString& tag) const
    {
        for (const QByteArray& line : ReadTestFile(workFile(file)).split('\n'))
            if (line.startsWith(tag.toUtf8() + '='))
                return QString::fromUtf8(line.mid(tag.size() + 1));
        return QStringLiteral("(missing)");
    }

    // Where the shared build lives, beside the test program.
    static QString SharedFolder()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/runner-bottling/");
    }
    static QString Program() { return SharedFolder() + QStringLiteral("bin/Bottling"); }

    QTemporaryDir runWork;

private:
    // The kit of the build tree. The test installation links to the same
    // files, but its folder changes from test to test, and other include
    // folders would make every object stale.
    static THostKit BuildTreeKit()
    {
        QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
        build.cdUp();
        THostKit kit{{TTestInstall::sourceDir() + QStringLiteral("/kit/include")},
                     build.filePath(QStringLiteral("kit/libvelmaris_kit.a")),
                     build.filePath(QStringLiteral("kit/velmaris_runner.o"))};
        const QString fonts = build.filePath(QStringLiteral("kit/fonts"));
        if (QFileInfo::exists(fonts + QStringLiteral("/hmi_panel_fonts.h")))
            kit.includeDirs << fonts;
        return kit;
    }

    // Makes to's C sources and headers those of from: a file whose text is
    // the same keeps its time stamp, files that from no longer has go.
    static QString Mirror(const QString& from, const QString& to)
    {
        if (!QDir().mkpath(to))
            return QStringLiteral("cannot make ") + to;
        const QStringList patterns = {QStringLiteral("*.c"), QStringLiteral("*.h")};
        const QStringList sources = QDir(from).entryList(patterns, QDir::Files);
        for (const QString& name : QDir(to).entryList(patterns, QDir::Files))
            if (!sources.contains(name))
                QFile::remove(to + name);
        for (const QString& name : sources) {
            const QByteArray text = ReadTestFile(from + name);
            if (QFileInfo::exists(to + name) && ReadTestFile(to + name) == text)
                continue;
            QSaveFile file(to + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
                return QStringLiteral("cannot write ") + to + name;
        }
        return {};
    }

    // Mirrors the rendered folder and builds the program, one process at a time.
    static QString BuildShared(const QString& rendered)
    {
        const QString shared = SharedFolder();
        if (!QDir().mkpath(shared))
            return QStringLiteral("cannot make ") + shared;
        QLockFile lock(shared + QStringLiteral("sources.lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock())
            return QStringLiteral("cannot lock ") + shared;
        if (QString failed = Mirror(rendered, shared + QStringLiteral("src/")); !failed.isEmpty())
            return failed;
        return BuildHostProgram(shared + QStringLiteral("src"), BuildTreeKit(), Program());
    }
};
