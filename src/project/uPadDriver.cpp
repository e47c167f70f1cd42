/*
 * Loads a panel model's profile INI, named through the system settings' "EqDrivers" entry, and
 * answers questions about the model from it: document size per orientation, allowed orientations,
 * interfaces, CPU type, flash size and download text. SetPadType must run before SetOrient, since
 * the sizes are read from the profile it loads; the constructor keeps that order. Some answers
 * also consult system settings lists, which each object reads once and caches. The download text
 * also reads the open project's companion INI and the user settings.
 */
#include "project/uPadDriver.h"

#include "project/uDM.h"
#include "project/uFormat.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

namespace {

const QString SystemSection = QStringLiteral("System");
const QString ResourcesSection = QStringLiteral("Resources");
const QString EthernetSection = QStringLiteral("EthernetController");

TIniObject& systemIni() { return *Tdm().SystemIni(); }

// The project's companion INI, or null when no project has one.
TIniObject* projectIni()
{
    TProject* project = Tdm().Project();
    return project ? project->INI() : nullptr;
}

QStringList systemLines(const QString& section) { return IniListLines(systemIni(), section); }

bool listedIgnoringCase(const QString& section, const QString& name)
{
    return ContainsName(systemLines(section), name);
}

// The profile's comma-separated "Display" value; names are trimmed, and names OrientFromName does
// not know are dropped, so an empty value gives an empty set.
QSet<THMIOrient> orientationsOf(const QString& display)
{
    QSet<THMIOrient> result;
    const QStringList names = display.split(QLatin1Char(','));
    for (const QString& name : names) {
        const THMIOrient o = OrientFromName(name.trimmed(), hoNone);
        if (o != hoNone)
            result.insert(o);
    }
    return result;
}

} // namespace

TPadDriver::TPadDriver(const QString& APadType)
{
    SetPadType(APadType);
    SetOrient(hoPortrait);
}

TPadDriver::~TPadDriver() = default;

// The profile of a model: installation root + "bin\profiles\<name>.ini", found
// whatever the letter case of the folders and the file. A name that would
// lead out of the profiles folder names no profile (an empty one).
static QString profilePath(const QString& profileName)
{
    if (!Platform::IsPathComponent(profileName))
        return QString();
    return Platform::ResolveIgnoringCase(Tdm().RootDir() + Fmt(QStringLiteral("bin\\profiles\\%s.ini"), profileName));
}

void TPadDriver::SetPadType(const QString& dt)
{
    FPadType = dt;
    // A model without an "EqDrivers" entry uses its own name as the profile name.
    const QString profileName = systemIni().ReadString(QStringLiteral("EqDrivers"), dt, dt);
    // profilePath gives an empty path for a name that is not a single path component, so the
    // profile object is then built over an empty path.
    FDriverIni = std::make_unique<TIniObject>(profilePath(profileName));
    FOrientSet = orientationsOf(FDriverIni->ReadString(ResourcesSection, QStringLiteral("Display"), QString()));
    // The model counts when it is listed in that system section in any letter case.
    FSabrix = listedIgnoringCase(QStringLiteral("HavingSabrix8"), dt) ? 1 : 0;
    FDefaultDownloadInterface = DownloadInterfaceFromName(
        FDriverIni->ReadString(SystemSection, QStringLiteral("DownloadInterface"), QStringLiteral("ethernet")));
}

void TPadDriver::SetOrient(THMIOrient ho)
{
    FOrient = ho;
    const QString section = OrientName(ho);  // hoNone: empty section, so the defaults
    // Each orientation has its own profile section; missing keys give 240 by 320.
    FWidth = FDriverIni->ReadInteger(section, QStringLiteral("DocWidth"), 240);
    FHeight = FDriverIni->ReadInteger(section, QStringLiteral("DocHeight"), 320);
    FHiColor2 = FDriverIni->ReadBool(SystemSection, QStringLiteral("HiColor"), false);
}

QString TPadDriver::GetProtocols() const
{
    return FDriverIni->ReadString(ResourcesSection, QStringLiteral("Protocols"), QString());
}

QString TPadDriver::GetInterfaces() const
{
    return FDriverIni->ReadString(ResourcesSection, QStringLiteral("Interfaces"), QString());
}

bool TPadDriver::HasEthernet() const
{
    QStringList interfaces = GetInterfaces().split(QLatin1Char(','));
    for (QString& i : interfaces)
        i = i.trimmed();
    return ContainsName(interfaces, u"TCPIP");
}

const QStringList& TPadDriver::cachedSystemLines(QStringList& lines, bool& read, const QString& section)
{
    if (!read) {
        lines = systemLines(section);
        read = true;
    }
    return lines;
}

int TPadDriver::TotalDownloadInterfaces() const
{
    const QStringList& dual = cachedSystemLines(FDualInterface, FDualInterfaceRead, QStringLiteral("DualInterface"));
    // An exact, case-sensitive match, unlike ModelNameIsValid, which ignores case.
    return dual.contains(FPadType, Qt::CaseSensitive) ? 2 : 1;
}

int TPadDriver::bix() const { return FDriverIni->ReadInteger(SystemSection, QStringLiteral("BIX"), 0); }

bool TPadDriver::isEarlierGeneration() const
{
    const QStringList& models = cachedSystemLines(FEarlierGeneration, FEarlierGenerationRead, QStringLiteral("EarlierGeneration"));
    return models.contains(FPadType, Qt::CaseSensitive);
}

int TPadDriver::CPUType() const
{
    const int b = bix();
    // BIX 2 gives 4; BIX 0 gives 4 only for a model listed as earlier generation; everything else
    // gives 3, for example BIX 1.
    return b == 2 || (b == 0 && isEarlierGeneration()) ? 4 : 3;
}

int TPadDriver::ExternalFlashSizeMB() const
{
    switch (bix()) {
    case 2:
        // With BIX 2, a model name containing "-64" anywhere gives 64 MB, others 16; BIX 1 gives
        // 8; any other BIX gives 0.
        return FPadType.contains(QLatin1String("-64")) ? 64 : 16;
    case 1:
        return 8;
    default:
        return 0;
    }
}

bool TPadDriver::ModelNameIsValid() const
{
    return listedIgnoringCase(QStringLiteral("Drivers"), FPadType)
        || listedIgnoringCase(QStringLiteral("Drivers2"), FPadType);
}

// A project setting of section "EthernetController", defaulting to the user setting.
static QString ethernetSetting(const TIniObject& project, const QString& key)
{
    // The user setting serves only as the fallback, so a value in the project always wins.
    const QString userValue = Tdm().UserConfigIni()->ReadString(EthernetSection, key, QString());
    return project.ReadString(EthernetSection, key, userValue);
}

static QString ethernetText()
{
    const TIniObject* project = projectIni();
    if (!project)
        return QStringLiteral("Ethernet");
    return Fmt(QStringLiteral("Ethernet: [IP:%s], [MAC:%s]"), ethernetSetting(*project, QStringLiteral("IP")),
               ethernetSetting(*project, QStringLiteral("MAC")));
}

bool TPadDriver::usbSelected() const
{
    const TIniObject* project = projectIni();
    // USB is reported only for models with two download interfaces and an open project whose
    // DL_SEL is 1.
    return TotalDownloadInterfaces() > 1 && project
        && project->ReadInteger(EthernetSection, QStringLiteral("DL_SEL"), 0) == 1;
}

QString TPadDriver::Text() const
{
    switch (FDefaultDownloadInterface) {
    case diEthernet:
        // A model whose profile defaults to Ethernet may still show USB, chosen per project.
        return usbSelected() ? QStringLiteral("USB") : ethernetText();
    case diSerial:
        return Fmt(QStringLiteral("Serial: COM%d"),
                   Tdm().UserConfigIni()->ReadInteger(QStringLiteral("SerialController"), QStringLiteral("PORT"), 0));
    case diUSB:
        return QStringLiteral("USB");
    default:
        return QString();
    }
}

QStringList TPadDriver::ReadData(const QString& ASection) const { return FDriverIni->ReadSectionEx(ASection); }

QString TPadDriver::IniName() const { return FDriverIni->FileName(); }
