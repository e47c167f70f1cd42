#pragma once
// What the generators share: the current model's profile folder and settings,
// the project's target name and frame document, the frame list, names of
// files in the project folder and the text of templates.
#include <QString>
#include <QStringList>
#include <vector>

class TFlexCustomScheme;
class TFlexPanel;
class TProject;

// The profile name of the current model: its key in section "EqDrivers" of
// the system settings, or the model name itself. Raises Exception when the
// name is no folder name of the profiles or one that make cannot carry
// (MakeNameFault): a project's model name never leads out of the installation.
QString ProfileName();
// The profile folder: bin + "Profiles" + the profile name, with a trailing
// separator (found whatever the letter case of the folders on disk).
QString ProfileDir();
// The text of a file of the profile folder, decoded by its byte-order mark
// (else UTF-8, Latin-1 for bytes that are not). Throws EFileError when the
// file cannot be read.
QString ReadProfileTemplate(const QString& AFileName);
// The model number: system settings "ModelNumber" / the profile name (empty by default).
QString ModelNumber();

// The project folder + name (the folder of the open project file).
QString ProjectFilePath(const QString& AFileName);
// A value of the project's companion INI file; def when the project has none.
QString ProjectSetting(const QString& ASection, const QString& AKey, const QString& def);
int ProjectSettingInt(const QString& ASection, const QString& AKey, int def);

// The lines of a text as a line list reads them: split at CR LF, LF or CR; a
// line end after the last line adds no empty line.
QStringList TextLines(const QString& AText);

// The project's frame document: the first file item whose extension is
// ".hwd" (any letter case); empty when there is none.
QString FrameDocumentName(const TProject& AProject);
// The target name: that file name without folder and extension.
QString TargetName(const TProject& AProject);
// The frame document's path in the project folder (found ignoring letter
// case); empty when the project has none.
QString FrameDocumentPath(const TProject& AProject);

// The frames of the document in document order (FrameNumber = index + 1).
std::vector<TFlexCustomScheme*> FrameList(const TFlexPanel& ADocument);
// The C file of a frame, "_" + Name + ".c", spelled as the file already on
// disk in the project folder when one exists in another letter case, so that
// the make files and the frame writer name the same file.
QString FrameSourceFileName(const QString& AFrameName);
