/*
 * Builds a render's context once, from the data module. The profile is read from the panel driver
 * and the system settings, and its name is checked before any folder is formed. The options merge
 * the system settings, the project's companion INI file and the user settings, the project's
 * values taking precedence. The vector options use the profile's model, so the profile must be
 * built first. The picture folders come from the module's program and cache folders.
 */
#include "render/uRenderContext.h"

#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uNameRules.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include <QDir>

namespace {

// The section name used by the download IP, Ethernet and MAC reads.
const QString Ethernet = QStringLiteral("EthernetController");

// The profile name becomes a folder of the installation and reaches the make
// files: one that leads elsewhere or that make cannot carry names no profile.
QString profileNameFault(const QString& AName)
{
    // Only a single path component goes on to the make check. Any other name gets the "leads out"
    // fault, and MakeNameFault is never asked about it.
    return Platform::IsPathComponent(AName) ? MakeNameFault(AName) : QStringLiteral("leads out of the profile folder");
}

TRenderProfile profileOf(const TDataModule& ADataModule)
{
    const TIniObject& system = *ADataModule.SystemIni();
    const TPadDriver& pad = *ADataModule.PadDriver();
    TRenderProfile p;
    p.Model = pad.PadType();
    // The profile name defaults to the model name when "EqDrivers" has no entry for the model.
    p.Name = system.ReadString(QStringLiteral("EqDrivers"), p.Model, p.Model);
    p.Fault = profileNameFault(p.Name);
    // The folder is resolved only for a name without a fault, so a faulty name never becomes a
    // path.
    if (p.Fault.isEmpty())
        p.Folder = Platform::IncludeTrailingSeparator(Platform::ResolveIgnoringCase(
            ADataModule.BinDir() + QStringLiteral("Profiles") + QDir::separator() + p.Name));
    // ModelNumber is keyed by the profile name, not by the model.
    p.ModelNumber = system.ReadString(QStringLiteral("ModelNumber"), p.Name, QString());
    p.Interfaces = pad.GetInterfaces();
    p.CPUType = pad.CPUType();
    p.ExternalFlashSizeMB = pad.ExternalFlashSizeMB();
    p.Orient = pad.Orient();
    p.Width = pad.Width();
    p.Height = pad.Height();
    p.Library = pad.ReadData(QStringLiteral("Library"));
    p.VelmarisH = pad.ReadData(QStringLiteral("Velmaris.h"));
    return p;
}

// A value of the project's companion INI file (none: no project or no such file), def by default.
QString projectValue(const TIniObject* AProjectIni, const QString& ASection, const QString& AKey, const QString& def)
{
    return AProjectIni ? AProjectIni->ReadString(ASection, AKey, def) : def;
}

void readNetwork(TRenderOptions& AOptions, const TIniObject* AProjectIni, const TIniObject& AUser)
{
    AOptions.IPAddress = ReadNetworkSetting(AProjectIni, &AUser, QStringLiteral("IP"));
    AOptions.NetMask = ReadNetworkSetting(AProjectIni, &AUser, QStringLiteral("MASK"));
    AOptions.Gateway = ReadNetworkSetting(AProjectIni, &AUser, QStringLiteral("GATEWAY"));
    AOptions.DHCP = ReadNetworkSetting(AProjectIni, &AUser, QStringLiteral("DHCP"), 0);
}

TRenderOptions optionsOf(const TDataModule& ADataModule)
{
    const TIniObject& system = *ADataModule.SystemIni();
    // Without a project there is no project INI, and every project value then falls back to its
    // default.
    const TIniObject* projectIni = ADataModule.Project() ? ADataModule.Project()->INI() : nullptr;
    TRenderOptions o;
    o.RootDir = ADataModule.RootDir();
    o.ModulesDir = ADataModule.ModulesDir();
    o.ResFiles = system.ReadSectionEx(QStringLiteral("RenderResFiles"));
    o.SerialPort = system.ReadInteger(QStringLiteral("SerialController"), QStringLiteral("PORT"), 0);
    // Only a value above 0 turns the checksum on; 0, negative or missing values leave it off.
    o.FirmwareChecksum = system.ReadInteger(QStringLiteral("HMI_Options"), QStringLiteral("HMI_FW_CHKSUM"), 0) > 0;
    o.DownloadIP = system.ReadString(Ethernet, QStringLiteral("DOWNLOAD_IP"), QString());
    o.EthernetAddress = system.ReadString(Ethernet, QStringLiteral("ETHERNET"), QString());
    // The system MAC is only the default: a project "CFG" / "MAC" replaces it.
    o.MacAddress = projectValue(projectIni, QStringLiteral("CFG"), QStringLiteral("MAC"),
                                system.ReadString(Ethernet, QStringLiteral("MAC"), QString()));
    // The network settings are read from the project INI, with the user settings as fallback; DHCP
    // defaults to 0.
    readNetwork(o, projectIni, *ADataModule.UserConfigIni());
    // The default passed is the struct's own initial value, "0".
    o.BackupParams = projectValue(projectIni, QStringLiteral("System"), QStringLiteral("BackupParams"), o.BackupParams);
    return o;
}

TRenderPictures picturesOf(const TDataModule& ADataModule)
{
    TRenderPictures p;
    p.BinDir = ADataModule.BinDir();
    p.CacheDir = ADataModule.CacheDir() + QStringLiteral("pictures");
    return p;
}


// ---- Vector shapes and panel fonts
TRenderVectorOptions vectorOptionsOf(const TDataModule& ADataModule, const QString& AModel)
{
    const TIniObject& system = *ADataModule.SystemIni();
    TRenderVectorOptions v;
    v.FontTable = ADataModule.FontTablePath();
    // Without a project, font scaling and language keep their struct defaults.
    if (const TProject* project = ADataModule.Project()) {
        v.FontScaling = project->bCfgFontScaling;
        v.Language = project->tCfgLanguageSupport;
    }
    // The list is matched against the model name, not the profile name.
    v.EbFontModel = IniListHas(system, QStringLiteral("ebFontModels"), AModel);
    v.FillPolygon = system.ReadInteger(QStringLiteral("Render"), QStringLiteral("FillPolygon"), 0) > 0;
    return v;
}
// ----

} // namespace

TRenderContext MakeRenderContext(const TDataModule& ADataModule, TFlexPanel* ADocument, IQV& AMacros)
{
    TRenderContext c;
    c.Project = ADataModule.Project();
    c.Document = ADocument;
    c.Profile = profileOf(ADataModule);
    c.Options = optionsOf(ADataModule);
    // This runs after Profile is set, because it reads c.Profile.Model.
    c.Vector = vectorOptionsOf(ADataModule, c.Profile.Model);
    c.OutputFolder = ADataModule.ProjectDir();
    // The context keeps a pointer to the caller's table, so the table must outlive the context.
    c.Macros = &AMacros;
    c.Pictures = picturesOf(ADataModule);
    return c;
}
