// The panel as a Modbus RTU and ASCII slave: the kit's slave on one side of a
// pseudo-terminal pair, served the way the main loop calls it while real
// masters (a pymodbus serial client, mbpoll) poll it from the other side.
#include "KitModbus.h"
#include "KitProcess.h"
#include "KitSerial.h"
#include "KitTest.h"

extern "C" {
// The slave buffers of the test project's devices RS1 (RTU, unit 2) and AS1
// (ASCII, unit 4), both on the connection SER_2 (generated _frame0.c).
extern char gmrs_DioBuf[4];
extern WORD gmrs_AioBuf[16];
extern char gmas_DioBuf[4];
extern WORD gmas_AioBuf[16];
extern HANDLE SER_2;
}

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <vector>

namespace {

const char* const NoLine = "socat or python3-pymodbus is missing (scripts/setup.sh installs them): no serial master";
const char* const NoMbpoll = "mbpoll is missing (scripts/setup.sh installs it): no RTU master";

// One framing's slave calls, and its name for modbus_serial_client.py.
struct Framing {
    const char* name;
    int (*registerSlave)(int, int, int, void*, int, int, void*);
    void (*process)(HANDLE);
    void (*status)(tModbusSlaveStatus*);
};

const Framing Rtu = {"rtu", mrs_RegisterSlave, mrs_ProcessCmd, mrs_GetIOStatus};
const Framing Ascii = {"ascii", mas_RegisterSlave, mas_ProcessCmd, mas_GetIOStatus};

std::string FramingName(const ::testing::TestParamInfo<const Framing*>& info) { return info.param->name; }
void PrintTo(const Framing* framing, std::ostream* out) { *out << framing->name; }

std::vector<std::string> SerialClient(const std::string& python, const char* framing, const std::string& device,
                                      const std::vector<std::string>& operations, const std::function<void()>& pump)
{
    std::vector<std::string> command = {python, VELMARIS_SOURCE_DIR "/tests/kit/modbus_serial_client.py", framing,
                                        device};
    command.insert(command.end(), operations.begin(), operations.end());
    return Lines(RunMaster(command, pump));
}

// An ASCII request is read as the RTU frame of its body; what is not a whole
// ASCII frame with its LRC is refused, and random bytes are never read out of
// bounds (the sanitizer run watches).
TEST(ModbusSlaveFrame, AsciiRequestsBecomeRtu)
{
    const std::vector<BYTE> rtu = Framed(MB_RTU, {1, 3, 0, 0, 0, 1});
    struct Case {
        const char* frame;
        int expected;   // the RTU length, or the MBF_ result
    } cases[] = {
        {":010300000001FB\r\n", (int)rtu.size()},
        {":010300000001fb\r\n", (int)rtu.size()},
        {":010300000001FC\r\n", MBF_CHECKSUM},
        {":010300000001FB", MBF_ENCODING},
        {":01030000000GFB\r\n", MBF_ENCODING},
        {":01030000001FB\r\n", MBF_ENCODING},
        {"010300000001FB\r\n", MBF_ENCODING},
        {":01FE\r\n", MBF_SHORT},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> frame(c.frame, c.frame + strlen(c.frame));
        int length = mbf_AsciiToRtu(frame.data(), (int)frame.size());
        EXPECT_EQ(length, c.expected) << c.frame;
        if (length > 0) {
            EXPECT_EQ(std::vector<BYTE>(frame.begin(), frame.begin() + length), rtu) << c.frame;
        }
    }
    unsigned seed = 77;
    for (int i = 0; i < 2000; ++i) {
        std::vector<BYTE> frame(seed % (MB_MAX_FRAME + 1));
        for (BYTE& b : frame)
            b = BYTE("0123456789ABCDEF:\r\n"[(seed = seed * 1103515245u + 12345u) >> 16 & 15]);
        if (frame.size() > 2)
            frame[0] = ':', frame[frame.size() - 2] = '\r', frame.back() = '\n';
        mbf_AsciiToRtu(frame.data(), (int)frame.size());
    }
}

// A slave of unit 1 with 32 coils and 16 registers from address 0, as the
// generated code registers a device of model MRTUS-D32A16, on the kit's port
// COM2 at 2400 baud; the test serves it between its master's requests. A
// pseudo-terminal carries bytes at any speed: the slow rate only widens the
// silence that ends an RTU frame (16 ms), so that a loaded machine does not
// split a request the peer wrote whole.
class SerialSlaveTest : public ::testing::Test {
protected:
    virtual const Framing& framing() const = 0;
    void SetUp() override
    {
        if (!HaveSocat())
            GTEST_SKIP() << NoLine;
        ASSERT_TRUE(m_pair.start());
        m_port = OpenPort(m_pair, "COM2,2400,N,8,1");
        ASSERT_GE(m_port, 0);
        m_bits[0] = 0x25;   // coils 0, 2, 5
        m_bits[3] = 0x80;   // coil 31
        for (int i = 0; i < 16; ++i)
            m_words[i] = WORD(100 + i);
        ASSERT_TRUE(framing().registerSlave(1, 0, 32, m_bits, 0, 16, m_words));
    }
    void TearDown() override
    {
        uart_Close(m_port);
        // Back to what the test project's start-up registers.
        mrs_RegisterSlave(2, 0, 32, gmrs_DioBuf, 0, 16, gmrs_AioBuf);
        mas_RegisterSlave(4, 0, 32, gmas_DioBuf, 0, 16, gmas_AioBuf);
    }
    std::function<void()> pump()
    {
        return [this] { framing().process(m_port); };
    }
    // Serves the slave for a while, as the main loop does.
    void serveFor(int milliseconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            framing().process(m_port);
            usleep(500);
        }
    }
    tModbusSlaveStatus status() const
    {
        tModbusSlaveStatus status;
        framing().status(&status);
        return status;
    }

    PtyPair m_pair;
    HANDLE m_port = -1;
    BYTE m_bits[4] = {};
    WORD m_words[16] = {};
};

class SerialSlave : public SerialSlaveTest, public ::testing::WithParamInterface<const Framing*> {
protected:
    const Framing& framing() const override { return *GetParam(); }
};

// Every function code, writes read back both by the master and in the
// slave's buffers, the exceptions, a broadcast write (applied, unanswered), a
// request for another unit (neither applied nor answered), and frames that
// are dropped (a wrong CRC or LRC, garbage, a frame too long) each followed
// by a request that is answered.
TEST_P(SerialSlave, PymodbusClient)
{
    static const std::string python = PythonWithPymodbus();
    if (python.empty())
        GTEST_SKIP() << NoLine;
    std::vector<SlaveCase> cases = EveryFunctionCases();
    cases.insert(cases.end(), {
        {"frame:0107", "reply 018701"},
        {"frame:010500051234", "reply 018503"},
        {"frame:00060002004D", "none"},
        {"frame:000F0010000201 03", "none"},
        {"rh:2:1", "77"},
        {"rc:16:2", "1 1"},
        {"frame:070600020001", "none"},
        {"frame:0707", "none"},
        {"rh:2:1", "77"},
        {"bad:010300000001", "none"},
        {"rh:0:1", "100"},
        {"raw:DEADBEEF", "none"},
        {"rh:1:1", "101"},
        {"long", "none"},
        {"ri:4:1", "104"},
    });
    EXPECT_EQ(Answers(Operations(cases), SerialClient(python, framing().name, m_pair.b(), Operations(cases), pump())),
              Expected(cases));

    EXPECT_EQ(m_bits[0], 0x23) << "coils 0, 1, 5";
    EXPECT_EQ(m_bits[1], 0x0B) << "coils 8, 9, 11";
    EXPECT_EQ(m_bits[2], 0x03) << "coil 16, and 17 by the broadcast";
    EXPECT_EQ(m_bits[3], 0x80) << "untouched by the refused write";
    EXPECT_EQ(std::vector<int>({m_words[2], m_words[3], m_words[10], m_words[11], m_words[12]}),
              std::vector<int>({77, 65535, 7, 8, 9}));
    tModbusSlaveStatus counts = status();
    EXPECT_EQ(counts.ulRequests, 22u) << "the broadcasts among them, not the other unit's";
    EXPECT_EQ(counts.ulExceptions, 7u);
    EXPECT_EQ(counts.ulMalformed, 3u) << "the wrong check, the garbage and the frame too long";
}

INSTANTIATE_TEST_SUITE_P(Framings, SerialSlave, ::testing::Values(&Rtu, &Ascii), FramingName);

class RtuSlave : public SerialSlaveTest {
protected:
    const Framing& framing() const override { return Rtu; }
};

// mbpoll reads and writes every table over RTU; a write shows in the
// slave's buffers.
TEST_F(RtuSlave, Mbpoll)
{
    if (!HasMbpoll())
        GTEST_SKIP() << NoMbpoll;
    auto poll = [this](const std::vector<std::string>& options, const std::vector<std::string>& values) {
        return RunMaster(MbpollCommand({"-m", "rtu", "-b", "19200", "-P", "none"}, options, m_pair.b(), values), pump());
    };
    EXPECT_EQ(MbpollFailures(poll, m_bits, m_words), std::vector<std::string>());
}

// At 1200 baud 3.5 characters take about 29 ms: a request whose two parts
// come 2 ms apart is one frame, and answered; 300 ms apart they are two
// frames, both dropped. (The margins are wide: a loaded machine may serve
// the slave late.)
TEST_F(RtuSlave, FramesEndWhenTheLineFallsSilent)
{
    uart_Close(m_port);
    m_port = OpenPort(m_pair, "COM2,1200,N,8,1");
    ASSERT_GE(m_port, 0);
    int peer = open(m_pair.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(peer, 0);
    termios line = {};
    tcgetattr(peer, &line);
    cfmakeraw(&line);
    tcsetattr(peer, TCSANOW, &line);
    const std::vector<BYTE> request = Framed(MB_RTU, {1, 3, 0, 4, 0, 1});
    for (int pauseMs : {2, 300}) {
        ASSERT_EQ(write(peer, request.data(), 3), 3);
        serveFor(pauseMs);
        framing().process(m_port);  // served once the pause is over, however late
        ASSERT_EQ(write(peer, request.data() + 3, request.size() - 3), ssize_t(request.size() - 3));
        serveFor(150);
        BYTE reply[64];
        ssize_t got = read(peer, reply, sizeof(reply));
        EXPECT_EQ(std::vector<BYTE>(reply, reply + (got > 0 ? got : 0)),
                  pauseMs < 29 ? Framed(MB_RTU, {1, 3, 2, 0, 104}) : std::vector<BYTE>())
            << "parts " << pauseMs << " ms apart";
    }
    close(peer);
    serveFor(100);  // the last part's silence, even when the machine was slow to serve it
    EXPECT_EQ(status().ulMalformed, 2u);
}

// The test project's devices RS1 (RTU, unit 2) and AS1 (ASCII, unit 4) share
// its connection SER_2 (COM2): the generated start-up opens the port and
// registers both slaves, and the main loop's high-speed callbacks serve
// each of them from its buffers.
class GeneratedSerialSlaves : public ProjectTest {
protected:
    void SetUp() override
    {
        m_python = HaveSocat() ? PythonWithPymodbus() : "";
        if (m_python.empty())
            GTEST_SKIP() << NoLine;
        ASSERT_TRUE(m_pair.start());
        setenv("VELMARIS_PORT_COM2", m_pair.a().c_str(), 1);
        ProjectTest::SetUp();
        m_opened = SER_2 >= 0;
        ASSERT_TRUE(m_opened) << "the start-up opened no port";
    }
    void TearDown() override
    {
        if (m_opened)
            uart_Close(SER_2);
        unsetenv("VELMARIS_PORT_COM2");
    }

    std::string m_python;
    bool m_opened = false;
    PtyPair m_pair;
};

TEST_F(GeneratedSerialSlaves, ServeTheirBuffers)
{
    gmrs_AioBuf[1] = 4321;
    gmas_DioBuf[0] = 0x05;
    auto pump = [this] { step(); };
    const std::vector<SlaveCase> rtu = {
        {"unit:2", ""}, {"rh:0:2", "0 4321"}, {"wr:15:77", "ok"}, {"unit:4", ""}, {"rh:0:1", "error"}};
    EXPECT_EQ(Answers(Operations(rtu), SerialClient(m_python, "rtu", m_pair.b(), Operations(rtu), pump)),
              Expected(rtu))
        << "the ASCII slave of unit 4 does not answer RTU";
    const std::vector<SlaveCase> ascii = {{"unit:4", ""}, {"rc:0:3", "1 0 1"}, {"wr:0:9", "ok"}};
    EXPECT_EQ(Answers(Operations(ascii), SerialClient(m_python, "ascii", m_pair.b(), Operations(ascii), pump)),
              Expected(ascii));
    EXPECT_EQ(gmrs_AioBuf[15], 77);
    EXPECT_EQ(gmas_AioBuf[0], 9);
}

// RS1's tags (DIO0-2, AIO0, AIO1, AIO15) take what an RTU master writes, and
// what the panel writes to them reaches the master. AS1 on the same line has
// no tags: its buffers keep out of RS1's tags and RS1's tags out of them.
TEST_F(GeneratedSerialSlaves, RtuSlaveTagsMeetTheMaster)
{
    memset(gmrs_DioBuf, 0, sizeof(gmrs_DioBuf));
    memset(gmrs_AioBuf, 0, sizeof(gmrs_AioBuf));
    memset(gmas_DioBuf, 0, sizeof(gmas_DioBuf));
    memset(gmas_AioBuf, 0, sizeof(gmas_AioBuf));
    auto client = [this](const std::vector<SlaveCase>& cases) {
        auto pump = [this] { step(); };
        EXPECT_EQ(Answers(Operations(cases), SerialClient(m_python, "rtu", m_pair.b(), Operations(cases), pump)),
                  Expected(cases));
        step(100);  // every device of the line has had its turn
    };
    client({{"unit:2", ""}, {"wcs:1:1,0,1", "ok"}, {"wr:15:65535", "ok"}, {"wr:1:12", "ok"}});
    EXPECT_EQ(std::vector<int>({VAR_VALUE(RS1_DIO0), VAR_VALUE(RS1_DIO1), VAR_VALUE(RS1_DIO2), VAR_VALUE(RS1_AIO1),
                                VAR_VALUE(RS1_AIO15)}),
              std::vector<int>({0, 1, 0, 12, 65535}));

    VAR_WRITE_DEVICE(RS1_DIO2, 1);
    VAR_WRITE_DEVICE(RS1_AIO0, 321);
    step(100);
    client({{"unit:2", ""}, {"rc:0:4", "0 1 1 1"}, {"rh:0:2", "321 12"}});
    EXPECT_EQ(std::vector<int>({gmas_DioBuf[0], gmas_AioBuf[0], gmas_AioBuf[1]}), std::vector<int>({0, 0, 0}))
        << "AS1's buffers";
    EXPECT_EQ(std::vector<int>({VAR_VALUE(RS1_DIO2), VAR_VALUE(RS1_AIO0), VAR_VALUE(RS1_ERROR)}),
              std::vector<int>({1, 321, 0}));
}

} // namespace
