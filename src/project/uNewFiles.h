#pragma once
// What the new-project wizard and the dialogs that add files and programs do
// once the user confirms: the names they make, the files they create in the
// project folder and the items they add to the project. The dialogs are thin
// windows over these functions; messages go through IUserDialogs.
#include "project/uConsts.h"

#include <QSet>
#include <QString>
#include <QStringList>

class IUserDialogs;
class TDataModule;
class TProject;

// ---- new project ----------------------------------------------------------------

// The project file of a new project: a folder named like the project inside
// the location, holding <name>.hxp ("/p/Projects" and "Pump" give
// "/p/Projects/Pump/Pump.hxp").
QString NewProjectFileName(const QString& location, const QString& name);
// The name a typed project name becomes: the identifier form of the trimmed
// text; a blank text stays empty.
QString NewProjectName(const QString& typed);
// The model family of a model name: 0 for "ZNT..." models, 1 for the others.
int ModelSeries(const QString& model);
// The wizard's orientation buttons in their order.
extern const THMIOrient WizardOrients[4];
// The orientation to keep checked: the checked one when the model allows it,
// otherwise the first allowed one in the wizard's order; hoNone when the
// model allows none.
THMIOrient AllowedOrient(THMIOrient checked, const QSet<THMIOrient>& allowed);

// The wizard's choices once the name has its identifier form.
struct TNewProjectChoice {
    QString name;
    QString location;
    QString driver;  // the model; empty when none is selected
    THMIOrient orient = hoLandscape;
    int programmingStyle = 0;  // 0 standard C, 1 ladder
};
// The wizard's OK: refuses a location with characters outside the allowed
// set, stores the location, asks before a new project replaces an existing
// project file, then stores the style, model and orientation as the next
// wizard's defaults. False keeps the wizard open.
bool ConfirmNewProject(TDataModule& dm, const TNewProjectChoice& choice);

// ---- new program, C file, header ------------------------------------------------

enum TNewProgramKind { npLadder, npCFile, npHeader };
// ".ldx", ".c", ".h"
QString NewProgramExtension(TNewProgramKind kind);
// The file name with the extension ext (given with its dot) unless it has
// that extension already in some letter case ("a.txt" and ".c" give "a.c").
QString ForceExtension(const QString& fileName, const QString& ext);
// Creates an empty source file (UTF-8 byte-order mark, no text) unless the
// file exists, in any letter case. Throws EFileError.
void CreateEmptySourceFile(const QString& path);
// The new-program dialog's OK on the open project: the bare typed name with
// the kind's extension; a C file or header is created empty in the project
// folder; a name the project lists already is refused with a warning.
// Otherwise the file item (sorted in with the others) or the ladder program
// is added and its collection expanded. Returns whether an item was added.
// Throws EFileError when the file cannot be created.
bool AddNewProgram(TProject& project, IUserDialogs& dialogs, TNewProgramKind kind, const QString& typed);

// ---- adding a file --------------------------------------------------------------

// The add-file dialog's OK: brings the typed file (a relative path counts
// from the project folder) into the project folder and returns its bare
// name. A file already in the project folder, or one that does not exist,
// is created there empty when missing; a file elsewhere is copied in,
// replacing a file of that name only when the user agrees. An empty name
// does nothing and returns empty. Throws EFileError.
QString BringFileIntoProject(const QString& projectDir, IUserDialogs& dialogs, const QString& typed);

// ---- the project's file list ----------------------------------------------------

// The file names of the project's file items, in project order.
QStringList ProjectFileNames(const TProject& project);
// Removes a file from the project: its file item and its entry of the
// document list go, the project files are saved; the file stays on disk.
// Frame documents (".hwd") are not removed. Returns whether it removed the
// file. Throws when the project files cannot be saved.
bool RemoveFileFromProject(TDataModule& dm, const QString& fileName);
