#pragma once
// Two network namespaces made by a test, joined by a veth pair, for what must
// not touch the machine's own network: broadcasts, the well-known ports.
// The host side (HostIp on "vhost") has a default route through the pair, so
// that 255.255.255.255 goes to the panel side (PanelIp on "vpanel").
//
// A thread enters a namespace with TInNamespace: the sockets it opens there
// stay in it after it leaves, and the programs it starts run in it. So a
// test can open a stand-in peer's socket on the panel side, then open the
// product's sockets (or start its tools) on the host side, in one process.
#include <QString>
#include <QStringList>
#include <memory>

class TNetPair {
public:
    // Null, with the reason, when namespaces cannot be made here (no root).
    // panelInterfaceIp: the address the panel side starts with, when it is
    // not PanelIp (a panel that is yet to be given its address).
    static std::unique_ptr<TNetPair> Make(QString* why, const QString& panelInterfaceIp = QString());
    ~TNetPair();

    // "ip netns exec <space> program arguments..."
    QStringList OnHost(const QString& program, const QStringList& arguments = {}) const;
    QStringList OnPanel(const QString& program, const QStringList& arguments = {}) const;

    QString HostSpace, PanelSpace;
    QString HostIp = QStringLiteral("10.78.0.1"), PanelIp = QStringLiteral("10.78.0.2");
    QString HostDevice = QStringLiteral("vhost"), PanelDevice = QStringLiteral("vpanel");

private:
    TNetPair() = default;
};

// This thread in the named namespace for the object's life; back in the one
// it was in afterwards. Ok() is false when the namespace could not be entered.
class TInNamespace {
public:
    explicit TInNamespace(const QString& space);
    ~TInNamespace();
    TInNamespace(const TInNamespace&) = delete;
    TInNamespace& operator=(const TInNamespace&) = delete;
    bool Ok() const { return FEntered; }

private:
    int FOriginal = -1;
    bool FEntered = false;
};
