// The simulator's settings file of a project: the variables that move the
// project's connections on this machine, the values it refuses, the entries
// it adds for the user to edit, and the zoom.
#include "ProjectTestFixture.h"

#include "project/uConnection.h"
#include "project/uSimulatorSettings.h"

#include <QFile>
#include <algorithm>

namespace {

// The project is named P/Line.hxp, so the settings file the tests write and read is
// P/Line.simulator.ini beside it.
class SimulatorSettingsTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        QDir().mkpath(workPath("P"));
        project().setProjectFileName(workPath("P/Line.hxp"));
    }
    void addTcp(const QString& name, const QString& ip, int port, bool server = false)
    {
        // A TCP/IP connection with the given address and port. A server is added with an empty
        // address, as in the cases below.
        auto c = std::make_unique<TTCPIPConnection>();
        c->setName(name);
        c->sInterface = QStringLiteral("TCPIP");
        c->IP = ip;
        c->Port = port;
        c->IsServer = server;
        project().ConnectionItems()->Add(std::move(c));
    }
    void addSerial(const QString& name, const QString& iface)
    {
        // A connection built for the named interface, for example COM1, which maps to the [Serial]
        // section.
        auto c = CreateConnectionByInterface(iface);
        c->setName(name);
        project().ConnectionItems()->Add(std::move(c));
    }
    QString settingsFile() const { return workPath("P/Line.simulator.ini"); }
    // The value of the environment variable with this name. Returns "(none)" when Load produced no
    // such entry, the same text the case tables expect.
    static QString entry(const TSimulatorSettings& s, const QString& name)
    {
        const auto found = std::find_if(s.Environment.begin(), s.Environment.end(),
                                        [&](const TSimulatorEnvironmentEntry& e) { return e.Name == name; });
        return found == s.Environment.end() ? QStringLiteral("(none)") : found->Value;
    }
};

} // namespace

TEST_F(SimulatorSettingsTest, EntriesMoveConnectionsOrAreRefusedWithAReason)
{
    struct Case {
        const char* value;       // the file's value for the connection
        bool server;
        const char* variable;    // what the program is given
        const char* expected;    // its value, or "(none)"
        const char* problem;     // a part of the reported problem, or ""
    };
    const Case cases[] = {
        {"127.0.0.1:1502", false, "VELMARIS_TCP_192_168_10_20_502", "127.0.0.1:1502", ""},
        {" localhost : 1502 ", false, "VELMARIS_TCP_192_168_10_20_502", "127.0.0.1:1502", ""},
        {"192.168.10.20:502", false, "VELMARIS_TCP_192_168_10_20_502", "(none)", ""},  // the project's own
        {"127.0.0.1", false, "VELMARIS_TCP_192_168_10_20_502", "(none)", "ADDRESS:PORT"},
        {"127.0.0.1:0", false, "VELMARIS_TCP_192_168_10_20_502", "(none)", "ADDRESS:PORT"},
        {"127.0.0.1:65536", false, "VELMARIS_TCP_192_168_10_20_502", "(none)", "ADDRESS:PORT"},
        {"300.0.0.1:502", false, "VELMARIS_TCP_192_168_10_20_502", "(none)", "ADDRESS:PORT"},
        {"plc.example:502", false, "VELMARIS_TCP_192_168_10_20_502", "(none)", "ADDRESS:PORT"},
        {"1502", true, "VELMARIS_LISTEN_502", "1502", ""},
        {"abc", true, "VELMARIS_LISTEN_502", "(none)", "a port from 1 to 65535"},
    };
    for (const Case& c : cases) {
        // Clearing the connections before each case leaves Link as the only connection.
        project().ConnectionItems()->Clear();
        addTcp("Link", c.server ? "" : "192.168.10.20", 502, c.server);
        // The file holds only the [TCP] section with the one Link entry for this case.
        WriteTestFile(settingsFile(), QByteArray("[TCP]\nLink=") + c.value + "\n");
        const TSimulatorSettings s = TSimulatorSettings::Load(project());
        EXPECT_EQ(entry(s, c.variable), c.expected) << c.value;
        if (*c.problem) {
            // Exactly one problem is expected. The ASSERT keeps Problems[0] from being read from
            // an empty list.
            ASSERT_EQ(s.Problems.size(), 1) << c.value;
            EXPECT_TRUE(s.Problems[0].contains(c.problem)) << s.Problems[0].toStdString();
            // The problem names the settings file and the connection it concerns.
            EXPECT_TRUE(s.Problems[0].contains("Line.simulator.ini: connection Link")) << s.Problems[0].toStdString();
        } else {
            EXPECT_TRUE(s.Problems.isEmpty()) << c.value << ": " << s.Problems.join(' ').toStdString();
        }
    }
}

TEST_F(SimulatorSettingsTest, TheFileIsCompletedWithTheProjectsOwnValues)
{
    addTcp("TCP_A", "192.168.1.20", 502);
    addTcp("SERVER", "", 503, true);
    addSerial("SER_1", "COM1");
    // The file starts with only the serial entry. The two TCP connections are missing from it.
    WriteTestFile(settingsFile(), "[Serial]\nCOM1=/dev/pts/7\n");
    const TSimulatorSettings s = TSimulatorSettings::Load(project());
    EXPECT_EQ(entry(s, "VELMARIS_PORT_COM1"), "/dev/pts/7");
    // Only COM1 is moved. The entries Load adds for TCP_A and SERVER hold the project's own
    // values, so they give no variables.
    EXPECT_EQ(s.Environment.size(), 1u);
    const QString text = QString::fromUtf8(ReadTestFile(settingsFile()));
    // Load writes the missing entries back into the file: a client as ADDRESS:PORT, a server as
    // its port alone.
    EXPECT_TRUE(text.contains("TCP_A=192.168.1.20:502")) << text.toStdString();
    EXPECT_TRUE(text.contains("SERVER=503")) << text.toStdString();
    EXPECT_TRUE(text.contains("COM1=/dev/pts/7")) << text.toStdString();
}

TEST_F(SimulatorSettingsTest, ZoomIsKeptInRangeAndStored)
{
    // Zoom is kept between 1 and 4: 0 reads as 1 and 9 as 4, while text that is not a number reads
    // as 1.
    for (const auto& [stored, read] : {std::pair{"3", 3}, {"0", 1}, {"9", 4}, {"x", 1}}) {
        WriteTestFile(settingsFile(), QByteArray("[Display]\nZoom=") + stored + "\n");
        EXPECT_EQ(TSimulatorSettings::Load(project()).Zoom, read) << stored;
    }
    // SaveZoom takes the project file name, and the next Load reads the stored value back.
    TSimulatorSettings::SaveZoom(project().ProjectFileName(), 2);
    EXPECT_EQ(TSimulatorSettings::Load(project()).Zoom, 2);
}

TEST_F(SimulatorSettingsTest, AFolderThatCannotBeWrittenStillGivesTheSettings)
{
    addTcp("TCP_A", "192.168.1.20", 502);
    addTcp("TCP_B", "192.168.1.21", 502);
    WriteTestFile(settingsFile(), "[TCP]\nTCP_A=127.0.0.1:1502\n");
    // The folder keeps read and execute only, and the file is read-only. Load can read the file
    // but cannot add TCP_B to it.
    QFile(workPath("P")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile(settingsFile()).setPermissions(QFileDevice::ReadOwner);
    const TSimulatorSettings s = TSimulatorSettings::Load(project());
    // Write permission is given back right after Load, so later writes and cleanup in P still
    // work.
    QFile(workPath("P")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(entry(s, "VELMARIS_TCP_192_168_1_20_502"), "127.0.0.1:1502");
    // When the file is still writable, for example when running as root, the write succeeds and no
    // problem is expected. The check is then skipped.
    if (!QFileInfo(settingsFile()).isWritable()) {
        ASSERT_EQ(s.Problems.size(), 1) << s.Problems.join('\n').toStdString();
        EXPECT_TRUE(s.Problems[0].startsWith("Line.simulator.ini could not be written")) << s.Problems[0].toStdString();
    }
}
