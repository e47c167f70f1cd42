/*
 * Emits one C polling function per device together with the code it runs. For each device,
 * VarMapping resets the generic channel and control names in the shared macro table to the
 * __UNDEFINED__ marker, blanks the slave channel names of all devices, then binds the device's own
 * tags and settings. GetCode takes the model's IO.hsf template or, without one, the generated
 * Modbus scan code. Constant registers are substituted by name, and the table expands the result.
 * TCP/IP devices are written first, each guarded by its connection state, then the serial devices.
 */
#include "render/gen_polling.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uIniObject.h"
#include "project/uIOItem.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uQQ.h"
#include "render/gen_io_scan_code.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Marks a name the current device has not bound. Because the macro table is shared, a template
// reference to a channel the device lacks expands to this marker rather than to a name bound for
// an earlier device.
const QString Undefined = QStringLiteral("__UNDEFINED__");

// A device's kind is the type of its connection object; a device of neither kind gets no polling
// function.
bool isTCPIP(const THMIDeviceItem& device) { return dynamic_cast<const TTCPIPConnection*>(device.Connection()); }
bool isSerial(const THMIDeviceItem& device) { return dynamic_cast<const TUARTConnection*>(device.Connection()); }

bool isAnalog(const TIOItem& tag) { return tag.IOType == ioAO || tag.IOType == ioAI; }

QString gainText(const TIOItem& tag)
{
    static const char* const gains[] = {"1", "10", "100", "1000", "10000", "100000"};
    // Codes 0 to 5 choose a power of ten, code 3 giving "1000"; any other code stops the render
    // with an Exception.
    if (tag.GainCode < 0 || tag.GainCode > 5)
        throw Exception(QStringLiteral("Range check error: gain code %1 of tag %2").arg(tag.GainCode).arg(tag.IOName));
    return QLatin1String(gains[tag.GainCode]);
}

QString deviceText(const THMIDeviceItem& device)
{
    // TCP devices are addressed by their own C name, serial devices by the name of their
    // connection.
    if (isTCPIP(device))
        return device.Name_C();
    if (isSerial(device))
        return device.Connection()->Name();
    return QStringLiteral("Not supported");
}

// The model's IO.hsf path, or empty when the names do not make one.
QString templatePath(const QString& AModulesDir, const THMIDeviceItem& device)
{
    // Series and folder must each pass IsPathComponent before they become parts of the path;
    // otherwise no template is used.
    const QString& series = device.DeviceSeries();
    if (!Platform::IsPathComponent(series))
        return QString();
    const auto seriesIni = OpenDeviceSeriesIni(AModulesDir, series);
    // The series ini may name a Category folder for the model; without the ini or that entry, the
    // model name is the folder.
    const QString category =
        seriesIni ? seriesIni->ReadString(QStringLiteral("Category"), device.ModelName(), QString()) : QString();
    const QString folder = category.isEmpty() ? device.ModelName() : category;
    if (!Platform::IsPathComponent(folder))
        return QString();
    return Platform::ResolveIgnoringCase(AModulesDir + series + QDir::separator() + folder
                                         + QDir::separator() + QStringLiteral("IO.hsf"));
}

// The file's lines, each ended by CR LF.
QString templateText(const QString& path)
{
    QString text;
    for (const QString& line : TextLines(Platform::ReadTextFile(path)))
        text += line + QStringLiteral("\r\n");
    return text;
}

// Constant registers (ConstDefine set) are used by name instead of being read
// as variables.
QString substituteConstants(QString code, const TIOCollection& tags)
{
    // Eight spellings, with and without spaces inside the parentheses. Each pattern keeps its
    // closing parenthesis or space, so ShortName DO1 does not match $DO10. For ShortName DO0 and
    // IOName Pump_DO0, "VAR_VALUE( $DO0)" becomes "Pump_DO0".
    static const char* const patterns[] = {"VAR_VALUE($%1)", "VAR_VALUE( $%1)", "VAR_VALUE($%1 )", "VAR_VALUE( $%1 )",
                                           "VAR_GET($%1)",   "VAR_GET( $%1)",   "VAR_GET($%1 )",   "VAR_GET( $%1 )"};
    for (int i = 0; i < tags.Count(); ++i) {
        const TIOItem& tag = *tags.IO(i);
        if (tag.ConstDefine == 0)
            continue;
        for (const char* p : patterns)
            code.replace(QLatin1String(p).arg(tag.ShortName), tag.IOName, Qt::CaseSensitive);
    }
    return code;
}

void writeHead(TFStrings& out, const THMIDeviceItem& device)
{
    const QString name = device.Name_C();
    out.Writeln(QStringLiteral("BYTE polling_%s(BYTE en)"), name);
    out.Writeln(QStringLiteral("{"));
    // A constant ENABLE_DEVICE is used as a C name; otherwise its value is read as a variable.
    if (device.IoIsConstant(QStringLiteral("ENABLE_DEVICE")))
        out.Writeln(QStringLiteral("  if ( ! %s_ENABLE_DEVICE ) return 0;"), name);
    else
        out.Writeln(QStringLiteral("  if ( !VAR_VALUE(%s_ENABLE_DEVICE) ) return 0;"), name);
}

void writeTCPIPFunction(const TRenderContext& AContext, TFStrings& out, const THMIDeviceItem& device)
{
    writeHead(out, device);
    // TCP functions return 0 while the Modbus connection is down and HMI_OK after a pass; serial
    // functions always end with 0.
    out.Writeln(QStringLiteral("  if ( ! MODBUS_CONNECTED(%s) ) return 0;"), device.Name_C());
    out.Add(PollingBody(AContext, device));
    out.Writeln(QStringLiteral("  return HMI_OK;"));
    out.Writeln(QStringLiteral("}"));
    out.Writeln();
}

void writeSerialFunction(const TRenderContext& AContext, TFStrings& out, const THMIDeviceItem& device)
{
    writeHead(out, device);
    out.Add(PollingBody(AContext, device));
    out.Writeln(QStringLiteral("  return 0;"));
    out.Writeln(QStringLiteral("}"));
}

// A channel tag of the panel's own slave devices (DIO, AIO) names a slot of
// the slave's buffers: a device without a tag for a slot must not take
// another device's tag for it, so these names expand to nothing until the
// device sets them.
void ClearSlaveChannels(const TRenderContext& AContext, IQV& AQV)
{
    // Runs over every device, not only the one being mapped, because another device's DIO or AIO
    // names may already be bound in the shared table.
    const TDeviceCollection& devices = *AContext.Project->DeviceItems();
    for (int d = 0; d < devices.Count(); ++d) {
        const TIOCollection& tags = *devices.Device(d)->IOItems();
        for (int i = 0; i < tags.Count(); ++i)
            if (tags.IO(i)->IOType == ioDIO || tags.IO(i)->IOType == ioAIO)
                AQV.setValue(tags.IO(i)->ShortName, QString());
    }
}

} // namespace

// Resets channels 0 to 31 of each group and the templates' control names to the Undefined marker.
void FillAllUndefined(IQV& AQV)
{
    for (const char* group : {"DO", "DI", "AO", "AI"})
        for (int i = 0; i < 32; ++i)
            AQV.setValue(QLatin1String(group) + QString::number(i), Undefined);
    for (const char* name : {"R_ACTION", "W_ACTION", "ENABLE_DO", "ENABLE_DI", "ENABLE_AO", "ENABLE_AI", "ERROR",
                             "ENABLE_DEVICE"})
        AQV.setValue(QLatin1String(name), Undefined);
}

void VarMapping(const TRenderContext& AContext, const THMIDeviceItem& ADevice, IQV& AQV)
{
    // Order matters: the reset and the slave blanks come first, so the device's own bindings below
    // override them.
    FillAllUndefined(AQV);
    ClearSlaveChannels(AContext, AQV);
    const TIOCollection& tags = *ADevice.IOItems();
    for (int i = 0; i < tags.Count(); ++i) {
        const TIOItem& tag = *tags.IO(i);
        // A tag's ShortName is the template's name for it and is bound to the tag's C name.
        if (!tag.ShortName.isEmpty())
            AQV.setValue(tag.ShortName, tag.IOName);
        if (isAnalog(tag)) {
            // TYPE_ takes RangeType as a hexadecimal literal, so RangeType 1A gives 0x1A; these
            // two go straight into the context's table.
            AContext.Macros->setValue(QStringLiteral("TYPE_") + tag.ShortName, QStringLiteral("0x") + tag.RangeType);
            AContext.Macros->setValue(QStringLiteral("GAIN_") + tag.ShortName, gainText(tag));
        }
    }
    AQV.setValue(QStringLiteral("NETID"), ADevice.NetID);
    AQV.setValue(QStringLiteral("Timeout"), ADevice.Timeout);
    AQV.setValue(QStringLiteral("ScanTime"), ADevice.ScanTime);
    AQV.setValue(QStringLiteral("DEVICE"), deviceText(ADevice));
    AQV.setValue(QStringLiteral("CONNECTION"), ADevice.Connection()->Name());
    AQV.setValue(QStringLiteral("HANDLE"), ADevice.Name_C() + QStringLiteral("_handle"));
}

QString GetCode(const TRenderContext& AContext, const THMIDeviceItem& ADevice, const QString& ASection)
{
    (void)ASection;  // every device has one template kind, its IO.hsf
    // The file template is used when it exists; otherwise the generated scan code, which is empty
    // for series other than the Modbus masters.
    const QString path = templatePath(AContext.Options.ModulesDir, ADevice);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return templateText(path);
    return gen_io_scan_code(ADevice, AContext.Profile.CPUType);
}

QString PollingBody(const TRenderContext& AContext, const THMIDeviceItem& ADevice)
{
    // Mapping must come first, because Execute expands the code with the table it fills. Constants
    // are substituted before expansion, so their $ references never reach the table.
    VarMapping(AContext, ADevice, *AContext.Macros);
    return AContext.Macros->Execute(
        substituteConstants(GetCode(AContext, ADevice, QStringLiteral("IO")), *ADevice.IOItems()));
}

void WritePollingFunctions(const TRenderContext& AContext, TFStrings& AOut)
{
    const TDeviceCollection& devices = *AContext.Project->DeviceItems();
    // A project without devices gets nothing at all, not even the blank lines.
    if (devices.Count() == 0)
        return;
    for (int i = 0; i < devices.Count(); ++i)
        if (isTCPIP(*devices.Device(i)))
            writeTCPIPFunction(AContext, AOut, *devices.Device(i));
    AOut.Writeln();
    // A blank line follows every device in this pass, serial or not.
    for (int i = 0; i < devices.Count(); ++i) {
        if (isSerial(*devices.Device(i)))
            writeSerialFunction(AContext, AOut, *devices.Device(i));
        AOut.Writeln();
    }
    AOut.Writeln();
}
