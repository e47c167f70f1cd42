/*
 * Produces frames.mk, a make fragment in which every line adds one prerequisite to ${TARGET}.axf.
 * The prerequisites are the shared frame object, one object per frame, fixed runtime objects, the
 * project's C sources, one object per ladder program and the profile's libraries. CheckFramesMk
 * throws on a .c or .h file name that make cannot take, and it runs the checked form of each
 * ladder identifier. WriteFramesMk does no checking of its own.
 */
#include "render/gen_frames_mk.h"

#include "document/uFlexScheme.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uNameCompare.h"
#include "project/uNameRules.h"
#include "project/uProject.h"
#include "project/uQQ.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

namespace {

// TFStrings::Add fills the %s with the object or library name.
const QString Prerequisite = QStringLiteral("${TARGET}.axf: %s");

// Drops the last two characters, so it expects a two-character extension: "main.c" gives "main.o".
QString objectOf(const QString& ASourceName) { return ASourceName.left(ASourceName.size() - 2) + QStringLiteral(".o"); }

void addFrames(TFStrings& mk, const TRenderContext& AContext)
{
    for (const TFlexCustomScheme* frame : FrameList(*AContext.Document))
        mk.Add(Prerequisite, objectOf(FrameSourceFileName(AContext, frame->Name())));
}

void addUserSources(TFStrings& mk, const TProject& project)
{
    for (const auto& item : project.FileItems()->Items()) {
        const QString& name = static_cast<const TFileItem*>(item.get())->FileName();
        // Only C sources are linked, and the path is kept as the project stores it.
        if (HasExtension(name, ".c"))
            mk.Add(Prerequisite, objectOf(name));
    }
}

void addLadders(TFStrings& mk, const TProject& project)
{
    for (const auto& item : project.ProgramItems()->Items())
        mk.Add(QStringLiteral("${TARGET}.axf: ladder_%s.o"),
               LadderIdentifier(static_cast<const TProgramItem*>(item.get())->LadderName));
}

// Replaces every occurrence of from (any letter case) when the line holds it in this letter case.
void rewriteLibrary(QString& line, const QString& from, const QString& to, bool when)
{
    if (when && line.contains(from))
        line.replace(from, to, Qt::CaseInsensitive);
}

// The profile's libraries, with the variants of the project's font and ladder support.
void addLibraries(TFStrings& mk, const TRenderContext& AContext)
{
    const TProject& project = *AContext.Project;
    TQV qv;
    // Execute substitutes these names into each library line; ROOT maps to the literal ${ROOT}, so
    // make still expands it.
    qv.setValue(QStringLiteral("PAD_TYPE"), ProfileName(AContext));
    qv.setValue(QStringLiteral("TOUCH_DRIVER"), "touch");
    qv.setValue(QStringLiteral("ROOT"), "${ROOT}");
    const bool newLadder = project.HMI_LD_VER > 0;
    for (const QString& raw : AContext.Profile.Library) {
        QString line = raw.trimmed();
        // Blank profile lines are skipped.
        if (line.isEmpty())
            continue;
        // English language support picks libgr.a in place of libgrw.a.
        rewriteLibrary(line, QStringLiteral("libgrw.a"), QStringLiteral("libgr.a"), project.tCfgLanguageSupport == English);
        // With a ladder version above zero, "common.a" becomes "commonlo.a"; "commonmf.a" does not
        // contain "common.a", so the next line handles it separately.
        rewriteLibrary(line, QStringLiteral("common.a"), QStringLiteral("commonlo.a"), newLadder);
        rewriteLibrary(line, QStringLiteral("commonmf.a"), QStringLiteral("commonlomf.a"), newLadder);
        mk.Add(Prerequisite, qv.Execute(line));
    }
}

} // namespace

void CheckFramesMk(const TRenderContext& AContext)
{
    const TProject& project = *AContext.Project;
    for (const auto& item : project.FileItems()->Items()) {
        const QString& name = static_cast<const TFileItem*>(item.get())->FileName();
        // Only C sources and headers are checked; other project files are skipped.
        if (!HasExtension(name, ".c") && !HasExtension(name, ".h"))
            continue;
        if (const QString fault = MakeNameFault(name); !fault.isEmpty())
            throw Exception(QStringLiteral("The file \"%1\" cannot be rendered: its name %2 (make reads it).").arg(name, fault));
    }
    for (const auto& item : project.ProgramItems()->Items())
        CheckedLadderIdentifier(static_cast<const TProgramItem*>(item.get())->LadderName);
}

void WriteFramesMk(const TRenderContext& AContext)
{
    const TProject& project = *AContext.Project;
    TFStrings mk;
    mk.Add(QStringLiteral("${TARGET}.axf: _frame%d.o"), 0);
    addFrames(mk, AContext);
    for (const char* object : {"_dict.o", "ladder.o", "imagedata.o"})
        mk.Add(Prerequisite, object);
    addUserSources(mk, project);
    addLadders(mk, project);
    addLibraries(mk, AContext);
    mk.SaveToFile(OutputFilePath(AContext, QStringLiteral("frames.mk")), TTextEncoding::Ascii);
}
