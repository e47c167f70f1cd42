/*
 * Loads, saves and shows a project's I/O devices, each owning a TIOCollection of tags and bound to
 * a connection. LoadData reads a Device node, builds its tags, then runs a fixed chain of repairs:
 * it adds missing control registers, makes ERROR a variable, marks switch registers constant in
 * version 1.3 projects, moves legacy TYPECODE_AI/AO registers into the channel tags, and zeroes
 * addresses unless the series is user-defined. WriteData writes a device back only when its
 * connection is TCP/IP or UART. Free functions find devices through the data module's current
 * project, and check or rename device names, carrying the new C name to tags and handles.
 */
#include "project/uDevice.h"

#include "project/uConnection.h"
#include "project/uConsts.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uIOItem.h"
#include "project/uItemTreeView.h"
#include "project/ULang.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "project/uWriter.h"
#include "project/uXML.h"

namespace {

// Series whose tags keep their own Modbus addresses on load; QStringList::contains compares them
// with exact case.
const QStringList UserDefinedSeries = {QStringLiteral("User_Define(MTCPM)"), QStringLiteral("User_Define(MRTUM)"),
                                       QStringLiteral("User_Define(MASCM)")};

// Registers whose polling switches and triggers are constants by default.
bool IsSwitchRegister(const QString& AShortName)
{
    static const QStringList names = {QStringLiteral("ENABLE_DO"), QStringLiteral("ENABLE_AI"),
                                      QStringLiteral("ENABLE_AO"), QStringLiteral("R_ACTION"),
                                      QStringLiteral("W_ACTION"), QStringLiteral("ENABLE_DEVICE")};
    // ENABLE_DI is matched as a substring, so any name containing it counts; the other names go
    // through ContainsName.
    return AShortName.contains(QLatin1String("ENABLE_DI")) || ContainsName(names, AShortName);
}

QString LegacySeries(const QString& series)
{
    // Series names from older project files map to the user-defined series; any other name passes
    // through unchanged.
    if (series == QLatin1String("ModbusTCP"))
        return QStringLiteral("User_Define(MTCPM)");
    if (series == QLatin1String("ModbusRTU"))
        return QStringLiteral("User_Define(MRTUM)");
    return series;
}

// Every tag of a tag collection, folders included.
template <typename F>
void ForeachTag(TIOCollection* tags, F f)
{
    // Foreach visits folders and tags alike; only items that are TIOItem reach f.
    tags->Foreach([&f](THMIItem* item) {
        if (auto* t = dynamic_cast<TIOItem*>(item))
            f(t);
    });
}

TIOItem* FindTag(TIOCollection* tags, const std::function<bool(const TIOItem*)>& pred)
{
    TIOItem* found = nullptr;
    // Keeps the first match in visiting order; the walk still covers the remaining tags, but pred
    // is no longer called for them.
    ForeachTag(tags, [&](TIOItem* t) {
        if (!found && pred(t))
            found = t;
    });
    return found;
}

// ---- control-tag completion -----------------------------------------------------

// The control registers a device always has, in the order they are appended;
// channelPrefix names the channel group that calls for the register ("" = always).
struct TControlRegister {
    const char* shortName;
    const char* channelPrefix;
};
// A row with an empty prefix is always wanted; the others only when the device has a channel of
// that group.
const TControlRegister ControlRegisters[] = {
    {"ENABLE_DI", "DI"}, {"ENABLE_DO", "DO"}, {"ENABLE_AI", "AI"}, {"ENABLE_AO", "AO"},
    {"ENABLE_DEVICE", ""}, {"ERROR", ""},
};

void CompleteControlTags(THMIDeviceItem& device)
{
    QStringList present;  // channel prefixes and register names found
    // Each tag adds either its channel prefix (a tag "DI3" adds "DI") or its upper-cased short
    // name.
    ForeachTag(device.IOItems(), [&present](TIOItem* t) {
        for (const char* prefix : {"DI", "DO", "AI", "AO"})
            if (t->ShortName.startsWith(QLatin1String(prefix))) {
                present << QLatin1String(prefix);
                return;
            }
        present << t->ShortName.toUpper();
    });
    for (const TControlRegister& r : ControlRegisters) {
        const QString name = QLatin1String(r.shortName);
        // Example: tags "DI0" and "ERROR" give present {"DI","ERROR"}; ENABLE_DI and ENABLE_DEVICE
        // are appended, ENABLE_DO/AI/AO are skipped for lack of channels, and ERROR already
        // exists.
        const bool wanted = !*r.channelPrefix || present.contains(QLatin1String(r.channelPrefix));
        if (!wanted || present.contains(name))
            continue;
        // The new tag's IOName joins device and register names, so device "Pump1" gets
        // "Pump1_ENABLE_DEVICE"; address, constant, force-write and gain code are all 0.
        const bool isError = name == QLatin1String("ERROR");
        // ERROR starts at 1 (no answer yet) and is a variable: the polling
        // code writes the device's state into it.
        device.AddIO(0, ioVirtual, name, device.DeviceName() + QLatin1Char('_') + name, QString(), isError ? 1 : 0,
                     0, 0, 0);
    }
}

// An ERROR register stored as a constant cannot take the state the polling
// code writes (the firmware would not compile); it becomes a variable.
void MakeErrorRegisterVariable(THMIDeviceItem& device)
{
    // Matched ignoring case, so a register spelled "error" also becomes a variable.
    ForeachTag(device.IOItems(), [](TIOItem* t) {
        if (SameName(t->ShortName, QLatin1String("ERROR")))
            t->ConstDefine = 0;
    });
}

void MarkSwitchRegistersConstant(THMIDeviceItem& device)
{
    // Called only for projects of version "1.3"; every switch register gets ConstDefine 1.
    ForeachTag(device.IOItems(), [](TIOItem* t) {
        if (IsSwitchRegister(t->ShortName))
            t->ConstDefine = 1;
    });
}

// Legacy devices kept one type code for all their AI (AO) channels in a
// "TYPECODE_AI" ("TYPECODE_AO") register; it moves into the channel tags.
void MigrateLegacyTypeCode(THMIDeviceItem& device, const QString& registerName, TIOType channelType)
{
    TIOCollection* tags = device.IOItems();
    const auto isLegacy = [&registerName](const TIOItem* t) {
        return t->IOType == ioVirtual && SameName(t->ShortName, registerName);
    };
    const TIOItem* legacy = FindTag(tags, isLegacy);
    if (!legacy)
        return;
    // The register's default value as two upper-case hex digits per the format string, so 10 gives
    // "0A".
    const QString code = Fmt(QStringLiteral("%.2X"), legacy->DefaultValue);
    ForeachTag(tags, [&](TIOItem* t) {
        // Only channels of the given type that have no range type yet take the code, with gain
        // code 3; channels already set keep theirs.
        if (t->IOType == channelType && t->RangeType.isEmpty()) {
            t->RangeType = code;
            t->GainCode = 3;
        }
    });
    // The search restarts after every delete, so duplicates of the legacy register are removed
    // too; the tag's FParent is the collection that holds it.
    while (TIOItem* t = FindTag(tags, isLegacy))
        static_cast<THMICollection*>(t->FParent)->Delete(t, true);
}

void ResetAddresses(THMIDeviceItem& device)
{
    ForeachTag(device.IOItems(), [](TIOItem* t) { t->Address = 0; });
}

bool IsProjectVersion(const QString& version)
{
    // Works without a data module or project, returning false; the version must match the string
    // exactly.
    const TProject* project = TdmExists() ? Tdm().Project() : nullptr;
    return project && project->Version() == version;
}

THMIConnectionItem* ProjectConnection(const QString& name)
{
    const TProject* project = TdmExists() ? Tdm().Project() : nullptr;
    // Null when there is no project, no connection collection or no connection of that name;
    // setConnection then falls back to the device's own connection.
    return project && project->ConnectionItems() ? project->ConnectionItems()->GetConnectionByName(name) : nullptr;
}

TDeviceCollection* ProjectDevices()
{
    TProject* project = TdmExists() ? Tdm().Project() : nullptr;
    return project ? project->DeviceItems() : nullptr;
}

// Renames the device's tags that begin with the old C name.
void RenameDeviceTags(THMIDeviceItem& device, const QString& O, const QString& N)
{
    // Example: renaming "Pump" to "Tank" turns "Pump_ENABLE_DI" into "Tank_ENABLE_DI", and
    // PropagateTagRename receives both full names.
    ForeachTag(device.IOItems(), [&](TIOItem* t) {
        if (!NameStartsWith(t->IOName, O))
            return;
        const QString oldName = t->IOName;
        t->IOName.replace(O, N, Qt::CaseSensitive);
        PropagateTagRename(oldName, t->IOName);
    });
}

} // namespace

// ---- THMIDeviceItem -------------------------------------------------------------

THMIDeviceItem::THMIDeviceItem()
    : FIOItems(std::make_unique<TIOCollection>()), FOwnConnection(std::make_unique<TTCPIPConnection>())
{
    // Making the device the parent of its tag collection lets a tag's FParent chain reach the
    // device.
    FIOItems->FParent = this;
    // A device starts on its own default TCP/IP connection, so FConnection is never null.
    FConnection = FOwnConnection.get();
}

THMIDeviceItem::~THMIDeviceItem() = default;

// Passing null restores the device's own connection instead of leaving the pointer empty.
void THMIDeviceItem::setConnection(THMIConnectionItem* c) { FConnection = c ? c : FOwnConnection.get(); }

void THMIDeviceItem::LoadData(const TXMLNode& ANode)
{
    // setDeviceSeries also clears the cached protocol string.
    setDeviceSeries(LegacySeries(ANode.attr(QStringLiteral("Series"))));
    FDeviceName = IdentifierForm(ANode.attr(QStringLiteral("Name")));
    FModelName = ANode.attr(QStringLiteral("Model"));
    NetID = AttrInt(ANode, QStringLiteral("NetID"), 0);
    // Missing attributes take these defaults: NetID 0, Timeout 200, ScanTime 100, WriteAOM 0.
    Timeout = AttrInt(ANode, QStringLiteral("Timeout"), 200);
    ScanTime = AttrInt(ANode, QStringLiteral("ScanTime"), 100);
    WriteAO_Mode = AttrInt(ANode, QStringLiteral("WriteAOM"), 0);
    // The connection is looked up by name in the current project, so connections need to be loaded
    // first; otherwise the device keeps its own default connection.
    setConnection(ProjectConnection(ANode.attr(QStringLiteral("Connection"))));

    // Every child node is read as a tag, whatever its element name.
    for (int i = 0; i < ANode.Count(); ++i) {
        auto tag = std::make_unique<TIOItem>();
        tag->LoadData(ANode.child(i));
        AddIO2(std::move(tag));
    }
    // The repairs run after all tags exist, so they see the whole tag list, folders included.
    CompleteControlTags(*this);
    MakeErrorRegisterVariable(*this);
    if (IsProjectVersion(QStringLiteral("1.3")))
        MarkSwitchRegistersConstant(*this);
    MigrateLegacyTypeCode(*this, QStringLiteral("TYPECODE_AI"), ioAI);
    MigrateLegacyTypeCode(*this, QStringLiteral("TYPECODE_AO"), ioAO);
    // Devices of user-defined series keep the addresses read from the file; all others have every
    // tag address set to 0.
    if (!IsUserDefinedSeries(FDeviceSeries))
        ResetAddresses(*this);
}

void THMIDeviceItem::WriteData(THMIWriter& AWriter) const
{
    // A device on any other kind of connection is left out of the file entirely.
    if (!dynamic_cast<const TTCPIPConnection*>(FConnection) && !dynamic_cast<const TUARTConnection*>(FConnection))
        return;
    // Text attributes are XML-escaped; the numeric fields are written with %d.
    AWriter.writeln(QStringLiteral("<Device Name=\"%s\" Connection=\"%s\" Series=\"%s\" Model=\"%s\" NetID=\"%d\" "
                                   "Timeout=\"%d\" ScanTime=\"%d\" WriteAOM=\"%d\">"),
                    XMLEscapeAttr(FDeviceName), XMLEscapeAttr(FConnection->Name()), XMLEscapeAttr(FDeviceSeries),
                    XMLEscapeAttr(FModelName), NetID, Timeout, ScanTime, WriteAO_Mode);
    for (const auto& item : FIOItems->Items())
        item->WriteData(AWriter);
    AWriter.writeln(QStringLiteral("</Device>"));
    AWriter.writeln();
}

void THMIDeviceItem::Refresh()
{
    THMIItem::Refresh();
    // The tree is rebuilt only when the device has a node and a view: old children go, then each
    // tag is added under the device and refreshed.
    if (!FTreeNode || !TreeView())
        return;
    TreeView()->deleteChildren(FTreeNode);
    for (const auto& item : FIOItems->Items()) {
        item->AddSibling(this);
        item->Refresh();
    }
}

void THMIDeviceItem::Clear()
{
    // The tree children are removed before the tags are freed, so no node is left showing a freed
    // tag.
    if (FTreeNode && TreeView())
        TreeView()->deleteChildren(FTreeNode);
    FIOItems->Clear();
}

void THMIDeviceItem::Foreach(const TForeachFunc& f)
{
    // The device itself is visited first, then every item of its tag collection.
    f(this);
    FIOItems->Foreach(f);
}

TIOItem* THMIDeviceItem::AddIO(qint32 AStartAddress, TIOType AIOType, const QString& AShortName,
                               const QString& AIOName, const QString& ARangeType, qint32 ADefault,
                               qint32 AConstant, qint32 AForceWrite, qint32 AGainCode)
{
    return FIOItems->AddIO(AStartAddress, AIOType, AShortName, AIOName, ARangeType, ADefault, AConstant,
                           AForceWrite, AGainCode);
}

TIOItem* THMIDeviceItem::InsertIO(int ndx, qint32 AStartAddress, TIOType AIOType, const QString& AShortName,
                                  const QString& AIOName, const QString& ARangeType, qint32 ADefault,
                                  qint32 AConstant, qint32 AForceWrite, qint32 AGainCode)
{
    return FIOItems->InsertIO(ndx, AStartAddress, AIOType, AShortName, AIOName, ARangeType, ADefault, AConstant,
                              AForceWrite, AGainCode);
}

TIOItem* THMIDeviceItem::AddIO2(std::unique_ptr<TIOItem> io) { return FIOItems->AddIO2(std::move(io)); }

TIOItem* THMIDeviceItem::InsertIO2(int ndx, std::unique_ptr<TIOItem> io)
{
    return FIOItems->InsertIO2(ndx, std::move(io));
}

void THMIDeviceItem::UpdateIO_NoName(int ndx, const TIOItem& io) { FIOItems->UpdateIO_NoName(ndx, io); }

// Compared with exact case.
bool THMIDeviceItem::IsQGXGateway() const { return FDeviceSeries == QLatin1String("QGX_series"); }

QString DeviceCName(QString ADeviceName)
{
    // Example: "Pump-1" gives "Pump_1"; the parameter is taken by value, so the caller's string is
    // left as it was.
    return ADeviceName.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString THMIDeviceItem::GetProtocolStr()
{
    // The protocol is looked up once per series and cached; an empty result is not kept, so it is
    // looked up again on the next call.
    if (FProtocolStr.isEmpty())
        FProtocolStr = Tdm().GetDeviceSeriesProtocol(FDeviceSeries);
    return FProtocolStr;
}

QString THMIDeviceItem::IniReadStr(const QString& sName) const
{
    // Each call creates the series ini anew and reads the key from the section named after the
    // model; a missing ini gives "" here and 0 in IniReadInt.
    const auto ini = Tdm().CreateDeviceSeriesIni(FDeviceSeries);
    return ini ? ini->ReadString(FModelName, sName, QString()) : QString();
}

int THMIDeviceItem::IniReadInt(const QString& sName) const
{
    const auto ini = Tdm().CreateDeviceSeriesIni(FDeviceSeries);
    return ini ? ini->ReadInteger(FModelName, sName, 0) : 0;
}

bool THMIDeviceItem::IoIsConstant(const QString& sIOName) const
{
    // Names are compared ignoring case; the first matching tag decides.
    const TIOItem* t = FindTag(FIOItems.get(), [&sIOName](const TIOItem* x) { return SameName(x->ShortName, sIOName); });
    return t && t->ConstDefine == 1;
}

// ---- TDeviceCollection ----------------------------------------------------------

std::unique_ptr<THMIItem> TDeviceCollection::CreateItem() { return std::make_unique<THMIDeviceItem>(); }

void TDeviceCollection::LoadData(const TXMLNode& ANode)
{
    // Only child nodes named Device are loaded; other children are skipped.
    for (int i = 0; i < ANode.Count(); ++i) {
        const TXMLNode child = ANode.child(i);
        if (child.is(QStringLiteral("Device")))
            Add<THMIDeviceItem>()->LoadData(child);
    }
}

void TDeviceCollection::WriteData(THMIWriter& AWriter) const
{
    writeMembers(AWriter, QStringLiteral("<Devices>"), QStringLiteral("</Devices>"));
}

THMIDeviceItem* TDeviceCollection::FindDevice(const QString& sName) const
{
    // Returns the first device whose name matches ignoring case.
    for (int i = 0; i < Count(); ++i)
        if (SameName(Device(i)->DeviceName(), sName))
            return Device(i);
    return nullptr;
}

// ---- free functions ---------------------------------------------------------------

bool IoIsConstant(const QString& ADeviceName, const QString& AShortName)
{
    // False when there is no project, no such device, or the tag is not a constant.
    const TDeviceCollection* devices = ProjectDevices();
    const THMIDeviceItem* device = devices ? devices->FindDevice(ADeviceName) : nullptr;
    return device && device->IoIsConstant(AShortName);
}

qint32 DefaultConstDefine(const QString& AShortName)
{
    static const QStringList typeCodes = {QStringLiteral("TYPECODE_AI"), QStringLiteral("TYPECODE_AO")};
    // Switch registers and the names TYPECODE_AI/AO give 1; other names containing "TYPECODE_A"
    // give 1 only with a "SET_" prefix, so "SET_TYPECODE_AI0" gives 1 and "TYPECODE_AI0" gives 0.
    if (IsSwitchRegister(AShortName) || ContainsName(typeCodes, AShortName))
        return 1;
    if (AShortName.contains(QLatin1String("TYPECODE_A")))
        return AShortName.startsWith(QLatin1String("SET_")) ? 1 : 0;
    return 0;
}

bool IsUserDefinedSeries(const QString& ASeries) { return UserDefinedSeries.contains(ASeries); }

// Case-sensitive substring test.
qint32 DefaultForceWrite(const QString& AShortName) { return AShortName.contains(QLatin1String("IR_Out")) ? 1 : 0; }

bool CheckNewDeviceName(const THMIDeviceItem* ADevice)
{
    const TDeviceCollection* devices = ProjectDevices();
    const QString name = ADevice ? ADevice->DeviceName() : QString();
    // A blank name is invalid, and so is a name another device already has ignoring case; the
    // device itself is not counted. One warning is shown when the check fails.
    bool valid = !name.trimmed().isEmpty();
    for (int i = 0; valid && devices && i < devices->Count(); ++i)
        valid = devices->Device(i) == ADevice || !SameName(devices->Device(i)->DeviceName(), name);
    if (!valid)
        Tdm().Dialogs().warning(LangStr(QStringLiteral("Misc.MsgInvalidDeviceName")));
    return valid;
}

bool RenameDevice(THMIDeviceItem* ADevice, const QString& ANewName)
{
    // A name equal to the current one ignoring case is a no-op returning false, so a change of
    // letter case alone is not applied here.
    if (!ADevice || SameName(ADevice->DeviceName(), ANewName))
        return false;
    if (!IsIdentifier(ANewName)) {
        Tdm().Dialogs().warning(LangStr(QStringLiteral("Misc.MsgInvalidDeviceName")));
        return false;
    }
    const TDeviceCollection* devices = ProjectDevices();
    for (int i = 0; devices && i < devices->Count(); ++i)
        if (devices->Device(i)->DeviceName() == ANewName) {
            Tdm().Dialogs().warning(LangStr(QStringLiteral("Misc.MsgDupDeviceName")));
            return false;
        }
    // The C names are taken before and after the rename: "Pump-1" to "Tank" gives O "Pump_1" and N
    // "Tank", so "Pump_1_handle" becomes "Tank_handle".
    const QString O = ADevice->Name_C();
    ADevice->setDeviceName(ANewName);
    const QString N = ADevice->Name_C();
    RenameDeviceTags(*ADevice, O, N);
    PropagateTagRename(O + QStringLiteral("_handle"), N + QStringLiteral("_handle"));
    // The tree shows the new name, and the project is marked unsaved.
    ADevice->Refresh();
    Tdm().isSaved = false;
    return true;
}
