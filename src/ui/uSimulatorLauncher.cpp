/*
 * Opens the simulator window on a built program and hands it back already shown. MakeLaunch copies
 * the program, folder and environment into a launch with the single argument "--live". The
 * window's zoom callback saves each new zoom to the project file's simulator settings and ignores
 * any exception the save throws.
 */
#include "ui/uSimulatorLauncher.h"

#include "build/uSimulatorBuild.h"
#include "build/uSimulatorLink.h"
#include "project/uSimulatorSettings.h"
#include "ui/uSimulatorForm.h"

namespace {

TSimulatorLaunch MakeLaunch(const TSimulatorProgram& AProgram)
{
    TSimulatorLaunch launch;
    launch.Program = AProgram.Program;
    launch.Arguments = {QStringLiteral("--live")};
    launch.Folder = AProgram.Folder;
    launch.Environment = AProgram.Environment;
    return launch;
}

} // namespace

QWidget* OpenSimulator(const TSimulatorProgram& AProgram, const QString& AProjectFile, const QString& AProjectName)
{
    auto* form = new TSimulatorForm(AProjectName, AProgram.Zoom);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The project file is captured by value, so the callback still has it after OpenSimulator
    // returns.
    form->onZoomChanged = [AProjectFile](int AZoom) {
        try {
            TSimulatorSettings::SaveZoom(AProjectFile, AZoom);
        } catch (...) {
            // The zoom is a convenience: a settings file that cannot be written keeps the old one.
        }
    };
    form->start(MakeLaunch(AProgram));
    form->show();
    return form;
}
