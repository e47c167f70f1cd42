/*
 * Copies each resource file listed in the render options from the profile templates into the
 * output folder, as ASCII text. The file named makefile gets three defines put in front. In every
 * copied file, each line that calls zapwrap.exe is replaced by one fixed wrapper line.
 */
#include "render/gen_files.h"

#include "project/uFStrings.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

namespace {

// The defines the makefile starts with.
QStringList makefileHead(const TRenderContext& AContext)
{
    // Any HMI_LD_VER above 0 selects LAD_MODS_VER_1.
    const QString ldVer = AContext.Project->HMI_LD_VER > 0 ? QStringLiteral("LAD_MODS_VER_1")
                                                           : QStringLiteral("LAD_MODS_VER_0");
    // Hyphens become underscores: profile "X-10" with model number "7" gives "MDL_NUM_DEF=X_10=7".
    QString model = ProfileName(AContext);
    model.replace(QLatin1Char('-'), QLatin1Char('_'));
    return {QStringLiteral("GRFT=GRLIB_ADD_WIDE_FONT_SUPPORT"), QStringLiteral("LD_VER_DEF=") + ldVer,
            QStringLiteral("MDL_NUM_DEF=") + model + QLatin1Char('=') + AContext.Profile.ModelNumber};
}

// Every line that calls the image wrapper becomes the one wrapper line of the build.
void rewriteZapwrap(QStringList& lines, bool AFirmwareChecksum)
{
    const QString wrapper = AFirmwareChecksum ? QStringLiteral("\t@zapwrap.exe ${@:.axf=.bin} ${@:.axf=.bix} 1")
                                              : QStringLiteral("\t@zapwrap.exe ${@:.axf=.bin} ${@:.axf=.bix} 0");
    // Matching ignores case. Every matching line becomes the same wrapper line, whose last
    // argument is 1 when FirmwareChecksum is set and 0 otherwise.
    for (QString& line : lines)
        if (line.toLower().contains(QLatin1String("zapwrap.exe")))
            line = wrapper;
}

void copyResFile(const TRenderContext& AContext, const QString& AFileName)
{
    QStringList lines = TextLines(ReadProfileTemplate(AContext, AFileName));
    // Only the file that SamePath finds equal to "makefile" gets the defines.
    if (SamePath(AFileName, u"makefile"))
        lines = makefileHead(AContext) + lines;
    rewriteZapwrap(lines, AContext.Options.FirmwareChecksum);
    TFStrings out;
    out.AddStrings(lines);
    out.SaveToFile(OutputFilePath(AContext, AFileName), TTextEncoding::Ascii);
}

} // namespace

void CopyResFiles(const TRenderContext& AContext)
{
    // Blank entries are skipped. A copy that throws stops the loop, and files already copied
    // remain.
    for (const QString& file : AContext.Options.ResFiles)
        if (!file.trimmed().isEmpty())
            copyResFile(AContext, file);
}
