#pragma once
// The simulator's settings of a project, in a file next to the project
// ("<project>.simulator.ini"), which the user edits:
//
//   [Display]
//   Zoom=2                            the window's zoom, 1 to 4
//   [TCP]
//   TCP_192_168_10_20_502=127.0.0.1:1502   a client connection: the peer it reaches
//   TCP_SERVER_502=1502                    a server connection: the port it listens on
//   [Serial]
//   COM1=/dev/pts/3                   a serial interface: the host's device
//
// A connection the file does not name keeps the project's own address (a
// serial line: no device, so its port does not open); the file is completed
// with those entries so that the user sees what can be set. The simulated
// program learns the settings from its environment.
#include <QString>
#include <QStringList>
#include <vector>

class TProject;

struct TSimulatorEnvironmentEntry {
    QString Name;
    QString Value;
};

class TSimulatorSettings {
public:
    // "<folder>/<base name>.simulator.ini" of a project file.
    static QString FileName(const QString& AProjectFile);

    // The settings for the project's connections, from its settings file
    // (created or completed on the way). Entries that cannot be used are
    // described in Problems and leave the project's own address.
    static TSimulatorSettings Load(const TProject& AProject);

    int Zoom = 1;
    QStringList Problems;
    // The variables that move the program's connections.
    std::vector<TSimulatorEnvironmentEntry> Environment;

    // Stores the zoom in the project's settings file.
    static void SaveZoom(const QString& AProjectFile, int AZoom);
};
