/*
 * Holds the open project: six item collections owned by the project, shown in a tree view, loaded
 * from the <Project> elements of an XML project file and written back as one text built in memory.
 * OpenProject parses the file and hands each section element to its collection. It then opens the
 * companion .hini, first migrating legacy .ini files in edit mode. Saving goes through
 * prepareSave, which needs setIsOpen(true), then builds the bytes with writeProject and replaces
 * files atomically. A suspicious project folder is warned about through the data module at most
 * once per two hours.
 */
#include "project/uProject.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uIOItem.h"
#include "project/uItemTreeView.h"
#include "project/uNameCompare.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"
#include "project/uProjectConfig.h"
#include "project/uUserDialogs.h"
#include "project/uWriter.h"
#include "project/uXML.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Section of the companion INI holding the network settings and the download-interface choice.
const QString EthernetSection = QStringLiteral("EthernetController");
// Two hours in milliseconds (2 × 3600 × 1000): the quiet time between two path warnings.
const qint64 PathWarningIntervalMs = 7200000;

const QString PathWarningText = QStringLiteral(
    "The current project path may contain invalid chars, and may cause compile error.\r"
    "Please copy the project to another folder to prevent problem.\r"
    "The suggested chars in project path can be A ~ Z, a ~ z, 0 ~ 9, _ chars.");

// Code points at or above 128 are refused before the narrowing to char, so a non-ASCII letter can
// never alias an allowed ASCII byte.
bool pathCharAllowed(QChar c)
{
    if (c.unicode() >= 128)
        return false;
    const char ch = char(c.unicode());
    // Both separators and ':' are allowed, so a full drive path such as C:\Work\hmi_1 passes.
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')
           || QByteArrayView(" \\/_-:.,;(){}[]").contains(ch);
}

// The information comment ends at the first "-->": a value may not hold one.
QString commentSafe(const QString& value)
{
    QString s = value;
    // "a-->b" becomes "a--&gt;b", so the comment stays open until its real terminator.
    return s.replace(QStringLiteral("-->"), QStringLiteral("--&gt;"));
}

// The file itself, or the same name in other letter case when only that exists.
QString existingFile(const QString& path) { return Platform::ResolveIgnoringCase(path); }

// A legacy ".ini" beside the ".hini" that replaced it is deleted; alone it is renamed.
void migrateLegacyIni(const QString& iniPath)
{
    // Resolving ignoring case finds a legacy PROJ.INI even when it is asked for as proj.ini.
    const QString ini = existingFile(iniPath);
    // Nothing to migrate when no legacy file exists, or when the name is a folder.
    if (!QFileInfo(ini).isFile())
        return;
    const QString hini = existingFile(QFileInfo(iniPath).path() + QLatin1Char('/')
                                      + QFileInfo(iniPath).completeBaseName() + QStringLiteral(".hini"));
    // An existing .hini is kept and the legacy file removed; otherwise the legacy file becomes the
    // .hini. Failures of remove or rename are not reported.
    if (QFileInfo::exists(hini))
        QFile::remove(ini);
    else
        QFile::rename(ini, hini);
}

// The data module's Clock, when set, supplies the milliseconds; otherwise the wall clock since the
// epoch is used.
qint64 clockNow(const TDataModule& dm)
{
    return dm.Clock ? dm.Clock() : QDateTime::currentMSecsSinceEpoch();
}
}

bool ProjectPathIsSuspicious(const QString& path)
{
    // An empty path is never suspicious: all_of over no characters is true.
    return !std::all_of(path.begin(), path.end(), pathCharAllowed);
}

// ---- creation ------------------------------------------------------------------

TProject::TProject(IItemTreeView* ATreeView)
    : FVersion(QStringLiteral("1.4")),
      FIOItems(std::make_unique<TIOCollection>()),
      FFileItems(std::make_unique<TFileCollection>()),
      FDeviceItems(std::make_unique<TDeviceCollection>()),
      FConnectionItems(std::make_unique<THMIConnectionCollection>()),
      FVirtualItems(std::make_unique<TVirtualCollection>()),
      FProgramItems(std::make_unique<TProgramCollection>())
{
    // Init builds the tree nodes and calls InitProjectConfigOptions, so a new project starts from
    // the default options.
    Init(ATreeView);
}

TProject::~TProject()
{
    Clear();
    // The INI is released explicitly after Clear; the connection collection goes with the member
    // destructors.
    FIni.reset();
}

void TProject::Init(IItemTreeView* ATreeView)
{
    FTreeView = ATreeView;
    TTreeViewScope scope(ATreeView);
    // Four top-level nodes in this order: files, programs, connections, tags; devices and virtual
    // tags are added under the tags node.
    for (THMIItem* top : {static_cast<THMIItem*>(FFileItems.get()), static_cast<THMIItem*>(FProgramItems.get()),
                          static_cast<THMIItem*>(FConnectionItems.get()), static_cast<THMIItem*>(FIOItems.get())})
        AddChild(top, top->ImageIndex());
    FIOItems->AddChild(FDeviceItems.get(), FDeviceItems->ImageIndex());
    FIOItems->AddChild(FVirtualItems.get(), FVirtualItems->ImageIndex());
    FIOItems->Expand(true);
    Refresh();
    Expand(true);
    InitProjectConfigOptions();
}

// The tags grouping, files, devices, virtual tags and programs. The connection
// collection stays: devices and later callers may still refer to it.
void TProject::Clear()
{
    FIOItems.reset();
    FFileItems.reset();
    FDeviceItems.reset();
    FVirtualItems.reset();
    FProgramItems.reset();
}

void TProject::NewFile(const QString& fname)
{
    // The INI is opened beside the chosen name (/work/demo.xml gives /work/demo.hini);
    // FIsNewProject makes the first save call InitProjectConfigOptions.
    FProjectFileName = fname;
    FIsNewProject = true;
    FIni = std::make_unique<TIniObject>(ProjectFileWithExt(QStringLiteral(".hini")));
}

QString TProject::ProjectFileWithExt(const QString& ext) const
{
    // Only the last suffix is cut, with its dot: "/p/a.b.xml" gives "/p/a.b" + ext, while "/p/a"
    // just gets ext appended.
    const QFileInfo fi(FProjectFileName);
    const QString base = fi.suffix().isEmpty() ? FProjectFileName
                                               : FProjectFileName.left(FProjectFileName.size() - fi.suffix().size() - 1);
    return base + ext;
}

QString TProject::ProjectDir() const
{
    return Platform::StoredFolder(FProjectFileName);
}

// ---- tree ----------------------------------------------------------------------

std::vector<THMIItem*> TProject::collections(std::initializer_list<THMIItem*> items)
{
    // Null collections, left by Clear, are skipped so the walkers below work on a partly released
    // project.
    std::vector<THMIItem*> present;
    for (THMIItem* i : items)
        if (i)
            present.push_back(i);
    return present;
}

void TProject::Refresh()
{
    for (THMIItem* c : collections({FFileItems.get(), FDeviceItems.get(), FConnectionItems.get(),
                                    FVirtualItems.get(), FProgramItems.get()}))
        c->Refresh();
}

void TProject::Expand(bool bRecursive)
{
    for (THMIItem* c : collections({FFileItems.get(), FDeviceItems.get(), FVirtualItems.get(),
                                    FConnectionItems.get(), FProgramItems.get()}))
        c->Expand(bRecursive);
    // The view repaints once, after all collections have expanded.
    if (FTreeView)
        FTreeView->repaint();
}

void TProject::Foreach(const TForeachFunc& f)
{
    // FIOItems is not in the list; devices and virtual tags are walked as their own collections.
    for (THMIItem* c : collections({FFileItems.get(), FProgramItems.get(), FConnectionItems.get(),
                                    FDeviceItems.get(), FVirtualItems.get()}))
        c->Foreach(f);
}

TTreeNode* TProject::AddChild(THMIItem* AItem, int ImageID)
{
    // Without a tree view no node is made and the item keeps its previous FTreeNode.
    if (!FTreeView)
        return nullptr;
    // The parent passed is null, so each node added here is a root node of the view.
    AItem->FTreeNode = FTreeView->addChild(nullptr, AItem->Text(), AItem, ImageID);
    return AItem->FTreeNode;
}

THMIItem* TProject::GetFocusData() const
{
    // Null when there is no view or no current node.
    return FTreeView && CurrentTreeNode ? FTreeView->data(CurrentTreeNode) : nullptr;
}

void TProject::DblClick()
{
    // The project itself may be the focused data; double-clicking it does nothing.
    if (THMIItem* item = GetFocusData(); item && item != this)
        item->DblClick();
}

// ---- lookups -------------------------------------------------------------------

void TProject::GetVarList(TItemList& ss)
{
    Foreach([&ss](THMIItem* item) {
        // Only IO items are collected, keyed by IOName, in the order Foreach visits them.
        if (auto* io = dynamic_cast<TIOItem*>(item))
            ss.emplace_back(io->IOName, io);
    });
}

void TProject::GetHandleList(TItemList& ss)
{
    // Connections come first, then one "<name>_handle" entry per QGX gateway device: a gateway
    // named GW1 gives "GW1_handle".
    for (const auto& c : FConnectionItems->Items())
        ss.emplace_back(static_cast<THMIConnectionItem*>(c.get())->Name(), c.get());
    for (const auto& d : FDeviceItems->Items()) {
        auto* device = static_cast<THMIDeviceItem*>(d.get());
        if (device->IsQGXGateway())
            ss.emplace_back(Fmt(QStringLiteral("%s_handle"), device->Name_C()), device);
    }
}

THMIDeviceItem* TProject::FindDeviceByIOItem(const TIOItem* iot) const
{
    for (const auto& d : FDeviceItems->Items()) {
        auto* device = static_cast<THMIDeviceItem*>(d.get());
        // A device without an IO list is skipped; the first device holding the item is returned.
        if (device->IOItems() && device->IOItems()->IndexOf(iot) >= 0)
            return device;
    }
    return nullptr;
}

THMIConnectionItem* TProject::ConnectionItem(int index) const
{
    // Out-of-range indexes, negative ones included, give null instead of reaching the collection.
    return index >= 0 && index < FConnectionItems->Count() ? FConnectionItems->ConnectionItem(index) : nullptr;
}

TDownloadInterface TProject::CurrentDownloadInterface() const
{
    if (!TdmExists() || !Tdm().PadDriver())
        return diUnknown;
    const TPadDriver* pad = Tdm().PadDriver();
    // USB is chosen only when the driver offers more than one interface and the INI sets DL_SEL to
    // 1; a single-interface driver always gets its default.
    if (pad->TotalDownloadInterfaces() > 1 && FIni
        && FIni->ReadInteger(EthernetSection, QStringLiteral("DL_SEL"), 0) == 1)
        return diUSB;
    return pad->DefaultDownloadInterface();
}

// Rewrites exact VarName="old" attributes of every ladder program.
void TProject::ChangeVarNameInLadders(const QString& AOldName, const QString& ANewName)
{
    // Empty names, or names equal under SameName, leave every ladder file untouched.
    if (AOldName.isEmpty() || ANewName.isEmpty() || SameName(AOldName, ANewName))
        return;
    // Matching the whole quoted attribute keeps old "X1" from touching VarName="X10".
    const QString from = QStringLiteral("VarName=\"") + AOldName + QLatin1Char('"');
    const QString to = QStringLiteral("VarName=\"") + ANewName + QLatin1Char('"');
    for (const auto& p : FProgramItems->Items()) {
        // LadderName is relative to the project folder and stored with backslashes; a missing file
        // is skipped silently.
        const QString path =
            existingFile(ProjectDir() + Platform::ToNativePath(static_cast<TProgramItem*>(p.get())->LadderName));
        if (!QFileInfo(path).isFile())
            continue;
        // A path leading out of the project folder throws before this file is read, but ladders
        // rewritten in earlier iterations stay rewritten.
        Platform::CheckInsideFolder(path, ProjectDir());
        QString text = Platform::ReadTextFile(path);
        // Each file found is rewritten as UTF-8 with byte-order mark, even when nothing matched.
        Platform::WriteFileAtomic(path, Platform::Utf8WithBom(text.replace(from, to)));
    }
}

// ---- reading -------------------------------------------------------------------

void TProject::OpenProject(const QString& fProjectName, TOpenMode mode)
{
    // The previous INI is dropped first; a missing file returns with no INI and leaves the old
    // file name and collections in place.
    FIni.reset();
    if (!QFileInfo::exists(fProjectName))
        return;
    FProjectFileName = fProjectName;
    // projectElements throws before any LoadData runs, so a refused file loads nothing, though
    // FProjectFileName already names it.
    const std::vector<TXMLNode> projects = projectElements(fProjectName);
    for (const TXMLNode& project : projects)
        LoadData(project);
    // Legacy files are migrated only in edit mode, and before the .hini is opened, so a renamed
    // .ini is what gets read.
    if (mode == omEdit) {
        migrateLegacyIni(ProjectFileWithExt(QStringLiteral(".ini")));
        migrateLegacyIni(ProjectDir() + QStringLiteral("eth_cfg.ini"));
    }
    FIni = std::make_unique<TIniObject>(existingFile(ProjectFileWithExt(QStringLiteral(".hini"))));
    if (mode == omEdit)
        importLegacyNetworkSettings();
}

// The <Project> elements under the document element of a project file. A file
// that does not parse, cannot be read, or holds no project (a ladder program,
// a settings file) is refused before anything is loaded from it.
std::vector<TXMLNode> TProject::projectElements(const QString& fileName)
{
    const QString failure = Fmt(QStringLiteral("open project error!\n\n[%s]"), fileName);
    TXML xml;
    TXMLNode root;
    try {
        root = xml.load(fileName);
    } catch (const EFileError& e) {
        throw Exception(failure + QStringLiteral("\n\n") + e.Message());
    }
    // A parse that fails without throwing is reported with the parser's own message.
    if (!root.Ok())
        throw Exception(failure + QStringLiteral("\n\n") + xml.errorMessage());
    std::vector<TXMLNode> projects;
    // Only direct children of the document element count; several <Project> elements are all
    // loaded, in file order.
    for (int i = 0; i < root.Count(); ++i)
        if (const TXMLNode child = root.child(i); child.is(QStringLiteral("Project")))
            projects.push_back(child);
    if (projects.empty())
        throw Exception(failure + QStringLiteral("\n\nThe file holds no <Project> element: it is not a project file."));
    return projects;
}

QString ReadNetworkSetting(const TIniObject* AProject, const TIniObject* AUser, const QString& AKey)
{
    const QString user = AUser ? AUser->ReadString(EthernetSection, AKey, QString()) : QString();
    // The user value is the default of the project read, so the project's value wins when present.
    return AProject ? AProject->ReadString(EthernetSection, AKey, user) : user;
}

int ReadNetworkSetting(const TIniObject* AProject, const TIniObject* AUser, const QString& AKey, int ADefault)
{
    const int user = AUser ? AUser->ReadInteger(EthernetSection, AKey, ADefault) : ADefault;
    // Example: a project INI without DHCP, a user DHCP of 0 and a default of 1 give 0.
    return AProject ? AProject->ReadInteger(EthernetSection, AKey, user) : user;
}

void WriteNetworkSettings(TIniObject& ATarget, const TIniObject* ASource, const TIniObject* AUser)
{
    for (const char* key : {"MAC", "IP", "MASK", "GATEWAY"}) {
        const QString k = QLatin1String(key);
        ATarget.WriteString(EthernetSection, k, ReadNetworkSetting(ASource, AUser, k));
    }
    const QString dhcp = QStringLiteral("DHCP");
    ATarget.WriteInteger(EthernetSection, dhcp, ReadNetworkSetting(ASource, AUser, dhcp, 1));
    const QString dlSel = QStringLiteral("DL_Sel");
    // DL_Sel gets no user fallback: it comes from the source or is 0.
    ATarget.WriteInteger(EthernetSection, dlSel, ReadNetworkSetting(ASource, nullptr, dlSel, 0));
}

// Copies the network settings of a legacy eth_cfg.hini into the companion INI.
void TProject::importLegacyNetworkSettings()
{
    const QString legacyPath = existingFile(ProjectDir() + QStringLiteral("eth_cfg.hini"));
    if (!QFileInfo(legacyPath).isFile())
        return;
    {
        // The legacy INI object is scoped so it is destroyed before its file is removed.
        const TIniObject legacy(legacyPath);
        // FIni is dereferenced: OpenProject creates it just before calling here.
        WriteNetworkSettings(*FIni, &legacy, TdmExists() ? Tdm().UserConfigIni() : nullptr);
    }
    QFile::remove(legacyPath);
}

void TProject::LoadData(const TXMLNode& FProjectNode)
{
    // Devices read the file's version while they load.
    FVersion = FProjectNode.attr(QStringLiteral("Version"));
    // Maps element names to collections; a child matching none of them is ignored.
    const std::pair<const char*, THMIItem*> sections[] = {
        {"Files", FFileItems.get()},     {"Devices", FDeviceItems.get()},   {"Connections", FConnectionItems.get()},
        {"Program", FProgramItems.get()}, {"Virtual", FVirtualItems.get()}};
    for (int i = 0; i < FProjectNode.Count(); ++i) {
        const TXMLNode child = FProjectNode.child(i);
        if (child.is(QStringLiteral("Driver"))) {
            FDriverName = child.attr(QStringLiteral("Name"));
            // A missing or unknown orientation falls back to portrait.
            FOrient = OrientFromName(child.attr(QStringLiteral("Orientation")), hoPortrait);
        } else if (child.is(QStringLiteral("Configuration"))) {
            ReadConfiguration(child);
        } else {
            for (const auto& [name, collection] : sections)
                if (child.is(QLatin1String(name)))
                    collection->LoadData(child);
        }
    }
    // After loading the project counts as version 1.4, so the next save writes that version
    // whatever the file held.
    FVersion = QStringLiteral("1.4");
}

// ---- writing -------------------------------------------------------------------

void TProject::SaveFile() { saveTo(FProjectFileName); }

void TProject::SaveFileBackup() { saveTo(ProjectFileWithExt(QStringLiteral(".hxpb"))); }

// A save writes only an open project; the first save of a new project resets
// the options; a suspicious folder is reported.
bool TProject::prepareSave()
{
    // An unopened project is not saved and no error is raised.
    if (!FIsOpen)
        return false;
    if (FIsNewProject) {
        InitProjectConfigOptions();
        FIsNewProject = false;
    }
    warnAboutProjectPath();
    return true;
}

void TProject::saveTo(const QString& fileName)
{
    if (prepareSave())
        Platform::WriteFileAtomic(fileName, fileBytes());
}

void TProject::SaveFileAndBackup()
{
    if (!prepareSave())
        return;
    const QByteArray bytes = fileBytes();
    const QString backup = ProjectFileWithExt(QStringLiteral(".hxpb"));
    Platform::WriteTarget(FProjectFileName);  // a refused project file leaves the backup alone too
    // The backup goes first, so a failure writing the project file still leaves a fresh backup.
    Platform::WriteFileAtomic(backup, bytes);
    Platform::WriteFileAtomic(FProjectFileName, bytes);
}

QByteArray TProject::fileBytes() const
{
    // The writer is scoped so it is committed and destroyed before the buffer's bytes are taken.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        THMIWriter w(&buffer);
        writeProject(w);
        w.Commit();
    }
    return buffer.data();
}

// Decoding the same bytes a save would write keeps this text identical to the saved file.
QString TProject::ProjectFileText() const { return Platform::DecodeText(fileBytes()); }

void TProject::writeProject(THMIWriter& w) const
{
    w.writeln(QStringLiteral("<?xml version=\"1.0\"?>"));
    w.writeln(QStringLiteral("<xml>"));
    w.writeln(QStringLiteral("<Project Version =\"%s\">"), XMLEscapeAttr(FVersion));
    w.Tab();
    w.writeln(QStringLiteral("<Driver Name=\"%s\" Orientation=\"%s\" />"), XMLEscapeAttr(FDriverName),
              OrientName(TdmExists() && Tdm().PadDriver() ? Tdm().PadDriver()->Orient() : FOrient));
    w.writeln();
    // Sections are written in a fixed order, each followed by a blank line; LoadData accepts them
    // in any order.
    for (const THMIItem* c : std::initializer_list<const THMIItem*>{FFileItems.get(), FProgramItems.get(),
                                                                    FConnectionItems.get(), FDeviceItems.get(),
                                                                    FVirtualItems.get()}) {
        c->WriteData(w);
        w.writeln();
    }
    WriteConfiguration(w);
    w.untab();
    w.writeln(QStringLiteral("</Project>"));
    w.writeln(QStringLiteral("</xml>"));
    w.writeln();
    // The information comment follows the closing </xml>.
    writeInformation(w);
}

// The closing comment: tool, folder, backup options and the machine.
void TProject::writeInformation(THMIWriter& w) const
{
    using ProjectConfig::BoolText;
    w.writeln(QStringLiteral("<!-- Information>"));
    w.Tab();
    w.writeln(QStringLiteral("Tool Name=\"%s\" "), commentSafe(TdmExists() ? Tdm().ApplicationTitle() : QString()));
    w.writeln(QStringLiteral("Project Path=\"%s\" "), commentSafe(ProjectDir()));
    // The backup folders are written only when backup is enabled.
    if (bCfgBackupEnable) {
        w.writeln(QStringLiteral("Backup Enable=\"%s\", IsCurrent=\"%s\""), BoolText(bCfgBackupEnable),
                  BoolText(bCfgBackupCurrent));
        w.writeln(QStringLiteral("Backup OutputDir=\"%s\""), commentSafe(sCfgBackupOutputDir));
        w.writeln(QStringLiteral("Backup InputDirs=\"%s\""), commentSafe(sCfgDirsToBackup));
    } else {
        w.writeln(QStringLiteral("Backup Enable=\"False\""));
    }
    w.writeln(QStringLiteral("OS Version=\"%s\" "), commentSafe(Platform::OSDescription()));
    w.writeln(QStringLiteral("CPU Model=\"%s\" "), commentSafe(Platform::CPUName()));
    w.untab();
    w.writeln(QStringLiteral("-->"));
}

// Shown at the first save of a suspicious folder and again after two hours.
void TProject::warnAboutProjectPath() const
{
    // No warning without a data module, or when the folder passes the character check.
    if (!TdmExists() || !ProjectPathIsSuspicious(ProjectDir()))
        return;
    TDataModule& dm = Tdm();
    const qint64 now = clockNow(dm);
    // A negative LastPathWarning means never warned; a last warning at 1,000 and now at 7,201,000
    // is exactly the interval and stays quiet.
    if (dm.LastPathWarning >= 0 && now - dm.LastPathWarning <= PathWarningIntervalMs)
        return;
    // The time is recorded before the dialog, so the interval counts from the moment the warning
    // was shown.
    dm.LastPathWarning = now;
    dm.Dialogs().warning(PathWarningText);
}
