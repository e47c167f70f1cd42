/*
 * Reads a project's simulator settings file and turns it into a zoom value, a list of problems and
 * the environment variables handed to the simulated program. Load reads the zoom, then walks the
 * project's connections: each TCP/IP connection and each connection on a serial interface has a
 * key in the file, and a missing key is written with the project's own value so the user sees what
 * can be set. A value that differs from that default becomes one environment variable; a value
 * that cannot be used is described in Problems instead. TSettingsReader holds the open file and
 * the result for one Load and remembers whether a write has failed, so that failure is reported
 * once.
 */
#include "project/uSimulatorSettings.h"

#include "project/uConnection.h"
#include "project/uConnectionRules.h"
#include "project/uIniObject.h"
#include "project/uProject.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString DisplaySection = QStringLiteral("Display");
const QString TcpSection = QStringLiteral("TCP");
const QString SerialSection = QStringLiteral("Serial");
const QString ZoomKey = QStringLiteral("Zoom");

// The zoom is clamped to 1 to MaxZoom both when read and when saved.
constexpr int MaxZoom = 4;

// The four numbers of a dotted IPv4 address; empty when it is none.
QList<int> AddressParts(const QString& AText)
{
    const QStringList parts = AText.trimmed().split(QLatin1Char('.'));
    QList<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        if (!ok || n < 0 || n > 255 || part.isEmpty() || part.size() > 3)
            return {};
        numbers << n;
    }
    return numbers.size() == 4 ? numbers : QList<int>{};
}

bool IsPort(const QString& AText)
{
    bool ok = false;
    const int port = AText.trimmed().toInt(&ok, 10);
    // Port 0 is rejected, as is anything above 65535 or not a number.
    return ok && port >= 1 && port <= 65535;
}

// "ADDRESS:PORT" with a dotted IPv4 address or "localhost"; empty when the
// text is not of that form.
QString PeerValue(const QString& AText)
{
    const int colon = AText.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || !IsPort(AText.mid(colon + 1)))
        return QString();
    QString address = AText.left(colon).trimmed();
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QStringLiteral("127.0.0.1");
    if (AddressParts(address).isEmpty())
        return QString();
    return address + QLatin1Char(':') + QString::number(AText.mid(colon + 1).trimmed().toInt());
}

// The part of a variable's name that the kit builds from the project's
// address: "192_168_10_20_502"; empty when the project's address is no IPv4
// address.
QString PeerKey(const TTCPIPConnection& AConnection)
{
    QStringList parts;
    for (int n : AddressParts(AConnection.IP))
        parts << QString::number(n);
    if (parts.isEmpty())
        return QString();
    return parts.join(QLatin1Char('_')) + QLatin1Char('_') + QString::number(AConnection.Port);
}

class TSettingsReader {
public:
    TSettingsReader(TIniObject& AIni, TSimulatorSettings& ASettings) : FIni(AIni), FSettings(ASettings) {}

    void tcp(const TTCPIPConnection& AConnection)
    {
        const QString own = AConnection.IsServer ? QString::number(AConnection.Port)
                                                 : AConnection.IP.trimmed() + QLatin1Char(':') + QString::number(AConnection.Port);
        const QString text = entry(TcpSection, AConnection.Name(), own);
        // A value equal to the default, compared exactly, sets no variable; the connection keeps
        // the project's address.
        if (text == own)
            return;
        if (AConnection.IsServer)
            listenPort(AConnection, text);
        else
            peer(AConnection, text);
    }

    void serial(const THMIConnectionItem& AConnection)
    {
        // A serial line's default is empty, so it gets a variable only once the user names a
        // device, with the interface name in the variable's name.
        const QString device = entry(SerialSection, AConnection.sInterface, QString());
        if (!device.isEmpty())
            add(QStringLiteral("VELMARIS_PORT_") + AConnection.sInterface, device);
    }

    void zoom()
    {
        // A missing zoom reads as 1 and is not written back; 7 becomes 4 and 0 becomes 1.
        const int zoom = FIni.ReadInteger(DisplaySection, ZoomKey, 1);
        FSettings.Zoom = qBound(1, zoom, MaxZoom);
    }

private:
    // The file's value of a key, written with the default when the file lacks it.
    QString entry(const QString& ASection, const QString& AKey, const QString& ADefault)
    {
        // A value that exists is trimmed; a missing one is written with the default, and a failed
        // write is caught so that Load goes on with the default.
        if (FIni.ValueExists(ASection, AKey))
            return FIni.ReadString(ASection, AKey, ADefault).trimmed();
        try {
            FIni.WriteString(ASection, AKey, ADefault);
        } catch (...) {
            unwritable();
        }
        return ADefault;
    }

    void listenPort(const TTCPIPConnection& AConnection, const QString& AText)
    {
        // The variable is named after the project's port and holds the user's port, e.g. project
        // port 502 and text "1502" give the 502 variable the value "1502".
        if (!IsPort(AText))
            return problem(AConnection, AText, QStringLiteral("a port from 1 to 65535"));
        add(QStringLiteral("VELMARIS_LISTEN_") + QString::number(AConnection.Port), QString::number(AText.toInt()));
    }

    void peer(const TTCPIPConnection& AConnection, const QString& AText)
    {
        const QString value = PeerValue(AText);
        const QString key = PeerKey(AConnection);
        // The user's text is checked before the project's address, so a bad entry in the file is
        // reported first.
        if (value.isEmpty())
            return problem(AConnection, AText, QStringLiteral("ADDRESS:PORT with an IPv4 address"));
        if (key.isEmpty())
            return problem(AConnection, AConnection.IP, QStringLiteral("an IPv4 address in the project"));
        add(QStringLiteral("VELMARIS_TCP_") + key, value);
    }

    void problem(const THMIConnectionItem& AConnection, const QString& AText, const QString& AWanted)
    {
        FSettings.Problems << QStringLiteral("%1: connection %2: \"%3\" is not %4; the project's own address is used.")
                                  .arg(QFileInfo(FIni.FileName()).fileName(), AConnection.Name(), AText, AWanted);
    }

    void unwritable()
    {
        // Only the first failed write of a Load adds a problem.
        if (!FUnwritable)
            FSettings.Problems << QStringLiteral("%1 could not be written; the project's own addresses are used.")
                                      .arg(QFileInfo(FIni.FileName()).fileName());
        FUnwritable = true;
    }

    // Variables follow the order of the project's connections.
    void add(const QString& AName, const QString& AValue) { FSettings.Environment.push_back({AName, AValue}); }

    TIniObject& FIni;
    TSimulatorSettings& FSettings;
    bool FUnwritable = false;
};

} // namespace

// completeBaseName drops only the last suffix: "/p/a.b.hxp" gives "/p/a.b.simulator.ini".
QString TSimulatorSettings::FileName(const QString& AProjectFile)
{
    const QFileInfo project(AProjectFile);
    return project.dir().filePath(project.completeBaseName() + QStringLiteral(".simulator.ini"));
}

TSimulatorSettings TSimulatorSettings::Load(const TProject& AProject)
{
    TSimulatorSettings settings;
    TIniObject ini(FileName(AProject.ProjectFileName()));
    TSettingsReader reader(ini, settings);
    reader.zoom();
    for (const auto& item : AProject.ConnectionItems()->Items()) {
        // TCP/IP connections are matched first, so one never reaches the serial branch through the
        // else.
        if (const auto* tcp = dynamic_cast<const TTCPIPConnection*>(item.get()))
            reader.tcp(*tcp);
        else if (const auto* line = dynamic_cast<const THMIConnectionItem*>(item.get());
                 line && IsSerialInterface(line->sInterface))
            reader.serial(*line);
    }
    return settings;
}

void TSimulatorSettings::SaveZoom(const QString& AProjectFile, int AZoom)
{
    TIniObject(FileName(AProjectFile)).WriteInteger(DisplaySection, ZoomKey, qBound(1, AZoom, MaxZoom));
}
