#pragma once
// The polling code of a user-defined Modbus device: its channel tags grouped
// into blocks of consecutive addresses, one read or write request per block.
// The text is a template: its "$" references are filled by VarMapping.
#include <QString>
#include <QVector>

class THMIDeviceItem;

// The Modbus master that polls a device, chosen by its series.
enum class TScanKind { None, ModbusTCP, ModbusRTU, ModbusASCII };
TScanKind ScanKindOf(const QString& ADeviceSeries);

// The block table of one device: for every channel group the number of its
// blocks, for every block the index of its first tag in the device's tag
// list and its number of tags.
struct MutiAddr {
    qint32 DOSections = 0, DISections = 0, AISections = 0, AOSections = 0;
    QVector<qint32> DOAddr, DIAddr, AOAddr, AIAddr;
    QVector<qint32> DOSize, DISize, AOSize, AISize;
};

// Tags per request of each channel group on a model of the CPU type.
struct TScanLimits {
    int DO, DI, AO, AI;
};
TScanLimits ScanLimits(int ACPUType);

// Groups the device's channel tags into blocks. A tag joins the last block of
// its group when the channel tag before it (in list order) belongs to the same
// group, its address follows that tag's address and the block is not full.
MutiAddr GroupIoBlocks(const THMIDeviceItem& ADevice, int ACPUType);

// The generated code text (each line ended by CR LF); empty when the series
// is not one of the user-defined Modbus masters.
QString gen_io_scan_code(const THMIDeviceItem& ADevice, int ACPUType);
