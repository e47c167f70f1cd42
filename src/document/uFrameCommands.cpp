/*
 * Implements the frame commands on a TFlexPanel document: picking a free frame name, adding,
 * deleting, renaming and cycling frames. Delete and rename keep each frame's generated "_<name>.c"
 * source and its user header in the project folder in step with the document by renaming those
 * files, and a file that is not there is skipped. Adding and deleting mark the document modified.
 */
#include "document/uFrameCommands.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uNameRules.h"
#include "project/uUserHeader.h"
#include "project/uPlatform.h"

#include <QDir>
#include <QFileInfo>

namespace {

// For a frame named Main this gives "_Main.c".
QString generatedSource(const QString& AFrame) { return QLatin1Char('_') + AFrame + QStringLiteral(".c"); }

// Moves a file of the project folder to another name there, replacing it; a
// missing file is left alone.
void moveProjectFile(const QString& AProjectDir, const QString& AFrom, const QString& ATo)
{
    const QDir folder(AProjectDir);
    // Equal names would rename a file onto itself, so that case is skipped.
    if (AFrom != ATo && QFileInfo::exists(folder.filePath(AFrom)))
        Platform::RenameFile(folder.filePath(AFrom), folder.filePath(ATo));
}

// The old header is looked up in its on-disk spelling, while the new one gets the name
// FrameUserHeaderName builds.
void moveFrameFiles(const QString& AProjectDir, const QString& AOld, const QString& ANew)
{
    moveProjectFile(AProjectDir, generatedSource(AOld), generatedSource(ANew));
    // The header as it is spelled on disk, which may differ in letter case.
    moveProjectFile(AProjectDir, UserHeaderFileName(AProjectDir, AOld), FrameUserHeaderName(ANew));
}

} // namespace

QString NewFrameName(const TFlexPanel& ADocument)
{
    // Tries Frame1, Frame2, ... in order; with Frame1 and frame2 present (case ignored), Frame3 is
    // returned.
    for (int n = 1; n <= 1000; ++n) {
        const QString name = QStringLiteral("Frame%1").arg(n);
        bool used = false;
        for (int i = 0; i < ADocument.Schemes()->Count() && !used; ++i)
            used = ADocument.Schemes()->Control(i)->Name().compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
    return QString();
}

TFlexScheme* AddNewFrame(TFlexPanel& ADocument, TProgramStyle AStyle)
{
    const QString name = NewFrameName(ADocument);
    if (name.isEmpty())
        return nullptr;
    auto* frame = TFlexControl::Create<TFlexScheme>(&ADocument, ADocument.Schemes());
    frame->setName(name);
    frame->setProgramStyle(AStyle);
    ADocument.setActiveScheme(frame);
    ADocument.setModified(true);
    return frame;
}

bool DeleteFrame(TFlexPanel& ADocument, TFlexScheme* AFrame, const QString& AProjectDir)
{
    TFlexSchemes* frames = ADocument.Schemes();
    // A null frame or a document with a single frame is refused, so at least one frame remains to
    // become default and active.
    if (!AFrame || frames->Count() < 2)
        return false;
    // Name, default flag and active state are read before Free, because the frame object is gone
    // afterwards.
    const QString name = AFrame->Name();
    const bool wasDefault = AFrame->Default();
    const bool wasActive = ADocument.ActiveScheme() == AFrame;
    AFrame->Free();
    if (wasDefault)
        frames->Scheme(0)->setDefault(true);
    if (wasActive)
        ADocument.setActiveScheme(frames->Scheme(0));
    ADocument.setModified(true);
    moveFrameFiles(AProjectDir, name, name + QStringLiteral("_deleted"));
    return true;
}

bool RenameFrame(TFlexScheme* AFrame, const QString& ANewName, const QString& AProjectDir)
{
    const QString oldName = AFrame->Name();
    const QString newName = ANewName.trimmed();
    // Checked before setName, so a rename whose header name stays the same leaves both the frame
    // and its files as they were.
    if (FrameUserHeaderName(oldName) == FrameUserHeaderName(newName))
        return false;
    AFrame->setName(newName);
    // setName may keep the old name; reading it back detects that, and the files are then not
    // moved.
    if (AFrame->Name() != newName)
        return false;  // the document refused the name
    moveFrameFiles(AProjectDir, oldName, newName);
    return true;
}

TFlexScheme* NextFrame(const TFlexPanel& ADocument)
{
    TFlexSchemes* frames = ADocument.Schemes();
    if (frames->Count() == 0)
        return nullptr;
    int index = 0;
    // When no frame is active, index stays 0 and the first frame is returned; with three frames
    // and the third active, (2 + 1) % 3 gives 0.
    for (int i = 0; i < frames->Count(); ++i)
        if (frames->Control(i) == ADocument.ActiveScheme())
            index = (i + 1) % frames->Count();
    // Null when the control at that index is not a TFlexScheme.
    return dynamic_cast<TFlexScheme*>(frames->Control(index));
}
