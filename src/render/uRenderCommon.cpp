/*
 * Helpers the generators share, all reading from the render context or the project. ProfileName
 * raises the profile fault stored in the context; ReadProfileTemplate calls it before reading from
 * the profile folder, and OutputFilePath builds paths in the output folder. FrameDocumentName
 * scans the project's file items, and both TargetName and FrameDocumentPath derive from its
 * result. ForEachInPaintOrder, EventText, BoundTag and FrameList read the frame document's
 * controls. FrameSourceFileName combines the output path with a case-insensitive lookup.
 */
#include "render/uRenderCommon.h"

#include "document/uFlexGroup.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexScheme.h"
#include "document/uFlexWidget.h"
#include "project/uErrors.h"
#include "project/uHMIItem.h"
#include "project/uNameCompare.h"
#include "project/uNameRules.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "render/uRenderContext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The name without its last extension.
QString withoutExtension(const QString& AFileName)
{
    // Only the last dot counts: "a.b.hwd" gives "a.b", and a name with no dot is returned
    // unchanged.
    const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? AFileName : AFileName.left(dot);
}

} // namespace

QString ProfileName(const TRenderContext& AContext)
{
    const TRenderProfile& profile = AContext.Profile;
    // The fault was worked out when the context was made; this only raises it.
    if (!profile.Fault.isEmpty())
        throw Exception(QStringLiteral("The panel model \"%1\" has no profile in the installation: its profile name \"%2\" %3.")
                            .arg(profile.Model, profile.Name, profile.Fault));
    return profile.Name;
}

QString ReadProfileTemplate(const TRenderContext& AContext, const QString& AFileName)
{
    // The call is made for its exception only; its result is discarded. A faulty profile, whose
    // Folder is empty, never reaches the file read.
    ProfileName(AContext);
    return Platform::ReadTextFile(Platform::ResolveIgnoringCase(AContext.Profile.Folder + Platform::ToNativePath(AFileName)));
}

QString OutputFilePath(const TRenderContext& AContext, const QString& AFileName)
{
    // An empty output folder raises EFileError before any path is built.
    if (AContext.OutputFolder.isEmpty())
        throw EFileError(QStringLiteral("No folder to write \"%1\" into.").arg(AFileName));
    return Platform::IncludeTrailingSeparator(AContext.OutputFolder) + Platform::ToNativePath(AFileName);
}

QStringList TextLines(const QString& AText)
{
    // "\r\n" is tried first, so CR LF counts as one line break, not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = AText.split(lineEnd);
    // Only one trailing empty entry is dropped: "a\r\nb\n" gives "a" and "b", but "a\n\n" gives
    // "a" and "".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString FrameDocumentName(const TProject& AProject)
{
    // The first file item with a .hwd extension wins; any later ones are ignored.
    for (const auto& item : AProject.FileItems()->Items()) {
        const QString name = Platform::StoredFileName(static_cast<const TFileItem*>(item.get())->FileName());
        if (HasExtension(name, ".hwd"))
            return name;
    }
    return QString();
}

// TargetName is empty when the project has no frame document.
QString TargetName(const TProject& AProject) { return withoutExtension(FrameDocumentName(AProject)); }

QString FrameDocumentPath(const TProject& AProject)
{
    const QString name = FrameDocumentName(AProject);
    return name.isEmpty() ? QString() : Platform::ResolveIgnoringCase(AProject.ProjectDir() + name);
}

void ForEachInPaintOrder(const TFlexControl* AContainer, const std::function<void(TFlexControl*)>& AFn)
{
    for (int i = 0; i < AContainer->Count(); ++i) {
        TFlexControl* control = AContainer->Control(i);
        // A group itself is never passed to AFn; only its descendants are.
        if (dynamic_cast<TFlexGroup*>(control))
            ForEachInPaintOrder(control, AFn);
        else
            AFn(control);
    }
}

QString EventText(const TFlexControl* AControl, const QString& AEvent)
{
    // The cast gives null when the property is missing or is not an event, and the result is then
    // empty.
    const auto* event = dynamic_cast<const TEventCodeProp*>(AControl->OwnerProps()->ByName(AEvent));
    return event ? event->Text().trimmed() : QString();
}

QString BoundTag(const TFlexControl* AControl)
{
    const auto* widget = dynamic_cast<const TFlexWidget*>(AControl);
    return widget && widget->TagNameProp() ? widget->TagNameProp()->Value().trimmed() : QString();
}

std::vector<TFlexCustomScheme*> FrameList(const TFlexPanel& ADocument)
{
    std::vector<TFlexCustomScheme*> frames;
    const TFlexSchemes* schemes = ADocument.Schemes();
    // A document without schemes gives an empty list. Children that are not frames are skipped, so
    // indices count frames only.
    for (int i = 0; schemes && i < schemes->Count(); ++i)
        if (auto* frame = dynamic_cast<TFlexCustomScheme*>(schemes->Control(i)))
            frames.push_back(frame);
    return frames;
}

QString FrameSourceFileName(const TRenderContext& AContext, const QString& AFrameName)
{
    // For the frame "Main", the name wanted is "_Main.c". fileName() drops the folder and keeps
    // the spelling that ResolveIgnoringCase returned.
    const QString wanted = QLatin1Char('_') + AFrameName + QStringLiteral(".c");
    return QFileInfo(Platform::ResolveIgnoringCase(OutputFilePath(AContext, wanted))).fileName();
}
