// "velmaris simulate --script": the Bottling example built for this machine
// and run headless against its two I/O modules, played by pymodbus servers
// on loopback ports that the simulator's settings file names: a button on
// the panel writes the line module's coil, the tank module's level shows in
// its label, and the line module's ERROR tag follows a restart of its peer.
#include "BuildTools.h"
#include "CliFixture.h"
#include "KitProcess.h"
#include "KitSockets.h"

#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Where the level label of the Overview frame stands.
const QRect LevelLabel(700, 144, 80, 28);

class CliSimulateTest : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        const QString crossGcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
        if (crossGcc.isEmpty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed: the kit was built for the host only";
        m_python = PythonWithPymodbus();
        if (m_python.empty())
            GTEST_SKIP() << "python3-pymodbus is missing (scripts/setup.sh installs it): no Modbus peer";
        const QString missing = LinkBuildTools(install, crossGcc);
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        TTestInstall::copyFromSource("examples/Bottling", install.path("Projects/Bottling"));
        // The modules' project addresses (192.168.10.20 and .21) moved to this machine.
        WriteTestFile(project("Bottling.simulator.ini"),
                      QStringLiteral("[TCP]\nTCP_192_168_10_20_502=127.0.0.1:%1\nTCP_192_168_10_21_502=127.0.0.1:%2\n")
                          .arg(m_linePort)
                          .arg(m_tankPort)
                          .toUtf8());
    }

    QString project(const QString& name) const { return install.path("Projects/Bottling/" + name); }
    QString work(const QString& name) const { return m_work.filePath(name); }

    bool startLine() { return startPeer(m_line, m_linePort, "line", work("coils.txt").toStdString()); }
    bool startTank(int level) { return startPeer(m_tank, m_tankPort, "tank", std::to_string(level)); }

    TRun simulate(const QByteArray& script)
    {
        WriteTestFile(work("script.txt"), script);
        return run({"simulate", "--script", "script.txt", project("Bottling.hxp")}, m_work.path());
    }

    QString tag(const QString& file, const QString& name) const
    {
        for (const QByteArray& line : ReadTestFile(work(file)).split('\n'))
            if (line.startsWith(name.toUtf8() + '='))
                return QString::fromUtf8(line.mid(name.size() + 1));
        return QStringLiteral("(missing)");
    }

    // Ends the running script's "await" of that name.
    void signalScript(const QString& signal)
    {
        WriteTestFile(work(signal), "");
    }

    QTemporaryDir m_work;
    Child m_line, m_tank;
    int m_linePort = FreePort();
    int m_tankPort = FreePort();
    std::string m_python;

private:
    bool startPeer(Child& peer, int port, const char* kind, const std::string& argument)
    {
        return peer.start({m_python, VELMARIS_SOURCE_DIR "/tests/cli/bottling_io.py", std::to_string(port), kind, argument}) &&
               AwaitListener(port);
    }
};

// Waits up to a minute for a file that the running script writes.
bool AwaitFile(const QString& path)
{
    for (int i = 0; i < 6000 && !QFileInfo::exists(path); ++i)
        QThread::msleep(10);
    QThread::msleep(50);  // written whole
    return QFileInfo::exists(path);
}

} // namespace

TEST_F(CliSimulateTest, BottlingTalksToItsModulesAndFollowsALostConnection)
{
    // The reference: the level forced on a panel whose modules are not there.
    const TRun reference = simulate("run 1\nset TankIO_AI0 1234\nrun 2\npng reference.png\n");
    ASSERT_EQ(reference.exitCode, 0) << reference.out.toStdString() << reference.err.toStdString();
    // With the 32-bit kit installed the program has the panel's int, long and pointer sizes.
    if (QFileInfo::exists(install.path("lib/host32/libvelmaris_kit.a")))
        EXPECT_EQ(ReadTestFile(project("simulator/Bottling")).left(5), QByteArray("\x7f" "ELF\x01"))
            << "not a 32-bit program";
    ASSERT_TRUE(startLine());
    ASSERT_TRUE(startTank(1234));

    // Start held for a ladder scan runs the line (the module's stop button and
    // emergency stop are closed), which switches the conveyor's coil on.
    QThread* peerControl = QThread::create([this] {
        if (!AwaitFile(work("connected.txt")))
            return;
        m_line.stop();
        signalScript("line-stopped");
        if (!AwaitFile(work("lost.txt")))
            return;
        startLine();
        signalScript("line-restarted");
    });
    peerControl->start();
    const TRun r = simulate("wait 1500\n"
                            "press 90 378\nrun 10\nrelease\n"
                            "wait 1000\n"
                            "png connected.png\ntags connected.txt\n"
                            "await line-stopped\nwait 1500\ntags lost.txt\n"
                            "await line-restarted\nwait 7000\ntags again.txt\n");
    peerControl->wait();
    delete peerControl;
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    EXPECT_EQ(tag("connected.txt", "LineIO_DI1"), "1");
    EXPECT_EQ(tag("connected.txt", "Running"), "1");
    EXPECT_EQ(tag("connected.txt", "LineIO_DO0"), "1");
    EXPECT_EQ(tag("connected.txt", "LineIO_ERROR"), "0");
    EXPECT_EQ(tag("connected.txt", "TankIO_ERROR"), "0");
    EXPECT_EQ(tag("connected.txt", "TankIO_AI0"), "1234");
    EXPECT_TRUE(ReadTestFile(work("coils.txt")).startsWith("1")) << ReadTestFile(work("coils.txt")).toStdString();
    const QImage connected(work("connected.png")), forced(work("reference.png"));
    ASSERT_FALSE(connected.isNull());
    EXPECT_EQ(connected.copy(LevelLabel), forced.copy(LevelLabel)) << "the level label does not show 1234";

    EXPECT_EQ(tag("lost.txt", "LineIO_ERROR"), "1");
    EXPECT_EQ(tag("lost.txt", "TankIO_ERROR"), "0");
    EXPECT_EQ(tag("again.txt", "LineIO_ERROR"), "0");
    EXPECT_EQ(tag("again.txt", "LineIO_DI4"), "1");
}

TEST_F(CliSimulateTest, TheWindowWithoutADisplayIsRefusedWithAHint)
{
    const TRun r = run({"simulate", project("Bottling.hxp")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("needs a display")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(project("simulator"))) << "nothing is built";
}
