#pragma once
// The device polling functions of _frame0.c: one "polling_<device>" function
// per I/O device, whose body is the module's code template (IO.hsf of the
// module catalogue) or the generated code of a user-defined Modbus device,
// with the device's values filled in through the macro table.
#include <QString>

class IQV;
class TFStrings;
class THMIDeviceItem;
struct TRenderContext;

// Sets the standard registers and channels 0 to 31 to "__UNDEFINED__".
void FillAllUndefined(IQV& AQV);
// Fills the macro table with the device's values: its tags by short name,
// NETID, Timeout, ScanTime, DEVICE, CONNECTION and HANDLE (DEVICE and HANDLE
// from the device's C name: they name C variables). The type codes and
// gains of analog channels (TYPE_<short name>, GAIN_<short name>) always go
// to the render's macro table. A gain code outside 0 to 5 raises an Exception.
void VarMapping(const TRenderContext& AContext, const THMIDeviceItem& ADevice, IQV& AQV);
// The device's code text: the module's IO.hsf template (every line ended by
// CR LF) when the catalogue has one for the model, otherwise the generated
// code for the model's CPU type. ASection names the template kind ("IO").
QString GetCode(const TRenderContext& AContext, const THMIDeviceItem& ADevice, const QString& ASection);
// The body of a device's polling function: its code text with constant
// registers used directly, expanded with the render's macro table after
// VarMapping into it.
QString PollingBody(const TRenderContext& AContext, const THMIDeviceItem& ADevice);
// Appends the polling functions of all the project's devices (nothing when
// the project has no device).
void WritePollingFunctions(const TRenderContext& AContext, TFStrings& AOut);
