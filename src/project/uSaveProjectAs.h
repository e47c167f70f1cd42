#pragma once
// "Save Project As": a copy of the open project in a new folder named like
// the new project, with the project's own frame document and ladder program
// renamed after it.
#include <QString>
#include <QStringList>

class TProject;

// True when the new project folder cannot take the copy: it is the current
// project folder, lies directly inside it, or exists already.
bool SaveProjectAsRefused(const QString& ACurrentFolder, const QString& ANewFolder);

// Copies the project of ACurrentFile (P.hxp in folder D) to ANewFolder as
// ANewName: the pictures folder, the user headers of AFrameNames, every file
// and program item, eth_cfg.hini and P.hini (as N.hini), and the project file
// as N.hxp (UTF-8 with byte-order mark), P.hwd and P.ldx renamed to N.hwd and
// N.ldx where the project names them. Throws EFileError when a file cannot be
// copied or a target exists. Returns the new project file.
QString CopyProjectAs(const TProject& AProject, const QStringList& AFrameNames, const QString& ANewFolder,
                      const QString& ANewName);
