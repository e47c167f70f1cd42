#include "render/uRenderCommon.h"

#include "project/uDM.h"
#include "project/uErrors.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uHMIItem.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uNameRules.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The name part of a stored file name (either separator).
QString namePart(const QString& AFileName)
{
    const qsizetype sep = std::max(AFileName.lastIndexOf(QLatin1Char('/')), AFileName.lastIndexOf(QLatin1Char('\\')));
    return AFileName.mid(sep + 1);
}

// The name without its last extension.
QString withoutExtension(const QString& AFileName)
{
    const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? AFileName : AFileName.left(dot);
}

} // namespace

QString ProfileName()
{
    const QString model = Tdm().PadType();
    const QString profile = Tdm().SystemIni()->ReadString(QStringLiteral("EqDrivers"), model, model);
    // The name becomes a folder of the installation and reaches the make
    // files: one that leads elsewhere or that make cannot carry names no profile.
    const QString fault = Platform::IsPathComponent(profile) ? MakeNameFault(profile) : QStringLiteral("leads out of the profile folder");
    if (!fault.isEmpty())
        throw Exception(QStringLiteral("The panel model \"%1\" has no profile in the installation: its profile name \"%2\" %3.")
                            .arg(model, profile, fault));
    return profile;
}

QString ProfileDir()
{
    const QString dir = Tdm().BinDir() + QStringLiteral("Profiles") + QDir::separator() + ProfileName();
    return Platform::IncludeTrailingSeparator(Platform::ResolveIgnoringCase(dir));
}

QString ReadProfileTemplate(const QString& AFileName)
{
    return Platform::ReadTextFile(Platform::ResolveIgnoringCase(ProfileDir() + Platform::ToNativePath(AFileName)));
}

QString ModelNumber() { return Tdm().SystemIni()->ReadString(QStringLiteral("ModelNumber"), ProfileName(), QString()); }

QString ProjectFilePath(const QString& AFileName) { return Tdm().ProjectDir() + Platform::ToNativePath(AFileName); }

QString ProjectSetting(const QString& ASection, const QString& AKey, const QString& def)
{
    const TIniObject* ini = Tdm().Project() ? Tdm().Project()->INI() : nullptr;
    return ini ? ini->ReadString(ASection, AKey, def) : def;
}

int ProjectSettingInt(const QString& ASection, const QString& AKey, int def)
{
    const TIniObject* ini = Tdm().Project() ? Tdm().Project()->INI() : nullptr;
    return ini ? ini->ReadInteger(ASection, AKey, def) : def;
}

QStringList TextLines(const QString& AText)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = AText.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString FrameDocumentName(const TProject& AProject)
{
    for (const auto& item : AProject.FileItems()->Items()) {
        const QString name = namePart(static_cast<const TFileItem*>(item.get())->FileName());
        if (HasExtension(name, ".hwd"))
            return name;
    }
    return QString();
}

QString TargetName(const TProject& AProject) { return withoutExtension(FrameDocumentName(AProject)); }

QString FrameDocumentPath(const TProject& AProject)
{
    const QString name = FrameDocumentName(AProject);
    return name.isEmpty() ? QString() : Platform::ResolveIgnoringCase(AProject.ProjectDir() + name);
}

std::vector<TFlexCustomScheme*> FrameList(const TFlexPanel& ADocument)
{
    std::vector<TFlexCustomScheme*> frames;
    const TFlexSchemes* schemes = ADocument.Schemes();
    for (int i = 0; schemes && i < schemes->Count(); ++i)
        if (auto* frame = dynamic_cast<TFlexCustomScheme*>(schemes->Control(i)))
            frames.push_back(frame);
    return frames;
}

QString FrameSourceFileName(const QString& AFrameName)
{
    const QString wanted = QLatin1Char('_') + AFrameName + QStringLiteral(".c");
    return QFileInfo(Platform::ResolveIgnoringCase(ProjectFilePath(wanted))).fileName();
}
