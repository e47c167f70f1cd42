#pragma once
// I/O devices: modules or user-defined Modbus slaves polled over a connection,
// owning the channel tags that mirror their channels and control registers.
#include "project/uHMIItem.h"

#include <QString>
#include <memory>

class IQV;
class THMIConnectionItem;
class TIOCollection;
class TIOItem;
enum TIOType : quint8;

// A device's name as its generated identifiers use it: every "-" becomes "_".
QString DeviceCName(QString ADeviceName);

class THMIDeviceItem : public THMIItem {
public:
    THMIDeviceItem();
    ~THMIDeviceItem() override;

    QString Text() const override { return FDeviceName; }
    int ImageIndex() const override { return 9; }
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    void Refresh() override;
    void Clear() override;
    void Foreach(const TForeachFunc& f) override;

    TIOItem* AddIO(qint32 AStartAddress, TIOType AIOType, const QString& AShortName, const QString& AIOName,
                   const QString& ARangeType, qint32 ADefault, qint32 AConstant, qint32 AForceWrite,
                   qint32 AGainCode);
    TIOItem* InsertIO(int ndx, qint32 AStartAddress, TIOType AIOType, const QString& AShortName,
                      const QString& AIOName, const QString& ARangeType, qint32 ADefault, qint32 AConstant,
                      qint32 AForceWrite, qint32 AGainCode);
    TIOItem* AddIO2(std::unique_ptr<TIOItem> io);
    TIOItem* InsertIO2(int ndx, std::unique_ptr<TIOItem> io);
    void UpdateIO_NoName(int ndx, const TIOItem& io);

    // The device's C name: its name with every "-" turned into "_". It names
    // the device's generated variables and polling function; the render
    // refuses one that is no C identifier or that another device shares.
    QString Name_C() const { return DeviceCName(FDeviceName); }
    QString IOPrefix() const { return Name_C(); }
    // A gateway of the series "QGX_series", spelled in the catalogue's exact
    // letter case as the device dialog stores it; the generated code gives
    // such a device a handle and a control block.
    bool IsQGXGateway() const;
    QString GetProtocolStr();
    QString IniReadStr(const QString& sName) const;
    int IniReadInt(const QString& sName) const;
    bool IoIsConstant(const QString& sIOName) const;

    TIOCollection* IOItems() const { return FIOItems.get(); }
    THMIConnectionItem* Connection() const { return FConnection; }
    // Binds the device to a connection of the project (not owned).
    void setConnection(THMIConnectionItem* c);
    const QString& DeviceName() const { return FDeviceName; }
    void setDeviceName(const QString& v) { FDeviceName = v; }
    const QString& DeviceSeries() const { return FDeviceSeries; }
    void setDeviceSeries(const QString& v) { FDeviceSeries = v; FProtocolStr.clear(); }
    const QString& ModelName() const { return FModelName; }
    void setModelName(const QString& v) { FModelName = v; }
    qint32 NetID = 0;
    qint32 Timeout = 200;
    qint32 ScanTime = 100;
    qint32 WriteAO_Mode = 0;

private:
    std::unique_ptr<TIOCollection> FIOItems;
    THMIConnectionItem* FConnection = nullptr;           // the project's, or FOwnConnection
    std::unique_ptr<THMIConnectionItem> FOwnConnection;  // the unattached default connection
    QString FDeviceName;
    QString FDeviceSeries;
    QString FModelName;
    QString FProtocolStr;
};

class TDeviceCollection : public THMICollection {
public:
    QString Text() const override { return QStringLiteral("Device"); }
    int ImageIndex() const override { return 10; }
    std::unique_ptr<THMIItem> CreateItem() override;
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    THMIDeviceItem* FindDevice(const QString& sName) const;  // ignoring case
    THMIDeviceItem* Device(int ndx) const { return static_cast<THMIDeviceItem*>(getItems(ndx)); }
};

// True when the device's tag with that short name is a constant (ConstDefine 1).
bool IoIsConstant(const QString& ADeviceName, const QString& AShortName);
// The constant marker and force-write flag the device dialog proposes for a control register.
qint32 DefaultConstDefine(const QString& AShortName);
qint32 DefaultForceWrite(const QString& AShortName);
// One of the series "User_Define(MTCPM)", "User_Define(MRTUM)", "User_Define(MASCM)"
// (exact case): devices whose tags keep their own Modbus addresses.
bool IsUserDefinedSeries(const QString& ASeries);
// Device names: adding, renaming and deleting through the workspace.
bool CheckNewDeviceName(const THMIDeviceItem* ADevice);
bool RenameDevice(THMIDeviceItem* ADevice, const QString& ANewName);
