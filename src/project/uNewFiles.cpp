/*
 * Carries out the new-project, new-program and add-file commands. Each one normalises the typed
 * text, asks the user through the data module's or the given dialogs, creates empty sources on
 * disk when needed, and then adds the name to the project's file or program collection, which is
 * refreshed and expanded. Files on disk are found ignoring letter case through
 * Platform::ResolveIgnoringCase.
 */
#include "project/uNewFiles.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uHMIItem.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString NewProjectSection = QStringLiteral("NewProject");
const QString CRLF = QStringLiteral("\r\n");

// Resolves to an existing entry of any letter case, so "main.C" on disk counts for "main.c".
bool fileExistsIgnoringCase(const QString& path) { return QFileInfo::exists(Platform::ResolveIgnoringCase(path)); }

// The bare name of a typed file name: no folder, no surrounding blanks.
QString bareName(const QString& typed) { return Platform::StoredFileName(typed.trimmed()).trimmed(); }
}

// ---- new project ----------------------------------------------------------------

const THMIOrient WizardOrients[4] = {hoPortrait, hoPortraitFlip, hoLandscape, hoLandscapeFlip};

QString NewProjectFileName(const QString& location, const QString& name)
{
    // The project file sits in a folder of its own name: "Panel" gives the location, then Panel, a
    // native separator and Panel.hxp.
    return Platform::IncludeTrailingSeparator(location) + name + QDir::separator() + name + QStringLiteral(".hxp");
}

QString NewProjectName(const QString& typed)
{
    const QString name = typed.trimmed();
    // Blank input gives an empty name and does not reach IdentifierForm.
    return name.isEmpty() ? QString() : IdentifierForm(name);
}

// A model starting with "ZNT" in any case is series 0. Every other model, the empty one included,
// is series 1.
int ModelSeries(const QString& model) { return NameStartsWith(model, u"ZNT") ? 0 : 1; }

THMIOrient AllowedOrient(THMIOrient checked, const QSet<THMIOrient>& allowed)
{
    // The checked orientation wins when it is allowed. Otherwise the first allowed one in
    // WizardOrients order is taken, and hoNone when none is allowed.
    if (checked != hoNone && allowed.contains(checked))
        return checked;
    for (THMIOrient o : WizardOrients)
        if (allowed.contains(o))
            return o;
    return hoNone;
}

bool ConfirmNewProject(TDataModule& dm, const TNewProjectChoice& choice)
{
    if (ProjectPathIsSuspicious(choice.location)) {
        dm.Dialogs().error(LangStr("NewProject.ErrMsgInvalidChar", CRLF, CRLF, CRLF));
        return false;
    }
    // The location is stored before the overwrite question, so declining the question still leaves
    // the new location in dm.
    dm.setLocation(choice.location);
    const QString fileName = NewProjectFileName(choice.location, choice.name);
    if (fileExistsIgnoringCase(fileName)
        && dm.Dialogs().question(LangStr("NewProject.MsgProjectExistOverwrite", fileName)) != TDialogAnswer::Yes)
        return false;
    dm.setProgrammingType(choice.programmingStyle);
    // The settings are written only after every check passed. A config file that cannot be written
    // throws EFileError here.
    dm.UserConfigIni()->WriteString(NewProjectSection, QStringLiteral("Driver"), choice.driver);
    dm.UserConfigIni()->WriteString(NewProjectSection, QStringLiteral("Orientation"), OrientName(choice.orient));
    return true;
}

// ---- new program, C file, header ------------------------------------------------

QString NewProgramExtension(TNewProgramKind kind)
{
    switch (kind) {
    case npLadder:
        return QStringLiteral(".ldx");
    case npCFile:
        return QStringLiteral(".c");
    case npHeader:
        return QStringLiteral(".h");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

QString ForceExtension(const QString& fileName, const QString& ext)
{
    // "prog.C" with ".c" is kept unchanged, "prog.txt" becomes "prog.c", and "v1.2" becomes
    // "v1.c".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString current = dot < 0 ? QString() : fileName.mid(dot);
    if (SameName(current, ext))
        return fileName;
    return (dot < 0 ? fileName : fileName.left(dot)) + ext;
}

void CreateEmptySourceFile(const QString& path)
{
    // An existing file of any letter case is never overwritten.
    if (!fileExistsIgnoringCase(path))
        Platform::WriteFileAtomic(path, Platform::Utf8WithBom(QString()));
}

namespace {
void addFileItem(TFileCollection& files, const QString& name)
{
    files.Add<TFileItem>()->setFileName(name);
    files.Refresh();  // sorts the nodes
    files.Expand(false);
}

void addProgramItem(TProgramCollection& programs, const QString& name)
{
    programs.Add<TProgramItem>()->LadderName = name;
    programs.Refresh();
    programs.Expand(false);
}
}

bool AddNewProgram(TProject& project, IUserDialogs& dialogs, TNewProgramKind kind, const QString& typed)
{
    QString name = bareName(typed);
    if (name.isEmpty())
        return false;
    name = ForceExtension(name, NewProgramExtension(kind));
    // Ladder programs get no file here. C files and headers are created before the duplicate
    // check, which cannot harm a listed file because existing files are kept.
    if (kind != npLadder)
        CreateEmptySourceFile(project.ProjectDir() + name);
    // Duplicates are looked up only in the collection that matches the kind.
    const bool listed = kind == npLadder ? project.ProgramItems()->FileExists(name)
                                         : project.FileItems()->FileExists(name);
    if (listed) {
        dialogs.warning(LangStr("NewProgram.ProgramExists"));
        return false;
    }
    if (kind == npLadder)
        addProgramItem(*project.ProgramItems(), name);
    else
        addFileItem(*project.FileItems(), name);
    return true;
}

// ---- adding a file --------------------------------------------------------------

QString BringFileIntoProject(const QString& projectDir, IUserDialogs& dialogs, const QString& typed)
{
    const QString text = typed.trimmed();
    const QString name = bareName(text);
    if (name.isEmpty())
        return QString();
    // The typed text is resolved against the project folder, so a relative path is read from there
    // and an absolute one stays as it is.
    const QString source = QDir::cleanPath(QDir(projectDir).absoluteFilePath(Platform::ToNativePath(text)));
    const QString target = Platform::IncludeTrailingSeparator(projectDir) + name;
    // When the source already is the target, or does not exist, only an empty target is ensured,
    // and the name is still returned.
    if (SamePath(source, QDir::cleanPath(target)) || !QFileInfo::exists(source)) {
        CreateEmptySourceFile(target);
        return name;
    }
    // The copy goes to the existing entry's spelling, so "Foo.C" is replaced rather than a second
    // "foo.c" being made. A declined overwrite still returns the name.
    if (!fileExistsIgnoringCase(target)
        || dialogs.question(QStringLiteral("Do you want to override exists file?")) == TDialogAnswer::Yes)
        Platform::WriteFileAtomic(Platform::ResolveIgnoringCase(target), Platform::ReadFileBytes(source));
    return name;
}

// ---- the project's file list ----------------------------------------------------

QStringList ProjectFileNames(const TProject& project)
{
    QStringList names;
    const TFileCollection& files = *project.FileItems();
    for (int i = 0; i < files.Count(); ++i)
        names << files.File(i)->FileName();
    return names;
}

bool RemoveFileFromProject(TDataModule& dm, const QString& fileName)
{
    TProject* project = dm.Project();
    // ".hwd" files are never removed this way. A missing project also gives false.
    if (!project || HasExtension(fileName, ".hwd"))
        return false;
    TFileCollection& files = *project->FileItems();
    for (int i = 0; i < files.Count(); ++i)
        if (files.File(i)->FileName() == fileName) {
            files.Delete(files.File(i), true);
            dm.RemoveProjectFile(fileName);
            dm.SaveProjectFiles();
            return true;
        }
    return false;
}
