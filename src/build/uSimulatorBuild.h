#pragma once
// The project built for the host, for the simulator: rendered as for the
// panel, then compiled by make with the host's gcc against the
// installation's host kit into a program of the project's "simulator"
// folder (bin/Profiles/Shared/simulator.mk). The kit of lib/host32 with -m32
// gives the panel's 32-bit int, long and pointer sizes; without it (no
// multilib compiler) the build takes lib/host and the host's own sizes.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TDataModule;

// The host kit that a build for the simulator uses.
struct TSimulatorKit {
    QString Folder;    // lib/host32 or lib/host of the installation
    QString CpuFlags;  // "-m32" or empty
};
TSimulatorKit SimulatorKit(const QString& ARoot);

// The folder of the objects and the program, inside the project folder.
QString SimulatorFolder(const QString& AProjectDir);
// The simulated program of a project folder and target.
QString SimulatorProgram(const QString& AProjectDir, const QString& ATarget);

// The arguments of make, run in the simulator folder.
QStringList SimulatorMakeArguments(const QString& ARoot, int AJobs);

// What the simulator starts: the built program, its folder, its environment
// (ours, with the variables that move the project's connections on this
// machine), the window's zoom, and the problems of the settings file.
struct TSimulatorProgram {
    QString Program;
    QString Folder;
    QProcessEnvironment Environment;
    int Zoom = 1;
    QStringList Problems;
};

// The program of the open project with its settings file's values (the
// file is created or completed on the way).
TSimulatorProgram MakeSimulatorProgram(const TDataModule& AData, const QString& ATarget);
