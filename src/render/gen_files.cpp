#include "render/gen_files.h"

#include "project/uDM.h"
#include "project/uFStrings.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "render/uRenderCommon.h"

namespace {

bool firmwareChecksum()
{
    return Tdm().SystemIni()->ReadInteger(QStringLiteral("HMI_Options"), QStringLiteral("HMI_FW_CHKSUM"), 0) > 0;
}

// The defines the makefile starts with.
QStringList makefileHead()
{
    const QString ldVer = Tdm().Project()->HMI_LD_VER > 0 ? QStringLiteral("LAD_MODS_VER_1")
                                                          : QStringLiteral("LAD_MODS_VER_0");
    QString model = ProfileName();
    model.replace(QLatin1Char('-'), QLatin1Char('_'));
    return {QStringLiteral("GRFT=GRLIB_ADD_WIDE_FONT_SUPPORT"), QStringLiteral("LD_VER_DEF=") + ldVer,
            QStringLiteral("MDL_NUM_DEF=") + model + QLatin1Char('=') + ModelNumber()};
}

// Every line that calls the image wrapper becomes the one wrapper line of the build.
void rewriteZapwrap(QStringList& lines)
{
    const QString wrapper = firmwareChecksum() ? QStringLiteral("\t@zapwrap.exe ${@:.axf=.bin} ${@:.axf=.bix} 1")
                                               : QStringLiteral("\t@zapwrap.exe ${@:.axf=.bin} ${@:.axf=.bix} 0");
    for (QString& line : lines)
        if (line.toLower().contains(QLatin1String("zapwrap.exe")))
            line = wrapper;
}

void copyResFile(const QString& AFileName)
{
    QStringList lines = TextLines(ReadProfileTemplate(AFileName));
    if (SamePath(AFileName, u"makefile"))
        lines = makefileHead() + lines;
    rewriteZapwrap(lines);
    TFStrings out;
    out.AddStrings(lines);
    out.SaveToFile(ProjectFilePath(AFileName), TTextEncoding::Ascii);
}

} // namespace

void CopyResFiles()
{
    const QStringList files = Tdm().SystemIni()->ReadSectionEx(QStringLiteral("RenderResFiles"));
    for (const QString& file : files)
        if (!file.trimmed().isEmpty())
            copyResFile(file);
}
