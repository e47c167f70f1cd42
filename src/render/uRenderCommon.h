#pragma once
// What the generators share: the render's profile name and templates, the
// names of the files they write, the project's target name and frame
// document, the frame list.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TFlexControl;
class TFlexCustomScheme;
class TFlexPanel;
class TProject;
struct TRenderContext;

// The profile name of the render's model (TRenderProfile::Name). Raises
// Exception when the name is no folder name of the profiles or one that make
// cannot carry (MakeNameFault): a project's model name never leads out of the
// installation.
QString ProfileName(const TRenderContext& AContext);
// The text of a file of the profile folder, decoded by its byte-order mark
// (else UTF-8, Latin-1 for bytes that are not). Raises ProfileName's
// Exception first; throws EFileError when the file cannot be read.
QString ReadProfileTemplate(const TRenderContext& AContext, const QString& AFileName);

// The output folder + name: where a generated file goes.
QString OutputFilePath(const TRenderContext& AContext, const QString& AFileName);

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

// Calls AFn for the controls of a frame or a group in paint order, a
// group's children standing in the place of the group.
void ForEachInPaintOrder(const TFlexControl* AContainer, const std::function<void(TFlexControl*)>& AFn);

// The trimmed text of a control's event property (its handler's name); empty
// when the control has no such event or it is not set.
QString EventText(const TFlexControl* AControl, const QString& AEvent);
// The trimmed tag a control is bound to ("TagName"); empty when it has none.
QString BoundTag(const TFlexControl* AControl);

// The frames of the document in document order (FrameNumber = index + 1).
std::vector<TFlexCustomScheme*> FrameList(const TFlexPanel& ADocument);
// The C file of a frame, "_" + Name + ".c", spelled as the file already on
// disk in the output folder when one exists in another letter case, so that
// the make files and the frame writer name the same file.
QString FrameSourceFileName(const TRenderContext& AContext, const QString& AFrameName);
