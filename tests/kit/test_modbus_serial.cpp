// The RTU and ASCII masters on serial ports: host ports opened from the
// connection's settings, and the exchange against real peers on
// pseudo-terminal pairs made by socat: a pymodbus serial server
// (modbus_serial_server.py), and a scripted peer of the test's own that
// answers damaged, late or cut frames.
#include "KitModbus.h"
#include "KitProcess.h"
#include "KitSerial.h"
#include "KitTest.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<BYTE>;

long MillisecondsSince(Clock::time_point start)
{
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The six requests of the generated polling code, of one framing.
struct Master {
    const char* name;
    int protocol;
    int (*readDO)(HANDLE, int, int, int, void*);
    int (*readDI)(HANDLE, int, int, int, void*);
    int (*writeDO)(HANDLE, int, int, int, const void*);
    int (*readAO)(HANDLE, int, int, int, void*);
    int (*readAI)(HANDLE, int, int, int, void*);
    int (*writeAO)(HANDLE, int, int, int, const void*);
};

const Master Rtu = {"RTU", MB_RTU, mrm_ReadDO, mrm_ReadDI, mrm_WriteDO, mrm_ReadAO, mrm_ReadAI, mrm_WriteAO};
const Master Ascii = {"ASCII", MB_ASCII, mam_ReadDO, mam_ReadDI, mam_WriteDO, mam_ReadAO, mam_ReadAI, mam_WriteAO};

std::string MasterName(const ::testing::TestParamInfo<const Master*>& info) { return info.param->name; }
void PrintTo(const Master* master, std::ostream* out) { *out << master->name; }

// Reads with the master: the values, or none when the request failed.
std::vector<int> Read(const Master& master, HANDLE port, int function, int address, int count)
{
    BYTE bits[32] = {0};
    WORD words[32] = {0};
    std::vector<int> values;
    if (function == MB_READ_COILS || function == MB_READ_DISCRETE_INPUTS) {
        auto read = function == MB_READ_COILS ? master.readDO : master.readDI;
        for (int i = 0; read(port, 1, address, count, bits) && i < count; ++i)
            values.push_back((bits[i / 8] >> (i % 8)) & 1);
        return values;
    }
    auto read = function == MB_READ_HOLDING_REGISTERS ? master.readAO : master.readAI;
    return read(port, 1, address, count, words) ? std::vector<int>(words, words + count) : values;
}

bool Write(const Master& master, HANDLE port, int function, int address, const std::vector<int>& values)
{
    if (function == MB_WRITE_MULTIPLE_COILS)
        return master.writeDO(port, 1, address, (int)values.size(), PackedBits(values).data());
    std::vector<WORD> words(values.begin(), values.end());
    return master.writeAO(port, 1, address, (int)values.size(), words.data());
}

const char* const NoPeer = "socat or python3-pymodbus is missing (scripts/setup.sh installs them): no serial peer";

//-----------------------------------------------------------------------------
// Host ports.
//-----------------------------------------------------------------------------

// The settings text becomes the port's line settings (a pseudo-terminal
// keeps 8 data bits and no parity enable whatever it is asked, so the speed,
// the stop bits and odd parity are what shows); what the host's ports cannot
// do, or a port no device is named for, opens nothing.
TEST(SerialPort, SettingsReachTheLine)
{
    if (!HaveSocat())
        GTEST_SKIP() << NoPeer;
    PtyPair pair;
    ASSERT_TRUE(pair.start());
    struct Case {
        const char* settings;
        speed_t speed;
        tcflag_t flags;     // of PARODD and CSTOPB
    } cases[] = {
        {"COM2,9600,E,7,2", B9600, CSTOPB},
        {"COM2,19200,O,8,1", B19200, PARODD},
        {"COM2,115200,N,8,1", B115200, 0},
    };
    for (const Case& c : cases) {
        HANDLE port = OpenPort(pair, c.settings);
        ASSERT_GE(port, 0) << c.settings;
        int fd = open(pair.a().c_str(), O_RDWR | O_NOCTTY);
        termios line = {};
        ASSERT_EQ(tcgetattr(fd, &line), 0);
        close(fd);
        EXPECT_EQ(cfgetospeed(&line), c.speed) << c.settings;
        EXPECT_EQ(line.c_cflag & (PARODD | CSTOPB), c.flags) << c.settings;
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u) << "raw, " << c.settings;
        uart_Close(port);
    }
    for (const char* settings : {"COM2,9600,M,8,1", "COM2,9600,S,8,1", "COM5,9600,N,8,1"})
        EXPECT_EQ(OpenPort(pair, settings), -1) << settings;
}

//-----------------------------------------------------------------------------
// The masters against a pymodbus serial server.
//-----------------------------------------------------------------------------
class SerialServer : public ::testing::TestWithParam<const Master*> {
protected:
    void SetUp() override
    {
        static const std::string python = HaveSocat() ? PythonWithPymodbus() : "";
        if (python.empty())
            GTEST_SKIP() << NoPeer;
        ASSERT_TRUE(m_pair.start());
        m_port = OpenPort(m_pair, "COM2,115200,N,8,1");
        ASSERT_GE(m_port, 0);
        uart_SetTimeout(m_port, 300);
        ASSERT_TRUE(m_server.start({python, VELMARIS_SOURCE_DIR "/tests/kit/modbus_serial_server.py", m_pair.b(),
                                    master().protocol == MB_RTU ? "rtu" : "ascii"}));
        bool up = false;
        for (int i = 0; i < 50 && !up; ++i)
            up = !Read(master(), m_port, MB_READ_HOLDING_REGISTERS, 0, 1).empty();
        ASSERT_TRUE(up) << "the server does not answer";
    }
    void TearDown() override
    {
        uart_Close(m_port);
        m_server.stop();
    }
    const Master& master() const { return *GetParam(); }

    PtyPair m_pair;
    Child m_server;
    HANDLE m_port = -1;
};

// Every request, reading, and writing then reading back; a request the
// server refuses (an exception) fails, and the next one goes on.
TEST_P(SerialServer, RequestsReachTheServer)
{
    const RequestCase cases[] = {
        {"coils", MB_READ_COILS, 3, {0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {"discrete inputs", MB_READ_DISCRETE_INPUTS, 0, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {"holding registers", MB_READ_HOLDING_REGISTERS, 5, {3005, 3006, 3007}},
        {"input registers", MB_READ_INPUT_REGISTERS, 48, {4048, 4049}},
        {"coils written", MB_WRITE_MULTIPLE_COILS, 20, {0, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1}},
        {"registers written", MB_WRITE_MULTIPLE_REGISTERS, 40, {7, 0xFFFF, 0, 12345}},
        {"past the last register", MB_READ_HOLDING_REGISTERS, 49, {}},
        {"registers still read", MB_READ_HOLDING_REGISTERS, 0, {3000}},
        {"past the last coil", MB_WRITE_MULTIPLE_COILS, 49, {}},
        {"coils still read", MB_READ_COILS, 48, {1, 0}},
    };
    for (const RequestCase& c : cases) {
        int count = c.values.empty() ? 2 : (int)c.values.size();
        if (ReadBack(c.function) != c.function) {
            std::vector<int> written = c.values.empty() ? std::vector<int>(2, 1) : c.values;
            EXPECT_EQ(Write(master(), m_port, c.function, c.address, written), !c.values.empty()) << c.what;
        }
        EXPECT_EQ(Read(master(), m_port, ReadBack(c.function), c.address, count), c.values) << c.what;
    }
    WORD word;
    EXPECT_FALSE(master().readAO(m_port, 7, 0, 1, &word)) << "a unit the server does not have";
    EXPECT_EQ(Read(master(), m_port, MB_READ_INPUT_REGISTERS, 0, 1), std::vector<int>({4000}));
}

INSTANTIATE_TEST_SUITE_P(Framings, SerialServer, ::testing::Values(&Rtu, &Ascii), MasterName);

//-----------------------------------------------------------------------------
// The masters against a scripted peer.
//-----------------------------------------------------------------------------

// What the peer does with one request.
struct Answer {
    Bytes reply;
    int delayMs = 0;
};

// Reads requests on the pair's b() side and answers each with the next of
// its answers; it notes when each request began to arrive and when each
// reply was written.
class ScriptedPeer {
public:
    bool start(const std::string& device, std::vector<Answer> answers)
    {
        m_fd = open(device.c_str(), O_RDWR | O_NOCTTY);
        if (m_fd < 0)
            return false;
        termios line = {};
        tcgetattr(m_fd, &line);
        cfmakeraw(&line);
        tcsetattr(m_fd, TCSANOW, &line);
        m_answers = std::move(answers);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    ~ScriptedPeer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
    }
    // Waits until every answer is given.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // The time between the reply to request i and the start of request i + 1.
    long gapAfterMs(size_t i) const
    {
        return (long)std::chrono::duration_cast<std::chrono::milliseconds>(m_requestStarts.at(i + 1) -
                                                                           m_replyTimes.at(i))
            .count();
    }
    size_t repliesWritten() const { return m_written; }

private:
    // A request: bytes until the line has been quiet for 20 ms.
    bool readRequest()
    {
        pollfd p = {m_fd, POLLIN, 0};
        while (!m_stop && poll(&p, 1, 20) <= 0)
            ;
        if (m_stop)
            return false;
        m_requestStarts.push_back(Clock::now());
        BYTE buffer[600];
        while (poll(&p, 1, 20) > 0 && read(m_fd, buffer, sizeof(buffer)) > 0)
            ;
        return true;
    }
    void run()
    {
        for (const Answer& answer : m_answers) {
            if (!readRequest())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
            if (write(m_fd, answer.reply.data(), answer.reply.size()) != (ssize_t)answer.reply.size())
                return;
            m_replyTimes.push_back(Clock::now());
            ++m_written;
        }
    }

    int m_fd = -1;
    std::vector<Answer> m_answers;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_written{0};
    std::vector<Clock::time_point> m_requestStarts, m_replyTimes;
};

class SerialPeer : public ::testing::TestWithParam<const Master*> {
protected:
    void SetUp() override
    {
        if (!HaveSocat())
            GTEST_SKIP() << NoPeer;
        ASSERT_TRUE(m_pair.start());
    }
    HANDLE openPort(const char* settings, int timeoutMs)
    {
        HANDLE port = OpenPort(m_pair, settings);
        uart_SetTimeout(port, timeoutMs);
        return port;
    }
    const Master& master() const { return *GetParam(); }
    // The reply to reading two holding registers.
    Bytes registers(WORD first, WORD second) const
    {
        return Framed(master().protocol, {1, 3, 4, BYTE(first >> 8), BYTE(first), BYTE(second >> 8), BYTE(second)});
    }

    PtyPair m_pair;
};

// Without a peer a request fails after its timeout, not much later.
TEST_P(SerialPeer, NoPeerTimesOut)
{
    HANDLE port = openPort("COM2,115200,N,8,1", 200);
    ASSERT_GE(port, 0);
    WORD words[2];
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(master().readAO(port, 1, 0, 2, words));
    EXPECT_GE(MillisecondsSince(start), 195);
    EXPECT_LT(MillisecondsSince(start), 2000) << "far past its timeout";
    uart_Close(port);
}

// Replies that must not count: each request fails, and the one after it
// (answered properly) reads the right values.
TEST_P(SerialPeer, BadRepliesFailAndTheNextRequestGoesOn)
{
    const int protocol = master().protocol;
    const Bytes good = registers(0x1234, 0xABCD);
    Bytes damaged = good, cut = good;
    BYTE& check = damaged[good.size() - (protocol == MB_RTU ? 1 : 3)];  // CRC high byte, or LRC low digit
    check = protocol == MB_RTU ? BYTE(check ^ 0x5A) : check == '0' ? '1' : '0';
    cut.pop_back();
    struct Case {
        const char* what;
        Answer answer;
    } cases[] = {
        {"damaged check", {damaged}},
        {"cut short", {cut}},
        {"another unit", {Framed(protocol, {2, 3, 4, 0x12, 0x34, 0xAB, 0xCD})}},
        {"exception", {Framed(protocol, {1, 0x83, 2})}},
        {"too late", {registers(1, 2), 400}},
    };
    std::vector<Answer> answers;
    for (const Case& c : cases) {
        answers.push_back(c.answer);
        answers.push_back({good});
    }
    HANDLE port = openPort("COM2,115200,N,8,1", 150);
    ASSERT_GE(port, 0);
    ScriptedPeer peer;
    ASSERT_TRUE(peer.start(m_pair.b(), answers));
    for (size_t i = 0; i < std::size(cases); ++i) {
        WORD words[2] = {0, 0};
        EXPECT_FALSE(master().readAO(port, 1, 0, 2, words)) << cases[i].what;
        for (int wait = 0; wait < 100 && peer.repliesWritten() < 2 * i + 1; ++wait)
            usleep(10000);  // a late reply is on the line before the next request
        usleep(20000);
        EXPECT_TRUE(master().readAO(port, 1, 0, 2, words)) << "after " << cases[i].what;
        EXPECT_EQ(words[0], 0x1234) << "after " << cases[i].what;
        EXPECT_EQ(words[1], 0xABCD) << "after " << cases[i].what;
    }
    uart_Close(port);
}

// At 1200 baud a frame gap is 3.5 characters of 10 bits, about 29 ms: the
// next request waits that long after the last reply.
TEST_P(SerialPeer, RequestsKeepTheFrameGap)
{
    HANDLE port = openPort("COM2,1200,N,8,1", 500);
    ASSERT_GE(port, 0);
    ScriptedPeer peer;
    ASSERT_TRUE(peer.start(m_pair.b(), {{registers(1, 2)}, {registers(3, 4)}, {registers(5, 6)}}));
    WORD words[2];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(master().readAO(port, 1, 0, 2, words)) << i;
    EXPECT_EQ(words[1], 6);
    peer.join();
    EXPECT_GE(peer.gapAfterMs(0), 29);
    EXPECT_GE(peer.gapAfterMs(1), 29);
    uart_Close(port);
}

INSTANTIATE_TEST_SUITE_P(Framings, SerialPeer, ::testing::Values(&Rtu, &Ascii), MasterName);

} // namespace
