#pragma once
// What zapload's tests share: the tool and its stand-in peers, programs
// running beside a test, and the link to the panel (a pair of network
// namespaces made by the test, or the loopback where they cannot be made).
#include "NetNamespaces.h"
#include "ProgramRun.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

extern const QString kZapload;
// tests/tools/zapload_peer.py
QString ZapPeerScript();

QByteArray Pattern(int size, int seed);
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// The file once it has the size (a server may close it after its last
// answer): what it holds then, or after ten seconds.
QByteArray ReadFileOfSize(const QString& path, qint64 size);
// How often a line of the output holds the text.
int CountLines(const QByteArray& output, const QByteArray& text);

// A program running beside the test (a server, a receiver); it is killed
// when the object goes. Standard output and error are kept together.
class TPeer {
public:
    TPeer() = default;
    TPeer(const QString& program, const QStringList& arguments, const QString& folder = QString());
    ~TPeer();
    // Starts the program (after Process() was set up as wanted).
    void Start(const QString& program, const QStringList& arguments, const QString& folder = QString());
    // Reads on until the output holds the text; false when the program ended
    // or the time ran out first.
    bool WaitFor(const QByteArray& text, int ms = 10000);
    bool WaitFinished(int ms = 10000);
    QByteArray Output();
    QProcess& Process() { return FProcess; }

private:
    QProcess FProcess;
    QByteArray FOutput;
};

// A command line, run where the host or the panel sits.
struct TCommand {
    QString Program;
    QStringList Arguments;
};

class TPanelLink {
public:
    // A host namespace and a panel namespace joined by a veth pair (see
    // TNetPair; with panelAddress false the panel side starts with
    // 10.78.0.200 only, for a panel that is yet to get its address). Null,
    // with the reason, when namespaces cannot be made here.
    static std::unique_ptr<TPanelLink> Namespaces(bool panelAddress, QString* why);
    // The loopback: host and panel are 127.0.0.1, the TFTP port is a free one.
    static std::unique_ptr<TPanelLink> Loopback();
    ~TPanelLink();

    TCommand OnHost(const QString& program, const QStringList& arguments) const;
    TCommand OnPanel(const QString& program, const QStringList& arguments) const;
    // Waits until something listens on the UDP port on the panel's side.
    bool WaitForUdpPort(int port) const;

    QString HostIp, PanelIp;
    QString PanelDevice;  // the panel side's interface (namespaces only)
    int TftpPort = 69;
    bool Isolated = false;  // broadcasts and the well-known ports are usable

private:
    TPanelLink() = default;
    std::unique_ptr<TNetPair> FNet;
};

TProgramRun RunCommand(const TCommand& command, const QString& folder = QString());
std::unique_ptr<TPeer> StartCommand(const TCommand& command, const QString& folder = QString());
