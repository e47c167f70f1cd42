#pragma once
// Builds a project folder for the host: every C source of the folder compiled
// with the host gcc against the kit's headers, linked with the kit's host
// library and the headless runner into a program that runs scripts
// (docs/runner.md).
#include <QString>
#include <QStringList>

// The kit of the host build: header folders, the host library and the
// runner's main program.
struct THostKit {
    QStringList includeDirs;
    QString library;  // libvelmaris_kit.a
    QString runner;   // velmaris_runner.o
    // The kit of an installation (include/, lib/host/).
    static THostKit Installed(const QString& root);
};

// Compiles folder/*.c (objects beside program) and links program. Answers an
// empty text on success, otherwise the failed command with its output.
// extraFlags go to every compile (-Werror, for one).
//
// Builds into one program folder are serialised (a lock file beside the
// program), and what is newer than its inputs is kept: an object is newer
// than its source, the folder's and the kit's headers and the flags; the
// program than its objects, the library and the runner. Test processes that
// share a program folder build it once.
QString BuildHostProgram(const QString& folder, const THostKit& kit, const QString& program,
                         const QStringList& extraFlags = {});
