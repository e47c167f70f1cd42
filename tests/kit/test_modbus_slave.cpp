// The panel as a Modbus TCP slave: the request side of the frame codec, and
// the kit's slave served to real masters (mbpoll and a pymodbus client) while
// the test runs its callback, as the panel's main loop does.
#include "KitModbus.h"
#include "KitProcess.h"
#include "KitSockets.h"
#include "KitTest.h"

extern "C" {
#include "modbus_frame.h"

// The slave buffers of the test project's device PS1 (generated _frame0.c).
extern char gmts_DioBuf[4];
extern WORD gmts_AioBuf[16];
}

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Bytes from hexadecimal text; blanks are skipped.
Bytes Hex(std::string text)
{
    Bytes bytes;
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(BYTE(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Requests as a master sends them: read into a request, or refused with the
// exception the slave must answer, or not a request at all.
TEST(ModbusSlaveFrame, RequestsAreReadAndChecked)
{
    struct Case {
        const char* what;
        Bytes frame;
        int expected;
        int exception = 0;
        int address = 0, count = 0;
    } cases[] = {
        {"read coils", Hex("0007000000060101001300 0A"), MBF_OK, 0, 19, 10},
        {"read inputs", Hex("000100000006010400080001"), MBF_OK, 0, 8, 1},
        {"write coil", Hex("00010000000601050005FF00"), MBF_OK, 0, 5, 1},
        {"write registers", Hex("00010000000B 01 10 0001 0002 04 0007 0008"), MBF_OK, 0, 1, 2},
        {"unknown function", Hex("0001000000020107"), MBF_EXCEPTION, MBX_ILLEGAL_FUNCTION},
        {"count 0", Hex("000100000006010300000000"), MBF_EXCEPTION, MBX_ILLEGAL_VALUE},
        {"126 registers", Hex("00010000000601030000007E"), MBF_EXCEPTION, MBX_ILLEGAL_VALUE},
        {"coil value", Hex("000100000006010500051234"), MBF_EXCEPTION, MBX_ILLEGAL_VALUE},
        {"byte count", Hex("00010000000B01100001000203 00070008"), MBF_EXCEPTION, MBX_ILLEGAL_VALUE},
        {"body too long", Hex("00010000000801030000000100 00"), MBF_EXCEPTION, MBX_ILLEGAL_VALUE},
        {"body too short", Hex("0001000000040103 0000"), MBF_EXCEPTION, MBX_ILLEGAL_VALUE},
        {"past 65535", Hex("00010000000601 01FFFF0002"), MBF_EXCEPTION, MBX_ILLEGAL_ADDRESS},
        {"protocol id", Hex("000100010006010300000001"), MBF_HEADER},
        {"length field", Hex("0001000001000103"), MBF_HEADER},
        {"cut short", Hex("0001000000060103000000"), MBF_SHORT},
    };
    for (const Case& c : cases) {
        tModbusRequest request = {};
        BYTE exception = 0xEE;
        EXPECT_EQ(mbf_ParseRequest(MB_TCP, c.frame.data(), (int)c.frame.size(), &request, &exception), c.expected)
            << c.what;
        if (c.expected < 0)
            continue;
        EXPECT_EQ(exception, c.exception) << c.what;
        EXPECT_EQ(request.usTransaction, c.frame[0] << 8 | c.frame[1]) << c.what;
        if (c.expected == MBF_OK) {
            EXPECT_EQ(request.usAddress, c.address) << c.what;
            EXPECT_EQ(request.usCount, c.count) << c.what;
        }
    }
}

// A stream is followed by its MBAP length; a header that cannot be right
// ends it.
TEST(ModbusSlaveFrame, BytesWantedFollowTheHeader)
{
    const Bytes request = Hex("000100000006010300000001");
    std::vector<int> wanted;
    for (size_t n = 0; n <= request.size(); ++n)
        wanted.push_back(mbf_RequestBytesWanted(request.data(), (int)n));
    EXPECT_EQ(wanted, std::vector<int>({7, 6, 5, 4, 3, 2, 1, 5, 4, 3, 2, 1, 0}));
    const Bytes garbage = Hex("DEADBEEFCAFE01");
    EXPECT_EQ(mbf_RequestBytesWanted(garbage.data(), (int)garbage.size()), MBF_HEADER);
}

// RTU requests carry their CRC; random bytes never read out of bounds (the
// sanitizer run watches) and are never taken for a request of the slave.
TEST(ModbusSlaveFrame, RtuRequestsAndRandomBytes)
{
    const Bytes rtu = Hex("0103 0000 000A C5CD");
    tModbusRequest request;
    BYTE exception;
    ASSERT_EQ(mbf_ParseRequest(MB_RTU, rtu.data(), (int)rtu.size(), &request, &exception), MBF_OK);
    EXPECT_EQ(request.usCount, 10);
    Bytes damaged = rtu;
    damaged[5] = 0x0B;
    EXPECT_EQ(mbf_ParseRequest(MB_RTU, damaged.data(), (int)damaged.size(), &request, &exception), MBF_CHECKSUM);

    unsigned seed = 4242;
    for (int i = 0; i < 3000; ++i) {
        Bytes frame(seed % 300);
        for (BYTE& b : frame)
            b = BYTE((seed = seed * 1103515245u + 12345u) >> 16);
        frame.resize(std::min<size_t>(frame.size(), MB_MAX_FRAME));
        for (int protocol : {MB_TCP, MB_RTU}) {
            int result = mbf_ParseRequest(protocol, frame.data(), (int)frame.size(), &request, &exception);
            EXPECT_NE(result, MBF_OK) << "random bytes, protocol " << protocol;
        }
        mbf_RequestBytesWanted(frame.data(), (int)frame.size());
    }
}

TEST(ModbusSlaveFrame, RepliesAndExceptions)
{
    const Bytes write = Hex("000900000006010600040102");
    tModbusRequest request;
    BYTE exception, frame[MB_MAX_FRAME];
    ASSERT_EQ(mbf_ParseRequest(MB_TCP, write.data(), (int)write.size(), &request, &exception), MBF_OK);
    int length = mbf_BuildReply(MB_TCP, &request, nullptr, frame, sizeof(frame));
    EXPECT_EQ(Bytes(frame, frame + (length > 0 ? length : 0)), write) << "a single write is echoed";

    const WORD words[] = {0x1234, 0xABCD};
    request = {5, 1, MB_READ_HOLDING_REGISTERS, 0, 2, nullptr};
    length = mbf_BuildReply(MB_TCP, &request, words, frame, sizeof(frame));
    EXPECT_EQ(Bytes(frame, frame + (length > 0 ? length : 0)), Hex("000500000007 01 03 04 1234 ABCD"));
    length = mbf_BuildException(MB_TCP, &request, MBX_ILLEGAL_ADDRESS, frame, sizeof(frame));
    EXPECT_EQ(Bytes(frame, frame + (length > 0 ? length : 0)), Hex("000500000003018302"));
    EXPECT_EQ(mbf_BuildReply(MB_TCP, &request, words, frame, 8), MBF_REQUEST) << "no room";
}

//-----------------------------------------------------------------------------
// The slave against real masters.
//-----------------------------------------------------------------------------

bool HasPymodbus()
{
    return system("/usr/bin/python3 -c 'import pymodbus.client' >/dev/null 2>&1") == 0;
}

const char* const NoPymodbus = "python3-pymodbus is missing (scripts/setup.sh installs it): no Modbus client";
const char* const NoMbpoll = "mbpoll is missing (scripts/setup.sh installs it): no Modbus client";

std::vector<std::string> MbpollCommand(int port, std::vector<std::string> options, std::vector<std::string> values)
{
    return ::MbpollCommand({"-m", "tcp", "-p", std::to_string(port)}, options, "127.0.0.1", values);
}

// The slave on a free port with 32 coils and 16 registers from address 0, as
// the generated code registers a device of model MTCPS-D32A16.
class ModbusSlave : public ::testing::Test {
protected:
    void SetUp() override
    {
        int port = 0;
        close(BoundSocket(&port));
        m_port = port;
        MODBUS_TCP_SLAVE_LISTEN(m_listener, m_port);
        ASSERT_GE(m_listener, 0);
        ASSERT_EQ(hmi_TCPState(m_listener), STATE_TCP_LISTEN);
        m_bits[0] = 0x25;   // coils 0, 2, 5
        m_bits[3] = 0x80;   // coil 31
        for (int i = 0; i < 16; ++i)
            m_words[i] = WORD(100 + i);
        ASSERT_TRUE(mts_RegisterSlave(1, 0, 32, m_bits, 0, 16, m_words));
    }
    void TearDown() override
    {
        tModbusSlaveStatus status;
        for (int i = 0; i < 200; ++i, usleep(1000)) {
            serve();
            mts_GetIOStatus(&status);
            if (status.iClients == 0)
                break;
        }
        EXPECT_EQ(status.iClients, 0) << "every client that went is dropped";
        hmi_TCPAbandon(m_listener, 1);
        // Back to what the test project's start-up registers.
        mts_RegisterSlave(1, 0, 32, gmts_DioBuf, 0, 16, gmts_AioBuf);
    }
    void serve() { mts_ProcessCmd(m_listener); }
    std::string run(std::vector<std::string> command)
    {
        return RunMaster(std::move(command), [this] { serve(); });
    }
    std::vector<std::string> client(std::vector<std::string> operations)
    {
        std::vector<std::string> command = {"/usr/bin/python3", VELMARIS_SOURCE_DIR "/tests/kit/modbus_client.py",
                                            std::to_string(m_port)};
        command.insert(command.end(), operations.begin(), operations.end());
        return Lines(run(command));
    }

    int m_port = 0;
    HANDLE m_listener = -1;
    BYTE m_bits[4] = {};
    WORD m_words[16] = {};
};

// Every function code, writes read back both by the master and in the
// slave's buffers, the exceptions, a client that sends garbage (dropped) and
// a valid request on a new connection after it, and two clients at once.
TEST_F(ModbusSlave, PymodbusClient)
{
    if (!HasPymodbus())
        GTEST_SKIP() << NoPymodbus;
    std::vector<SlaveCase> cases = EveryFunctionCases();
    cases.insert(cases.end(), {
        {"unit:7", ""},
        {"rh:0:1", "exception 11"},
        {"unit:1", ""},
        {"raw:0001000000020107", "reply 000100000003018701"},
        {"raw:000200000006010500051234", "reply 000200000003018503"},
        {"raw:0005000000080103000000010000", "reply 000500000003018303"},
        {"raw:deadbeefcafe0102030405", "closed"},
        {"raw:000400000100010300000001", "closed"},
        {"raw:000300000006010300000001", "reply 0003000000050103020064"},
        {"2/wr:5:55", "ok"},
        {"rh:5:1", "55"},
        {"2/rh:4:2", "104 55"},
        {"rh:0:1", "100"},
    });
    EXPECT_EQ(Answers(Operations(cases), client(Operations(cases))), Expected(cases));

    EXPECT_EQ(m_bits[0], 0x23) << "coils 0, 1, 5";
    EXPECT_EQ(m_bits[1], 0x0B) << "coils 8, 9, 11";
    EXPECT_EQ(m_bits[2], 0x01) << "coil 16";
    EXPECT_EQ(m_bits[3], 0x80) << "untouched by the refused write";
    EXPECT_EQ(std::vector<int>({m_words[3], m_words[5], m_words[10], m_words[11], m_words[12]}),
              std::vector<int>({65535, 55, 7, 8, 9}));
    tModbusSlaveStatus status;
    mts_GetIOStatus(&status);
    EXPECT_EQ(status.ulMalformed, 2u) << "the garbage and the frame too long";
    EXPECT_EQ(status.ulExceptions, 9u);
}

// mbpoll reads and writes every table; a write shows in the slave's buffers.
TEST_F(ModbusSlave, Mbpoll)
{
    if (!HasMbpoll())
        GTEST_SKIP() << NoMbpoll;
    auto poll = [this](const std::vector<std::string>& options, const std::vector<std::string>& values) {
        return run(MbpollCommand(m_port, options, values));
    };
    EXPECT_EQ(MbpollFailures(poll, m_bits, m_words), std::vector<std::string>());
}

// A client that connects and goes without a word, and more clients than the
// slave has room for: the slave keeps serving the others.
TEST_F(ModbusSlave, ClientsThatGoOrFindNoRoom)
{
    std::vector<int> sockets;
    for (int i = 0; i < 10; ++i) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = LoopbackAddress(m_port);
        ASSERT_EQ(connect(s, (sockaddr*)&address, sizeof(address)), 0);
        sockets.push_back(s);
        serve();
    }
    tModbusSlaveStatus status;
    mts_GetIOStatus(&status);
    EXPECT_EQ(status.iClients, 8);
    EXPECT_EQ(status.ulRefused, 2u);
    close(sockets.front());
    serve();
    mts_GetIOStatus(&status);
    EXPECT_EQ(status.iClients, 7) << "a client that went is dropped";

    const Bytes request = Hex("000300000006010300000001");
    ASSERT_EQ(send(sockets[1], request.data(), request.size(), 0), (ssize_t)request.size());
    BYTE reply[32];
    ssize_t got = 0;
    for (int i = 0; i < 200 && got <= 0; ++i, usleep(1000)) {
        serve();
        got = recv(sockets[1], reply, sizeof(reply), MSG_DONTWAIT);
    }
    EXPECT_EQ(Bytes(reply, reply + (got > 0 ? got : 0)), Hex("0003000000050103020064"));
    for (size_t i = 1; i < sockets.size(); ++i)
        close(sockets[i]);
}

// A client that stays connected without a complete request is dropped after
// the slave's time-out (60 s where the configuration sets none), freeing its
// place.
TEST_F(ModbusSlave, SilentClientTimesOut)
{
    hmi_HostClockSet(1000);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(m_port);
    ASSERT_EQ(connect(s, (sockaddr*)&address, sizeof(address)), 0);
    const Bytes half = Hex("0001000000060103");
    ASSERT_EQ(send(s, half.data(), half.size(), 0), (ssize_t)half.size());
    tModbusSlaveStatus status;
    for (unsigned long now : {1000ul, 61000ul, 61002ul}) {
        hmi_HostClockSet(now);
        usleep(2000);
        serve();
        mts_GetIOStatus(&status);
        EXPECT_EQ(status.iClients, now < 61002 ? 1 : 0) << now;
    }
    close(s);
}

// A tag and a register of a slave: a value the panel wrote to the tag since
// the last call goes into the register, otherwise the register (which a
// master may have written) goes into the tag. A register holds 16 bits.
TEST(SlaveTags, WordsAndTagsKeepInStep)
{
    struct Case {
        const char* what;
        unsigned char source;   // HVAR_SOURCE_
        int value;              // the tag's
        bool written;           // ... written by the panel (VAR_WRITE_DEVICE)
        bool force;             // ... with force write
        WORD word;              // the register
        int valueAfter;
        WORD wordAfter;
        int changed;
    };
    const Case cases[] = {
        {"the panel's write goes out", HVAR_SOURCE_INT32, 1234, true, false, 7, 1234, 1234, 1},
        {"a master's write comes in", HVAR_SOURCE_INT32, 1234, false, false, 4321, 4321, 4321, 1},
        {"in step already", HVAR_SOURCE_INT32, 55, false, false, 55, 55, 55, 0},
        {"a write of the same value", HVAR_SOURCE_INT32, 55, true, false, 55, 55, 55, 0},
        {"only 16 bits go out", HVAR_SOURCE_INT32, 70000, true, false, 0, 70000, 4464, 1},
        {"-1 agrees with 65535", HVAR_SOURCE_INT32, -1, false, false, 65535, -1, 65535, 0},
        {"a register is unsigned", HVAR_SOURCE_INT32, 0, false, false, 65535, 65535, 65535, 1},
        {"... but for a signed 16-bit tag", HVAR_SOURCE_INT16, 0, false, false, 65531, -5, 65531, 1},
        {"a negative write", HVAR_SOURCE_INT16, -5, true, false, 0, -5, 65531, 1},
        {"force write always goes out", HVAR_SOURCE_UINT16, 9, false, true, 4321, 9, 9, 1},
    };
    for (const Case& c : cases) {
        HVAR tag = {};
        tag.SourceType = c.source;
        tag.iValue = c.value;
        tag.ForceWrite = c.force;
        tag.usFlags = c.written ? HVAR_F_WRITE : 0;
        WORD words[2] = {c.word, 0x5555};
        EXPECT_EQ(hmi_SlaveWord(words, 1, 0, &tag), c.changed) << c.what;
        EXPECT_EQ(tag.iValue, c.valueAfter) << c.what;
        EXPECT_EQ(words[0], c.wordAfter) << c.what;
        EXPECT_EQ(tag.usFlags & HVAR_F_WRITE, 0) << c.what << ": the write is taken";
        EXPECT_EQ(hmi_SlaveWord(words, 1, 0, &tag), 0) << c.what << ": in step after one call";
        EXPECT_EQ(words[1], 0x5555) << c.what;
    }
}

// The same for coils: a tag is on when it is non-zero; the other bits of the
// byte stay as they are.
TEST(SlaveTags, BitsAndTagsKeepInStep)
{
    struct Case {
        const char* what;
        int value;
        bool written;
        BYTE byte;
        int valueAfter;
        BYTE byteAfter;
    };
    const Case cases[] = {
        {"the panel turns it on", 1, true, 0xF0, 1, 0xF8},
        {"the panel turns it off", 0, true, 0xFF, 0, 0xF7},
        {"any non-zero value is on", 7, true, 0x00, 7, 0x08},
        {"a master turns it on", 0, false, 0x08, 1, 0x08},
        {"a master turns it off", 7, false, 0xF7, 0, 0xF7},
        {"non-zero agrees with on", 7, false, 0x08, 7, 0x08},
    };
    for (const Case& c : cases) {
        HVAR tag = {};
        tag.iValue = c.value;
        tag.usFlags = c.written ? HVAR_F_WRITE : 0;
        BYTE bits[2] = {0x00, c.byte};
        hmi_SlaveBit(bits, 16, 11, &tag);
        EXPECT_EQ(tag.iValue, c.valueAfter) << c.what;
        EXPECT_EQ(bits[1], c.byteAfter) << c.what;
        EXPECT_EQ(bits[0], 0) << c.what;
    }
}

// The templates' calls take the buffer's size from its array and may name no
// tag (a channel whose tag the user deleted): past the buffer, or without a
// tag, nothing changes.
TEST(SlaveTags, ChannelsPastTheBufferOrWithoutTag)
{
    HVAR tag = {};
    tag.iValue = 1;
    tag.usFlags = HVAR_F_WRITE;
    char bits[2] = {};
    WORD words[2] = {3, 4};
    EXPECT_EQ(HMI_SLAVE_BIT(bits, 16, tag), 0);
    EXPECT_EQ(HMI_SLAVE_WORD(words, 2, tag), 0);
    EXPECT_EQ(HMI_SLAVE_BIT(bits, 3, ), 0);
    EXPECT_EQ(HMI_SLAVE_WORD(words, 1, ), 0);
    EXPECT_EQ(std::vector<int>({bits[0], bits[1], words[0], words[1]}), std::vector<int>({0, 0, 3, 4}));
    EXPECT_EQ(tag.usFlags, HVAR_F_WRITE) << "the write stays pending";
    EXPECT_EQ(HMI_SLAVE_BIT(bits, 15, tag), 1);
    EXPECT_EQ(BYTE(bits[1]), 0x80);
}

// The port of the test project's slave PS1 (on the server TCPS, port 15020),
// moved to a free one as the simulator moves it, since other tests run the
// project too. It is chosen before any test runs: the project listens once,
// in whichever test first runs it long enough.
const int ProjectSlavePort = [] {
    const int port = FreePort();
    setenv("VELMARIS_LISTEN_15020", std::to_string(port).c_str(), 1);
    return port;
}();

// The test project with its slave PS1 listening and registered as the
// generated start-up registers it (other tests register slaves of their own).
class ProjectSlave : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        for (int i = 0; i < 100 && hmi_TCPState(TCPS) != STATE_TCP_LISTEN; ++i)
            step();
        if (hmi_TCPState(TCPS) != STATE_TCP_LISTEN)
            GTEST_SKIP() << "port " << ProjectSlavePort << " of the test project's slave is taken";
        mts_RegisterSlave(1, 0, 32, gmts_DioBuf, 0, 16, gmts_AioBuf);
    }
    std::function<void()> pump()
    {
        return [this] { step(); };
    }
};

// The generated start-up listens, the main loop's high-speed callback serves
// a master from gmts_DioBuf and gmts_AioBuf, and the device's ERROR tag stays
// clear.
TEST_F(ProjectSlave, GeneratedSlaveServesItsBuffers)
{
    if (!HasMbpoll())
        GTEST_SKIP() << NoMbpoll;
    const int port = ProjectSlavePort;
    gmts_DioBuf[0] = 0x05;
    gmts_AioBuf[2] = 4321;
    std::string output = RunMaster(MbpollCommand(port, {"-t", "0", "-r", "0", "-c", "3"}, {}), pump());
    EXPECT_EQ(MbpollValues(output), std::vector<int>({1, 0, 1})) << output;
    output = RunMaster(MbpollCommand(port, {"-t", "4", "-r", "1", "-c", "2"}, {}), pump());
    EXPECT_EQ(MbpollValues(output), std::vector<int>({0, 4321})) << output;
    output = RunMaster(MbpollCommand(port, {"-t", "4", "-r", "15"}, {"77"}), pump());
    EXPECT_EQ(gmts_AioBuf[15], 77) << output;
    EXPECT_EQ(VAR_VALUE(PS1_ERROR), 0);
}

// PS1's tags (DIO0-2, DIO5, AIO0, AIO1 and AIO2, a signed 16-bit one) take
// what a master writes, and what the panel writes to them reaches the master;
// coil 3, without a tag, keeps what the master wrote.
TEST_F(ProjectSlave, GeneratedSlaveTagsMeetTheMaster)
{
    if (!HasPymodbus())
        GTEST_SKIP() << NoPymodbus;
    memset(gmts_DioBuf, 0, sizeof(gmts_DioBuf));
    memset(gmts_AioBuf, 0, sizeof(gmts_AioBuf));
    auto client = [this](const std::vector<SlaveCase>& cases) {
        std::vector<std::string> command = {"/usr/bin/python3", VELMARIS_SOURCE_DIR "/tests/kit/modbus_client.py",
                                            std::to_string(ProjectSlavePort)};
        for (const std::string& operation : Operations(cases))
            command.push_back(operation);
        EXPECT_EQ(Answers(Operations(cases), Lines(RunMaster(command, pump()))), Expected(cases));
    };
    client({{"wcs:1:1,1,1", "ok"}, {"wrs:1:4321,65531", "ok"}});
    step();
    EXPECT_EQ(std::vector<int>({VAR_VALUE(PS1_DIO0), VAR_VALUE(PS1_DIO1), VAR_VALUE(PS1_DIO2), VAR_VALUE(PS1_DIO5),
                                VAR_VALUE(PS1_AIO0), VAR_VALUE(PS1_AIO1), VAR_VALUE(PS1_AIO2)}),
              std::vector<int>({0, 1, 1, 0, 0, 4321, -5}));

    VAR_WRITE_DEVICE(PS1_DIO1, 0);
    VAR_WRITE_DEVICE(PS1_DIO5, 1);
    VAR_WRITE_DEVICE(PS1_AIO0, 777);
    VAR_WRITE_DEVICE(PS1_AIO2, -2);
    step();
    client({{"rc:0:6", "0 0 1 1 0 1"}, {"rh:0:3", "777 4321 65534"}});
    EXPECT_EQ(std::vector<int>({VAR_VALUE(PS1_DIO1), VAR_VALUE(PS1_DIO5), VAR_VALUE(PS1_AIO2)}),
              std::vector<int>({0, 1, -2}))
        << "the tags keep what the panel wrote";
    EXPECT_EQ(VAR_VALUE(PS1_ERROR), 0);
}

} // namespace
