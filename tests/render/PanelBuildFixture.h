#pragma once
// Building rendered projects with the real tools. The test installation (a
// copy of data/ in bin/) is completed from the build tree the way the install
// step lays it out: the kit's headers (include/), its libraries and linker
// scripts (lib/host/, lib/cortex-m4f/), links to the cross tools (gcc/bin/)
// and the image wrapper (bin/zapwrap.exe). A project is copied into
// Projects/, opened and rendered as the IDE does; its sources are compiled
// for the panel and the host, and make runs with the rendered makefile.
#include "../project/ProjectTestFixture.h"
#include "BuildTools.h"

#include "build/CapExec.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uIniObject.h"
#include "project/uQQ.h"
#include "render/uRender.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>
#include <sys/stat.h>

// A file's identity as make and a reader of the folder see it: a rewrite
// gives a new time stamp and, written atomically, a new inode.
struct TFileStamp {
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const TFileStamp&) const = default;
};

using TFolderStamps = std::map<QString, TFileStamp>;

inline TFolderStamps StampFolder(const QString& folder)
{
    TFolderStamps stamps;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder + name).constData(), &st) == 0)
            stamps[name] = {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
    }
    return stamps;
}

// The files of after that are new or not the same file as before.
inline QStringList ChangedFiles(const TFolderStamps& before, const TFolderStamps& after)
{
    QStringList changed;
    for (const auto& [name, stamp] : after) {
        const auto it = before.find(name);
        if (it == before.end() || !(it->second == stamp))
            changed << name;
    }
    return changed;
}

// One run of a tool: its exit code and its output lines.
struct TToolRun {
    int exitCode = -1;
    QStringList lines;
    QString text() const { return lines.join(QLatin1Char('\n')); }
    // The sources named by the compile lines, as the build driver's progress reads them.
    QStringList compiled() const
    {
        static const QRegularExpression cc(QStringLiteral("CC\\s+(.+).c"));
        QStringList sources;
        for (const QString& line : lines)
            if (const QRegularExpressionMatch m = cc.match(line); m.hasMatch())
                sources << m.captured(1) + QStringLiteral(".c");
        sources.sort();
        return sources;
    }
};

inline TToolRun RunTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    TToolRun run;
    run.exitCode = RunConsoleCommand(program, arguments, folder, [&run](const QString& line) {
        run.lines << line;
        return false;
    });
    return run;
}

inline const QString SuccessLine = QStringLiteral("Congratulation! Velmaris of Tolvek builds successfully.");

class PanelBuildTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        RegisterStoredClassNames();  // frame documents name the stored classes
        crossGcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
        if (crossGcc.isEmpty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed: rendered projects are not compiled";
        completeInstallation();
    }

    // Copies a project folder of the repository to Projects/<folder>.
    void copyProject(const QString& sourceRelative, const QString& folder)
    {
        const QString dir = install->path(QStringLiteral("Projects/") + folder);
        TTestInstall::copyFromSource(sourceRelative, dir);
        const QStringList projects = QDir(dir).entryList({QStringLiteral("*.hxp")}, QDir::Files);
        ASSERT_EQ(projects.size(), 1) << sourceRelative.toStdString();
        projectFile = dir + QLatin1Char('/') + projects.first();
    }

    void renderCopy(const QString& sourceRelative, const QString& folder)
    {
        ASSERT_NO_FATAL_FAILURE(copyProject(sourceRelative, folder));
        render();
    }

    // Opens the project file again (as after editing it) and renders it.
    void render()
    {
        reopen(projectFile);
        document = std::make_unique<TFlexPanel>();
        document->LoadFromFile(FrameDocumentPath(project()));
        RenderProject(MakeRenderContext(Tdm(), document.get()));
    }

    QString projectDir() const { return Tdm().ProjectDir(); }
    QString rootPath(const QString& relative) const { return install->path(relative); }

    // Replaces text in the project file (a user's edit between two builds).
    void editProjectFile(const QString& from, const QString& to)
    {
        QString text = QString::fromUtf8(ReadTestFile(projectFile));
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        WriteTestFile(projectFile, text.replace(from, to).toUtf8());
    }

    // What the frame renderer and the ladder compiler will write, until they
    // do: each frame's file with an empty frame (its show and free functions)
    // and the ladder scan without programs. Written into folder.
    // The ladder scan the build driver would compile first (the render writes the frames).
    void writeMissingSources(const QString& folder) const
    {
        WriteTestFile(folder + QStringLiteral("/ladder.c"),
                      "#include \"velmaris.h\"\r\n\r\nBYTE ladder_main(BYTE en)\r\n{\r\n  return en;\r\n}\r\n");
    }

    // The C sources of a folder, by name.
    static QStringList Sources(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.c")}, QDir::Files, QDir::Name);
    }

    // Compiles a source (its folder and the project folder on the include
    // path, then the kit) as the makefile does, with -Werror in addition.
    TToolRun compile(const QString& compiler, const QStringList& targetFlags, const QString& source,
                     const QString& object) const
    {
        return RunTool(compiler,
                       targetFlags + QStringList{"-std=gnu11", "-Os", "-Wall", "-Werror", "-I" + QFileInfo(source).absolutePath(),
                                                 "-I" + projectDir(), "-I" + rootPath("include"), "-c", source, "-o",
                                                 object},
                       projectDir());
    }

    // Compiles probe (a program that includes main.c) and stand-ins for the
    // sources still to come for the host into out, links them with the
    // project's host objects and the kit's host library, and runs the
    // program. A failed compile or link fails the test (exit code -1).
    TToolRun runHostProbe(const char* probe, QStringList objects, const QTemporaryDir& out) const
    {
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        writeMissingSources(out.path());
        WriteTestFile(out.filePath("probe.c"), probe);
        for (const QString& source : Sources(out.path())) {
            objects << out.filePath(source + ".o");
            const TToolRun host = compile(gcc, {}, out.filePath(source), objects.last());
            if (host.exitCode != 0) {
                ADD_FAILURE() << source.toStdString() << "\n" << host.text().toStdString();
                return {};
            }
        }
        const TToolRun link = RunTool(gcc, objects + QStringList{rootPath("lib/host/libvelmaris_kit.a"), "-lm", "-o",
                                                                 out.filePath("probe")} + HostLinkFlags(),
                                      out.path());
        if (link.exitCode != 0) {
            ADD_FAILURE() << link.text().toStdString();
            return {};
        }
        return RunTool(out.filePath("probe"), {}, out.path());
    }

    TToolRun make(const QStringList& arguments = {}) const { return RunTool(QStringLiteral("make"), arguments, projectDir()); }

    static inline const QStringList PanelFlags = {"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16"};

    QString crossGcc;
    QString projectFile;
    std::unique_ptr<TFlexPanel> document;

private:
    // The kit, the cross tools and the image wrapper, linked from the build and
    // source trees into the test installation.
    void completeInstallation()
    {
        const QString missing = LinkBuildTools(*install, crossGcc);
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    }
};
