#pragma once
// Generated ladder C against the real compilers and the kit's headers: the
// project folder's sources compiled for the panel with the cross compiler,
// and for the host, linked with the kit's tag run time and a test main, and
// run. Both with -Wall -Werror. The project header is written as the render
// writes it: the kit, then the tag dictionary.
#include "test_ladder_compiler_fixture.h"

#include "ProgramRun.h"
#include "project/uDM.h"
#include "render/gen_dict.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

class LadderToolchainTest : public LadderCompilerTest {
protected:
    void SetUp() override
    {
        LadderCompilerTest::SetUp();
        hostGcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        crossGcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
        ASSERT_FALSE(hostGcc.isEmpty()) << "gcc is not installed";
    }

    // Opens a project with the given tag elements and ladder programs.
    void openProject(const QString& tags, const QStringList& programs)
    {
        QString items = tags + QStringLiteral("\r\n  <Program>\r\n");
        for (const QString& name : programs)
            items += QStringLiteral("    <Logic Type=\"Ladder\" Name=\"%1\" />\r\n").arg(name);
        Tdm().CloseProject();
        Tdm().InitProject(&tree);
        openText(ProjectXml(items + QStringLiteral("  </Program>")));
    }

    QString projectDir() const { return Tdm().ProjectDir(); }

    // The dictionary and the project header beside the generated ladder files.
    void writeHeaders()
    {
        WriteDict(MakeRenderContext(Tdm(), nullptr));
        WriteTestFile(projectDir() + "Velmaris.h", "#ifndef __VELMARIS_H\n#define __VELMARIS_H\n#include \"velmaris_kit.h\"\n"
                                                   "#include \"_dict.h\"\n#endif\n");
    }

    QStringList sources() const { return QDir(projectDir()).entryList({QStringLiteral("*.c")}, QDir::Files, QDir::Name); }

    QStringList commonFlags() const
    {
        return {"-std=gnu11", "-Os", "-Wall", "-Werror", "-I" + projectDir(), "-I" + TTestInstall::sourceDir() + "/kit/include"};
    }

    // Compiles every source of the project folder for the panel; false when
    // there is no cross compiler.
    bool compileForPanel()
    {
        if (crossGcc.isEmpty())
            return false;
        const QStringList panel = {"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16"};
        for (const QString& source : sources()) {
            const TProgramRun r = RunProgram(crossGcc, panel + commonFlags() +
                                                        QStringList{"-c", projectDir() + source, "-o", out.filePath("panel.o")});
            EXPECT_EQ(r.ExitCode, 0) << source.toStdString() << "\n" << r.Text().toStdString();
        }
        return true;
    }

    // Builds the project folder's sources with main (written as main.c) and
    // the kit's tag run time for the host and runs the program; its output
    // lines. main defines g_TimerTicksCount, which the shared frame code
    // defines in a panel project.
    QStringList runOnHost(const QByteArray& main)
    {
        WriteTestFile(projectDir() + "main.c", main);
        QStringList files;
        for (const QString& source : sources())
            files << projectDir() + source;
        const QString kit = TTestInstall::sourceDir() + "/kit/src/";
        const QString program = out.filePath("ladder_host");
        const TProgramRun built =
            RunProgram(hostGcc, commonFlags() + files + QStringList{kit + "hmi_var.c", kit + "hmi_ladder.c", "-o", program});
        EXPECT_EQ(built.ExitCode, 0) << built.Text().toStdString();
        if (built.ExitCode != 0)
            return {};
        const TProgramRun run = RunProgram(program, {});
        EXPECT_EQ(run.ExitCode, 0) << run.Text().toStdString();
        return QString::fromLocal8Bit(run.Out).split('\n', Qt::SkipEmptyParts);
    }

    QString hostGcc, crossGcc;
    QTemporaryDir out;
};

inline const char* const NoCrossCompiler = "arm-none-eabi-gcc is not installed: the panel build is not checked";
