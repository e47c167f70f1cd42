// The test project, generated in the build as the environment generates it,
// compiles with -Wall -Werror for the panel with Debian's cross compiler
// against the kit's headers and links against the panel library into a
// firmware image.
#include "KitTest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// exitCode is -1 when the tool did not exit normally.
struct Result {
    int exitCode;
    QString output;
};

Result RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merges stdout and stderr, so the failure message shows the compiler's output in order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to 300000 ms, because a cross compile can be slow.
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// Cortex-M4 with hard float; the compile and the link use the same flags, so objects and library
// agree on the float ABI.
const QStringList kPanelFlags = {"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16"};

TEST(CrossCompile, GeneratedProjectBuildsForThePanel)
{
    const QString gcc = QString::fromUtf8(KIT_ARM_GCC);
    // If the cross compiler is missing or not executable, the test is skipped rather than failed.
    if (gcc.isEmpty() || gcc.endsWith("NOTFOUND") || !QFileInfo(gcc).isExecutable())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed: the panel build is not checked";
    QTemporaryDir out;
    QDir project(QString::fromUtf8(KIT_PROJECT_DIR));
    QStringList objects;
    for (const QString& source : project.entryList({"*.c"}, QDir::Files)) {
        QString object = out.filePath(QFileInfo(source).completeBaseName() + ".o");
        Result compiled = RunTool(gcc, kPanelFlags + QStringList{"-Os", "-Wall", "-Werror", "-I" + QString(KIT_INCLUDE_DIR),
                                                              "-I" + project.path(), "-c", project.filePath(source),
                                                              "-o", object});
        // EXPECT rather than ASSERT, so every source is still compiled and each failure is
        // reported with its file name.
        EXPECT_EQ(compiled.exitCode, 0) << source.toStdString() << "\n" << compiled.output.toStdString();
        objects << object;
    }
    QString image = out.filePath("panel.axf");
    // Links with the panel's linker script; --gc-sections drops unreferenced sections.
    Result linked = RunTool(gcc, kPanelFlags + QStringList{"-nostartfiles", "--specs=nano.specs", "--specs=nosys.specs",
                                                       "-T", KIT_PANEL_LDSCRIPT, "-Wl,--gc-sections"} +
                                 objects + QStringList{KIT_PANEL_LIBRARY, "-o", image});
    EXPECT_EQ(linked.exitCode, 0) << linked.output.toStdString();
    EXPECT_GT(QFileInfo(image).size(), 0);
}

} // namespace
