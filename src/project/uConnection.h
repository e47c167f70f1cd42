#pragma once
// Connections: the panel's communication ports, a TCP/IP client or server
// socket or a serial line.
#include "project/uHMIItem.h"

#include <QString>
#include <QStringList>
#include <memory>

class THMIConnectionItem : public THMIItem {
public:
    QString FConnectionName;
    QString sInterface;  // "TCPIP", "COM1", "COM2", "COM3" or "QRBus"
    qint32 iSilentTime = 0;

    const QString& Name() const { return FConnectionName; }
    void setName(const QString& v) { FConnectionName = v; }
    QString Text() const override { return FConnectionName; }
    int ImageIndex() const override { return 18; }
    void DblClick() override;
    virtual std::unique_ptr<THMIConnectionItem> Clone() const;
    virtual void CopyTo(THMIConnectionItem& AConnection) const;
    virtual QString AutoName() const { return QString(); }
};

class TTCPIPConnection : public THMIConnectionItem {
public:
    QString IP;
    qint32 Port = 0;
    bool IsServer = false;
    QStringList MtcpmDevUsed;

    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    std::unique_ptr<THMIConnectionItem> Clone() const override;
    void CopyTo(THMIConnectionItem& AConnection) const override;
    QString AutoName() const override;
};

class TUARTConnection : public THMIConnectionItem {
public:
    qint32 Port = 1;
    qint32 BaudRate = 0;
    qint32 Parity = 0;
    qint32 StopBit = 0;
    qint32 DataBit = 0;

    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    std::unique_ptr<THMIConnectionItem> Clone() const override;
    void CopyTo(THMIConnectionItem& AConnection) const override;
    QString AutoName() const override { return QStringLiteral("SER_"); }
};

// Creates the connection class registered for an interface name (exact case):
// "TCPIP" a TTCPIPConnection; "COM1", "COM2", "COM3", "QRBus" a TUARTConnection.
std::unique_ptr<THMIConnectionItem> CreateConnectionByInterface(const QString& AInterface);
// The connection of a "Connection" element (exact case), or null for another element.
std::unique_ptr<THMIConnectionItem> LoadConnection(const TXMLNode& ANode);

class THMIConnectionCollection : public THMICollection {
public:
    QString Text() const override { return QStringLiteral("Connection"); }
    int ImageIndex() const override { return 17; }
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    void Refresh() override;
    THMIConnectionItem* GetConnectionByName(const QString& conn_name) const;  // exact case
    THMIConnectionItem* ConnectionItem(int index) const;
    bool ConnectionExists(const THMIConnectionItem* conn) const;
    // Adds a connection unless another has its name (shows "Misc.MsgDupConnectionName").
    THMIConnectionItem* AddConnection(std::unique_ptr<THMIConnectionItem> conn);
    // Removes a connection unless a device uses it ("You must delete dependent device [%s] first!").
    bool DeleteConnection(THMIConnectionItem* conn);
};
