/*
 * Works out where the simulator build happens and what the simulator is started with. SimulatorKit
 * picks the 32-bit host kit when its library exists under the installation root,
 * SimulatorMakeArguments hands that kit to the shared makefile, and MakeSimulatorProgram joins the
 * project folder's paths with the project's simulator settings.
 */
#include "build/uSimulatorBuild.h"

#include "project/uDM.h"
#include "project/uProject.h"
#include "project/uSimulatorSettings.h"

#include <QDir>
#include <QFileInfo>

TSimulatorKit SimulatorKit(const QString& ARoot)
{
    const QDir root(ARoot);
    const QString host32 = root.filePath(QStringLiteral("lib/host32"));
    // Only the library file decides: with lib/host32/libvelmaris_kit.a present the kit is
    // lib/host32 with "-m32", otherwise lib/host with no CPU flags.
    if (QFileInfo::exists(host32 + QStringLiteral("/libvelmaris_kit.a")))
        return {host32, QStringLiteral("-m32")};
    return {root.filePath(QStringLiteral("lib/host")), QString()};
}

QString SimulatorFolder(const QString& AProjectDir)
{
    return QDir(AProjectDir).filePath(QStringLiteral("simulator"));
}

QString SimulatorProgram(const QString& AProjectDir, const QString& ATarget)
{
    return QDir(SimulatorFolder(AProjectDir)).filePath(ATarget);
}

QStringList SimulatorMakeArguments(const QString& ARoot, int AJobs)
{
    const TSimulatorKit kit = SimulatorKit(ARoot);
    return {QStringLiteral("-f"), QDir(ARoot).filePath(QStringLiteral("bin/Profiles/Shared/simulator.mk")),
            QStringLiteral("HOST_KIT=") + kit.Folder, QStringLiteral("HOST_CPU=") + kit.CpuFlags,
            QStringLiteral("-j%1").arg(AJobs), QStringLiteral("--output-sync=line")};
}

TSimulatorProgram MakeSimulatorProgram(const TDataModule& AData, const QString& ATarget)
{
    TSimulatorProgram program;
    program.Program = SimulatorProgram(AData.ProjectDir(), ATarget);
    program.Folder = SimulatorFolder(AData.ProjectDir());
    const TSimulatorSettings settings = TSimulatorSettings::Load(*AData.Project());
    program.Environment = QProcessEnvironment::systemEnvironment();
    // insert replaces a system variable of the same name, so the settings' entries win over ours.
    for (const TSimulatorEnvironmentEntry& entry : settings.Environment)
        program.Environment.insert(entry.Name, entry.Value);
    program.Zoom = settings.Zoom;
    program.Problems = settings.Problems;
    return program;
}
