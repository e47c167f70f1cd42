// The data module: start-up, installation folders and files, settings.
// The project part of TDataModule lives in uDMProject.cpp.
#include "project/uDM.h"

#include "project/uErrors.h"
#include "project/uFormat.h"
#include "project/uIniObject.h"
#include "project/ULang.h"
#include "project/uNameCompare.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Points at the live module from the start of its constructor, so Tdm() works while the members
// are still being built; g_owner owns the same object.
TDataModule* g_current = nullptr;            // set while the module is being created
std::unique_ptr<TDataModule> g_owner;

const QString SystemSection = QStringLiteral("System");
const QString NewProjectSection = QStringLiteral("NewProject");
const QString DefaultLangFile = QStringLiteral("language\\English.lng");
const QString UserConfigName = QStringLiteral("UserConfig.ini");

QString resolved(const QString& path) { return Platform::ResolveIgnoringCase(path); }

bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

std::function<qint64()> monotonicClock()
{
    // The timer is shared, so every copy of the returned function counts milliseconds from the
    // same start.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

// $XDG_CONFIG_HOME/velmaris/UserConfig.ini (default ~/.config), created as a
// writable copy of the installation's file when missing.
// A user folder of the XDG layout: the variable when set, else the home folder's default.
QString userFolder(const char* AVariable, const QString& ADefault)
{
    // qEnvironmentVariable gives an empty string for an unset variable, so unset and empty both
    // fall back: with home "/home/u" and no XDG_CONFIG_HOME this is "/home/u/.config/velmaris".
    const QString base = qEnvironmentVariable(AVariable);
    return (base.isEmpty() ? QDir::homePath() + ADefault : base) + QStringLiteral("/velmaris");
}

QString perUserConfig(const QString& installedFile)
{
    const QString dir = userFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    const QString file = dir + QLatin1Char('/') + UserConfigName;
    // The copy is made only when the file is missing, so the user's later changes are kept; if the
    // copy fails, the path is still returned.
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(dir);
        if (QFile::copy(installedFile, file))
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return file;
}

// "Mmm dd yyyy" of the compiler as yyyy-MM-dd.
QString buildDate()
{
    // The compiler pads a one-digit day with a second space, which simplified() collapses so the
    // "MMM d yyyy" format can match; when parsing fails, the raw text is shown instead.
    const QString raw = QString::fromLatin1(__DATE__).simplified();
    const QDate date = QDate::fromString(raw, QStringLiteral("MMM d yyyy"));
    return date.isValid() ? date.toString(Qt::ISODate) : raw;
}

// "#RRGGBB" (or "RRGGBB") as 0xRRGGBB; def when malformed.
quint32 parseColour(const QString& text, quint32 def)
{
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    bool ok = false;
    const uint value = s.toUInt(&ok, 16);
    // The length check rejects short forms: "#00FF80" gives 0x00FF80, while "FFF" and "12345G"
    // give def.
    return ok && s.size() == 6 ? value : def;
}

// Text of a file read as lines, each ended by CR LF.
QString linesWithCrLf(const QString& text)
{
    // Splitting leaves an empty last element after a final line end, which is dropped: "a\nb\n"
    // gives "a\r\nb\r\n", and an empty text gives "".
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString result;
    for (const QString& line : lines)
        result += line + QStringLiteral("\r\n");
    return result;
}

} // namespace

// ---- creation -----------------------------------------------------------------

TDataModule::TDataModule(const QString& binDir)
{
    // The order matters: the folders must exist before openSettings builds its paths, the ladder
    // INI needs FFBDir, the pad driver reads FSystemIni, and readUserSettings needs
    // FUserConfigIni.
    g_current = this;  // the profile created below reads the settings through Tdm()
    Clock = monotonicClock();
    FBatchDialogs = std::make_unique<TBatchDialogs>();
    FEnvPath = qEnvironmentVariable("PATH");
    initFolders(binDir);
    openSettings();
    FLadderIni = std::make_unique<TIniObject>(resolved(FFBDir + QStringLiteral("Category.ini")));
    FProjectFiles.clear();
    FPadDriver = std::make_unique<TPadDriver>(
        FSystemIni->ReadString(QStringLiteral("HMI"), QStringLiteral("Driver"), QStringLiteral("default")));
    readUserSettings();
}

TDataModule::~TDataModule()
{
    FProject.reset();  // the project may still ask the data module while it goes
    // Another module may have been created since this one, so the pointer is cleared only when it
    // still refers to this module.
    if (g_current == this)
        g_current = nullptr;
}

void TDataModule::initFolders(const QString& binDir)
{
    // For "/opt/app/bin", FBinDir is "/opt/app/bin/", FRootDir is "/opt/app/", and FFBDir is
    // "/opt/app/bin/FunctionBlock/".
    const QString bin = QDir::cleanPath(QDir(binDir).absolutePath());
    FBinDir = Platform::IncludeTrailingSeparator(QDir::toNativeSeparators(bin));
    QDir parent(bin);
    parent.cdUp();
    FRootDir = Platform::IncludeTrailingSeparator(QDir::toNativeSeparators(parent.absolutePath()));
    FFBDir = FBinDir + QStringLiteral("FunctionBlock") + QDir::separator();
    FModulesDir = FBinDir + QStringLiteral("Modules") + QDir::separator();
    FCacheDir = Platform::IncludeTrailingSeparator(
        QDir::toNativeSeparators(userFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"))));
}

void TDataModule::openSettings()
{
    FSystemIni = std::make_unique<TIniObject>(resolved(FBinDir + QStringLiteral("velmaris.ini")));
    const QString installed = resolved(FBinDir + UserConfigName);
    // A writable bin folder means its UserConfig.ini is used in place; otherwise the per-user copy
    // is used.
    const bool binWritable = QFileInfo(FBinDir).isWritable();
    FUserConfigIni = std::make_unique<TIniObject>(binWritable ? installed : perUserConfig(installed));

    const int softPLC = FSystemIni->ReadInteger(QStringLiteral("HMI"), QStringLiteral("ENABLE_SOFTPLC"), 0);
    const int expressC = FSystemIni->ReadInteger(QStringLiteral("HMI"), QStringLiteral("ENABLE_EXPRESS_C"), 0);
    // A value of 0, or a missing key, switches a feature on. Because a nonzero ENABLE_SOFTPLC
    // forces C on, and a zero one leaves Soft PLC on, at least one of the two is always enabled.
    FEnableSoftPLC = softPLC == 0;
    FEnableExpressC = expressC == 0 || softPLC != 0;  // with both switched off, C stays on
}

void TDataModule::readUserSettings()
{
    // Missing keys give ProgrammingType 1 and both flags false.
    FProgrammingType = FUserConfigIni->ReadInteger(SystemSection, QStringLiteral("ProgrammingType"), 1);
    FShowDiscontinuedModels = FUserConfigIni->ReadBool(SystemSection, QStringLiteral("ShowDiscontinuedModels"), false);
    FAutoUSBMode = FUserConfigIni->ReadBool(SystemSection, QStringLiteral("AutoUSBMode"), false);
}

QStringList IniListLines(const TIniObject& ini, const QString& section)
{
    QStringList result;
    const QStringList lines = ini.ReadSectionEx(section);
    for (const QString& line : lines) {
        const QString s = line.trimmed();
        if (!s.isEmpty())
            result << s;
    }
    return result;
}

bool TDataModule::ProjectIsOpen() const { return FProject && FProject->IsOpen(); }

bool IniListHas(const TIniObject& ini, const QString& section, const QString& name)
{
    const QStringList lines = IniListLines(ini, section);
    // Lines are trimmed but name is not, so a name with surrounding spaces never matches.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& l) { return l.compare(name, Qt::CaseInsensitive) == 0; });
}

QString TDataModule::FontTablePath() const
{
    return Platform::ResolveIgnoringCase(FBinDir + QStringLiteral("Fonts") + QDir::separator() + QStringLiteral("Fonts.ini"));
}

// ---- the one instance -----------------------------------------------------------

TDataModule& Tdm()
{
    // Throws after DestroyTdm or before the first CreateTdm.
    if (!g_current)
        throw Exception(QStringLiteral("The data module has not been created."));
    return *g_current;
}

bool TdmExists() { return g_current != nullptr; }

TDataModule& CreateTdm(const QString& binDir)
{
    // The old module is destroyed first. If the new constructor throws, g_current would still
    // point at the half-built object, so it is cleared before the exception is passed on.
    DestroyTdm();
    try {
        g_owner = std::make_unique<TDataModule>(binDir);
    } catch (...) {
        g_current = nullptr;
        throw;
    }
    return *g_owner;
}

void DestroyTdm()
{
    // Resetting g_owner runs the destructor, which clears g_current only when it points at that
    // module; the explicit clear covers the other cases.
    g_owner.reset();
    g_current = nullptr;
}

// ---- settings -------------------------------------------------------------------

int TDataModule::DocWidth() const { return FPadDriver->Width(); }
int TDataModule::DocHeight() const { return FPadDriver->Height(); }
QString TDataModule::PadType() const { return FPadDriver->PadType(); }

QString TDataModule::Location() const
{
    const QString value = FUserConfigIni->ReadString(NewProjectSection, QStringLiteral("Location"), QString());
    // A missing or empty setting gives "<root>Projects", e.g. "/opt/app/Projects".
    return value.isEmpty() ? FRootDir + QStringLiteral("Projects") : value;
}

void TDataModule::setLocation(const QString& value)
{
    FUserConfigIni->WriteString(NewProjectSection, QStringLiteral("Location"), value);
}

void TDataModule::setProgrammingType(int value)
{
    // Writes only on a change; the other setters write every time.
    if (value == FProgrammingType)
        return;
    FProgrammingType = value;
    FUserConfigIni->WriteInteger(SystemSection, QStringLiteral("ProgrammingType"), value);
}

void TDataModule::setAutoUSBMode(bool value)
{
    FAutoUSBMode = value;
    FUserConfigIni->WriteBool(SystemSection, QStringLiteral("AutoUSBMode"), value);
}

void TDataModule::setShowDiscontinuedModels(bool value)
{
    FShowDiscontinuedModels = value;
    FUserConfigIni->WriteBool(SystemSection, QStringLiteral("ShowDiscontinuedModels"), value);
}

QString TDataModule::Controller() const
{
    // Without a project, the Ethernet controller is chosen.
    const bool serial = FProject && FProject->CurrentDownloadInterface() == diSerial;
    return serial ? QStringLiteral("SerialController") : QStringLiteral("EthernetController");
}

QString TDataModule::ApplicationTitle() const
{
    // The version text comes from a macro that must be defined when the program is built.
    return QStringLiteral("Velmaris STD ") + QStringLiteral(VELMARIS_VERSION) + QStringLiteral(" (") + buildDate()
        + QLatin1Char(')');
}

// ---- panel models -----------------------------------------------------------------

void TDataModule::SetPadType(const QString& dt, THMIOrient ho)
{
    // The type is set before the orientation, and status fields 0 and 1 then show the driver's
    // resulting type and text.
    FPadDriver->SetPadType(dt);
    FPadDriver->SetOrient(ho);
    Dialogs().statusText(0, FPadDriver->PadType());
    Dialogs().statusText(1, FPadDriver->Text());
}

void TDataModule::GetModels(QStringList& ss, int ASeries, const QString& AKeepModel) const
{
    // A nonzero ASeries selects one prefix and zero the other.
    const QString prefix = ASeries != 0 ? QStringLiteral("ZNV") : QStringLiteral("ZNT");
    QStringList candidates = IniListLines(*FSystemIni, QStringLiteral("Drivers"));
    const QStringList discontinued = IniListLines(*FSystemIni, QStringLiteral("Drivers2"));
    // Models from Drivers2 join the list only when discontinued models are shown, or when one
    // matches AKeepModel, so the caller's current model stays listed.
    for (const QString& model : discontinued)
        if (FShowDiscontinuedModels || SameName(model, AKeepModel))
            candidates << model;
    ss.clear();
    for (const QString& model : std::as_const(candidates))
        if (NameStartsWith(model, prefix) && !ContainsName(ss, model))
            ss << model;
}

// ---- module catalogue ---------------------------------------------------------------

static std::unique_ptr<TIniObject> openIni(const QString& path)
{
    const QString file = resolved(path);
    // A missing file gives null rather than an empty INI, and every caller checks for it.
    return fileExists(file) ? std::make_unique<TIniObject>(file) : nullptr;
}

void TDataModule::GetDeviceSeriesList(QStringList& ss, const QString& sProtocol) const
{
    ss.clear();
    // With no catalogue, the list stays empty.
    const auto catalogue = openIni(FModulesDir + QStringLiteral("Modules.ini"));
    if (!catalogue)
        return;
    const QStringList series = IniListLines(*catalogue, QStringLiteral("Category"));
    for (const QString& s : series)
        if (SameName(catalogue->ReadString(s, QStringLiteral("Protocol"), QString()), sProtocol))
            ss << s;
}

QString DeviceSeriesProtocol(const QString& AModulesDir, const QString& ACategory)
{
    const auto catalogue = openIni(AModulesDir + QStringLiteral("Modules.ini"));
    return catalogue ? catalogue->ReadString(ACategory, QStringLiteral("Protocol"), QString()) : QString();
}

std::unique_ptr<TIniObject> OpenDeviceSeriesIni(const QString& AModulesDir, const QString& ACategory)
{
    // Blank names, and names that Platform::IsPathComponent rejects, give null before any path is
    // built. The series file itself is "<series>\<series>.ini", resolved ignoring case.
    if (ACategory.trimmed().isEmpty() || !Platform::IsPathComponent(ACategory))
        return nullptr;
    return openIni(AModulesDir + Fmt(QStringLiteral("%s\\%s.ini"), ACategory, ACategory));
}

QString TDataModule::GetDeviceSeriesProtocol(const QString& ACategory) const
{
    return DeviceSeriesProtocol(FModulesDir, ACategory);
}

std::unique_ptr<TIniObject> TDataModule::CreateDeviceSeriesIni(const QString& ACategory) const
{
    return OpenDeviceSeriesIni(FModulesDir, ACategory);
}

void TDataModule::GetAioTypeCodes(const QString& sDeviceSeries, const QString& sModelName, QStringList& ss) const
{
    ss.clear();
    if (!Platform::IsPathComponent(sDeviceSeries) || sModelName.isEmpty())
        return;
    const auto codes = openIni(FModulesDir + sDeviceSeries + QStringLiteral("\\aio_type_code.ini"));
    if (!codes)
        return;
    // EqSettings may map a model to another section; a model with no entry uses its own name as
    // the section.
    const QString section = codes->ReadString(QStringLiteral("EqSettings"), sModelName, sModelName);
    ss = IniListLines(*codes, section);
}

// ---- function blocks ------------------------------------------------------------------

std::unique_ptr<TIniObject> TDataModule::CreateFBINI(const QString& ACategory, const QString& fname) const
{
    (void)fname;  // the category's INI is named after the category
    // fname plays no part in the path.
    return std::make_unique<TIniObject>(resolved(FFBDir + Fmt(QStringLiteral("%s\\%s.ini"), ACategory, ACategory)));
}

QString TDataModule::LoadFunction(const QString& category, const QString& fname, const QString& sect) const
{
    // A missing "<category>\<fname>\<sect>.hsf" shows a warning with the path and gives an empty
    // text.
    const QString path = resolved(FFBDir + Fmt(QStringLiteral("%s\\%s\\%s.hsf"), category, fname, sect));
    if (!fileExists(path)) {
        Dialogs().warning(LangStr(QStringLiteral("Misc.MsgFBNotFound")) + path);
        return QString();
    }
    return linesWithCrLf(Platform::ReadTextFile(path));
}

// ---- language file and syntax colours ---------------------------------------------------

QString TDataModule::getLangFile() const
{
    // The setting holds a path relative to the bin folder with backslashes; a blank value falls
    // back to the English file.
    QString stored = FUserConfigIni->ReadString(SystemSection, QStringLiteral("LangFile"), DefaultLangFile);
    if (stored.trimmed().isEmpty())
        stored = DefaultLangFile;
    return resolved(FBinDir + stored);
}

void TDataModule::setLangFile(const QString& fname)
{
    const QString native = Platform::ToNativePath(fname);
    // An absolute path becomes relative to the bin folder, e.g. "/opt/app/bin/language/French.lng"
    // is stored as "language\French.lng". The setting is written only when it differs.
    const QString relative = QDir::isAbsolutePath(native) ? QDir(FBinDir).relativeFilePath(native) : native;
    QString stored = QDir::fromNativeSeparators(relative);
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString current = FUserConfigIni->ReadString(SystemSection, QStringLiteral("LangFile"), DefaultLangFile);
    if (stored != current)
        FUserConfigIni->WriteString(SystemSection, QStringLiteral("LangFile"), stored);
}

QList<TDataModule::TSyntaxColour> TDataModule::LoadHighlighters() const
{
    // A missing or malformed value keeps TSyntaxColour's default: black on white, neither bold nor
    // italic.
    static const QStringList elements = {QStringLiteral("Comment"), QStringLiteral("Identifier"),
                                         QStringLiteral("Keyword"), QStringLiteral("Number"),
                                         QStringLiteral("Space"), QStringLiteral("String"),
                                         QStringLiteral("Symbol")};
    const TIniObject ini(resolved(FBinDir + QStringLiteral("Conf") + QDir::separator() + QStringLiteral("GlobalSyntax.ini")));
    QList<TSyntaxColour> result;
    for (const QString& name : elements) {
        TSyntaxColour c;
        c.name = name;
        c.foreground = parseColour(ini.ReadString(name, QStringLiteral("Foreground"), QString()), c.foreground);
        c.background = parseColour(ini.ReadString(name, QStringLiteral("Background"), QString()), c.background);
        c.bold = ini.ReadBool(name, QStringLiteral("Bold"), c.bold);
        c.italic = ini.ReadBool(name, QStringLiteral("Italic"), c.italic);
        result << c;
    }
    return result;
}

// ---- platform hooks ---------------------------------------------------------------------

IUserDialogs& TDataModule::Dialogs() const { return FDialogs ? *FDialogs : *FBatchDialogs; }

// The pointer is not owned; passing null makes Dialogs() fall back to the batch answers.
void TDataModule::setDialogs(IUserDialogs* dialogs) { FDialogs = dialogs; }
