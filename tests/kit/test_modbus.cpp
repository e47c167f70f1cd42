// The Modbus exchange: the frames of the three framings, and the TCP master
// against a real peer (a pymodbus server started from modbus_server.py).
#include "KitModbus.h"
#include "KitProcess.h"
#include "KitSockets.h"
#include "KitTest.h"

extern "C" {
#include "modbus_frame.h"
}

#include <chrono>
#include <functional>
#include <string>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Builds one request frame into a buffer of MB_MAX_FRAME bytes and trims it to the length the
// codec reports. A negative result (a request that cannot be made) becomes an empty vector, so the
// refused cases below can expect `{}`.
Bytes Build(int protocol, const tModbusRequest& request)
{
    Bytes frame(MB_MAX_FRAME);
    int length = mbf_BuildRequest(protocol, &request, frame.data(), (int)frame.size());
    // The clamp keeps a negative length from reaching resize, where it would turn into a huge
    // size_t.
    frame.resize(length < 0 ? 0 : length);
    return frame;
}

// The frame is the text's characters without the terminating zero, as an ASCII frame is sent.
Bytes Text(const char* text) { return Bytes(text, text + strlen(text)); }

TEST(ModbusFrame, RequestsOfTheThreeFramings)
{
    // The second register, 0x0102, is the value of the single-register ASCII case; both registers
    // are the payload of the multiple-register TCP case.
    const WORD registers[] = {0x000A, 0x0102};
    // The two bytes carry 10 coils packed low bit first, so the byte count in that frame is 2. The
    // single coil value 1 is expected on the wire as FF 00.
    const BYTE coils[] = {0xCD, 0x01}, on = 1;
    // Each case pairs a request in one framing with its exact bytes. In the TCP cases the sixth
    // header byte counts the unit and the PDU. For example, writing two registers gives 1 unit + 1
    // function + 2 address + 2 count + 1 byte count + 4 data = 11.
    struct Case {
        int protocol;
        tModbusRequest request;
        Bytes expected;
    } cases[] = {
        {MB_RTU, {0, 1, MB_READ_HOLDING_REGISTERS, 0, 10, nullptr}, {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}},
        {MB_RTU, {0, 17, MB_WRITE_SINGLE_COIL, 172, 1, &on}, {0x11, 0x05, 0x00, 0xAC, 0xFF, 0x00, 0x4E, 0x8B}},
        {MB_ASCII, {0, 1, MB_READ_HOLDING_REGISTERS, 0, 10, nullptr}, Text(":01030000000AF2\r\n")},
        {MB_ASCII, {0, 17, MB_WRITE_SINGLE_REGISTER, 1, 1, registers + 1}, Text(":110600010102E5\r\n")},
        {MB_TCP, {0x1234, 7, MB_READ_COILS, 19, 10, nullptr},
         {0x12, 0x34, 0, 0, 0, 6, 7, 0x01, 0x00, 0x13, 0x00, 0x0A}},
        {MB_TCP, {1, 1, MB_READ_DISCRETE_INPUTS, 0x00C4, 22, nullptr}, {0, 1, 0, 0, 0, 6, 1, 0x02, 0x00, 0xC4, 0, 22}},
        {MB_TCP, {1, 1, MB_READ_INPUT_REGISTERS, 8, 1, nullptr}, {0, 1, 0, 0, 0, 6, 1, 0x04, 0, 8, 0, 1}},
        {MB_TCP, {2, 1, MB_WRITE_MULTIPLE_COILS, 19, 10, coils},
         {0, 2, 0, 0, 0, 9, 1, 0x0F, 0x00, 0x13, 0x00, 0x0A, 0x02, 0xCD, 0x01}},
        {MB_TCP, {3, 1, MB_WRITE_MULTIPLE_REGISTERS, 1, 2, registers},
         {0, 3, 0, 0, 0, 11, 1, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02}},
        // Requests that cannot be made: no frame.
        {MB_TCP, {0, 1, MB_READ_HOLDING_REGISTERS, 0, 126, nullptr}, {}},
        {MB_TCP, {0, 1, MB_READ_COILS, 65535, 2, nullptr}, {}},
        {MB_TCP, {0, 1, MB_WRITE_MULTIPLE_REGISTERS, 0, 2, nullptr}, {}},
        {MB_TCP, {0, 1, 7, 0, 1, nullptr}, {}},
        {MB_RTU, {0, 1, MB_READ_COILS, 0, 0, nullptr}, {}},
    };
    // The protocol and function are printed because several cases share a framing.
    for (const Case& c : cases)
        EXPECT_EQ(Build(c.protocol, c.request), c.expected)
            << "protocol " << c.protocol << ", function " << int(c.request.ucFunction);
    // cases[0] built as TCP needs 7 header bytes and a 5-byte PDU, 12 in all, so 8 bytes cannot
    // hold it and the codec reports MBF_REQUEST instead of writing past the buffer.
    BYTE small[8];
    EXPECT_EQ(mbf_BuildRequest(MB_TCP, &cases[0].request, small, sizeof(small)), MBF_REQUEST) << "no room";
}

// A reply's body (unit and PDU) in a framing, with a correct header or check.
Bytes Reply(int protocol, Bytes body, WORD transaction = 9)
{
    // The TCP header is the transaction, a zero protocol id, and a length that includes the unit
    // byte. Only the length's low byte is set, so bodies must stay under 256 bytes.
    if (protocol == MB_TCP) {
        Bytes frame = {BYTE(transaction >> 8), BYTE(transaction), 0, 0, 0, BYTE(body.size())};
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    }
    if (protocol == MB_RTU) {
        // The RTU check goes on low byte first, which is why the damaged-CRC case below hits the
        // last byte, index 8 of a 9-byte frame.
        WORD crc = mbf_Crc16(body.data(), (int)body.size());
        body.push_back(BYTE(crc));
        body.push_back(BYTE(crc >> 8));
        return body;
    }
    std::string text = ":";
    // The LRC is appended as one more byte before hex encoding, so it is sent as two uppercase
    // digits like the data. For the register body this gives ':' + 16 digits + CR LF, 19
    // characters in all.
    body.push_back(mbf_Lrc(body.data(), (int)body.size()));
    for (BYTE b : body) {
        char hex[3];
        snprintf(hex, sizeof(hex), "%02X", b);
        text += hex;
    }
    return Text((text + "\r\n").c_str());
}

// Takes the frame by value, so each case damages its own copy and the good reply stays reusable.
Bytes Damaged(Bytes frame, size_t at, BYTE value)
{
    frame.at(at) = value;
    return frame;
}

// Cut and Appended likewise work on copies; Cut never grows a frame here, since every length
// passed is below the frame's size.
Bytes Cut(Bytes frame, size_t length)
{
    frame.resize(length);
    return frame;
}

Bytes Appended(Bytes frame, BYTE value)
{
    frame.push_back(value);
    return frame;
}

// Each case runs one frame through mbf_ParseReply against the request it answers. The result code,
// the exception code and, for good reads, the decoded words are all checked.
TEST(ModbusFrame, RepliesAreCheckedAgainstTheirRequest)
{
    const WORD value = 0x0102;
    const WORD values[2] = {0x0102, 0x0304};
    const BYTE bits = 1;
    // The transaction 9 of every request matches Reply's default, so only the case that passes 8
    // sees a mismatch.
    const tModbusRequest readRegisters = {9, 1, MB_READ_HOLDING_REGISTERS, 0, 2, nullptr};
    const tModbusRequest readCoils = {9, 1, MB_READ_COILS, 0, 10, nullptr};
    const tModbusRequest writeRegister = {9, 1, MB_WRITE_SINGLE_REGISTER, 5, 1, &value};
    const tModbusRequest writeCoil = {9, 1, MB_WRITE_SINGLE_COIL, 5, 1, &bits};
    const tModbusRequest writeRegisters = {9, 1, MB_WRITE_MULTIPLE_REGISTERS, 5, 2, values};
    // The body is unit 1, function 3, byte count 4, then the words 0x1234 and 0xABCD.
    const Bytes registers = {1, 3, 4, 0x12, 0x34, 0xAB, 0xCD};
    struct Case {
        const char* what;
        int protocol;
        const tModbusRequest* request;
        Bytes frame;
        int expected;
        // Zero unless the reply is an exception, and mbf_ParseReply must leave it zero in that
        // case too.
        int exception = 0;
    } cases[] = {
        {"registers", MB_TCP, &readRegisters, Reply(MB_TCP, registers), MBF_OK},
        {"registers", MB_RTU, &readRegisters, Reply(MB_RTU, registers), MBF_OK},
        {"registers", MB_ASCII, &readRegisters, Reply(MB_ASCII, registers), MBF_OK},
        {"coils", MB_RTU, &readCoils, Reply(MB_RTU, {1, 1, 2, 0xCD, 0x01}), MBF_OK},
        {"register echo", MB_TCP, &writeRegister, Reply(MB_TCP, {1, 6, 0, 5, 1, 2}), MBF_OK},
        {"coil echo", MB_RTU, &writeCoil, Reply(MB_RTU, {1, 5, 0, 5, 0xFF, 0}), MBF_OK},
        {"count echo", MB_ASCII, &writeRegisters, Reply(MB_ASCII, {1, 0x10, 0, 5, 0, 2}), MBF_OK},
        {"exception", MB_TCP, &readRegisters, Reply(MB_TCP, {1, 0x83, 2}), MBF_EXCEPTION, 2},
        {"exception", MB_RTU, &writeRegister, Reply(MB_RTU, {1, 0x86, 4}), MBF_EXCEPTION, 4},
        {"exception", MB_ASCII, &readCoils, Reply(MB_ASCII, {1, 0x81, 1}), MBF_EXCEPTION, 1},
        {"empty", MB_TCP, &readRegisters, {}, MBF_SHORT},
        {"short", MB_TCP, &readRegisters, Cut(Reply(MB_TCP, registers), 10), MBF_SHORT},
        {"short", MB_RTU, &readRegisters, {1, 3, 4}, MBF_SHORT},
        {"short", MB_ASCII, &readRegisters, Text(":0103\r\n"), MBF_SHORT},
        {"a byte too many", MB_TCP, &readRegisters, Appended(Reply(MB_TCP, registers), 0), MBF_LONG},
        {"data cut short", MB_RTU, &readRegisters, Reply(MB_RTU, {1, 3, 4, 0x12, 0x34, 0xAB}), MBF_SHORT},
        {"data too long", MB_ASCII, &writeRegister, Reply(MB_ASCII, {1, 6, 0, 5, 1, 2, 3}), MBF_LONG},
        {"bad CRC", MB_RTU, &readRegisters, Damaged(Reply(MB_RTU, registers), 8, 0), MBF_CHECKSUM},
        {"changed data", MB_RTU, &readRegisters, Damaged(Reply(MB_RTU, registers), 4, 0x35), MBF_CHECKSUM},
        {"bad LRC", MB_ASCII, &readRegisters, Damaged(Reply(MB_ASCII, registers), 15, '0'), MBF_CHECKSUM},
        {"no colon", MB_ASCII, &readRegisters, Damaged(Reply(MB_ASCII, registers), 0, '0'), MBF_ENCODING},
        {"not hex", MB_ASCII, &readRegisters, Damaged(Reply(MB_ASCII, registers), 3, 'G'), MBF_ENCODING},
        {"no CR LF", MB_ASCII, &readRegisters, Damaged(Reply(MB_ASCII, registers), 17, ' '), MBF_ENCODING},
        {"protocol id", MB_TCP, &readRegisters, Damaged(Reply(MB_TCP, registers), 3, 1), MBF_HEADER},
        {"length field", MB_TCP, &readRegisters, Damaged(Reply(MB_TCP, registers), 5, 8), MBF_SHORT},
        {"transaction", MB_TCP, &readRegisters, Reply(MB_TCP, registers, 8), MBF_TRANSACTION},
        {"wrong unit", MB_TCP, &readRegisters, Reply(MB_TCP, {2, 3, 4, 0x12, 0x34, 0xAB, 0xCD}), MBF_UNIT},
        {"wrong unit", MB_RTU, &readRegisters, Reply(MB_RTU, {2, 3, 4, 0x12, 0x34, 0xAB, 0xCD}), MBF_UNIT},
        {"wrong function", MB_RTU, &readRegisters, Reply(MB_RTU, {1, 4, 4, 0x12, 0x34, 0xAB, 0xCD}), MBF_FUNCTION},
        {"other exception", MB_TCP, &readRegisters, Reply(MB_TCP, {1, 0x84, 2}), MBF_FUNCTION},
        {"byte count", MB_TCP, &readRegisters, Reply(MB_TCP, {1, 3, 2, 0x12, 0x34}), MBF_BYTE_COUNT},
        {"byte count", MB_ASCII, &readCoils, Reply(MB_ASCII, {1, 1, 1, 0xCD}), MBF_BYTE_COUNT},
        {"address echo", MB_TCP, &writeRegister, Reply(MB_TCP, {1, 6, 0, 6, 1, 2}), MBF_ECHO},
        {"value echo", MB_RTU, &writeCoil, Reply(MB_RTU, {1, 5, 0, 5, 0, 0}), MBF_ECHO},
        {"count echo", MB_TCP, &writeRegisters, Reply(MB_TCP, {1, 0x10, 0, 5, 0, 3}), MBF_ECHO},
    };
    // words and exception are reset for each case, so a value left over from an earlier case
    // cannot pass a check.
    for (const Case& c : cases) {
        WORD words[2] = {0, 0};
        BYTE exception = 0;
        EXPECT_EQ(mbf_ParseReply(c.protocol, c.request, c.frame.data(), (int)c.frame.size(), words, &exception),
                  c.expected)
            << c.what << ", protocol " << c.protocol;
        EXPECT_EQ(exception, c.exception) << c.what;
        // The pointer comparison picks the cases whose request was the register read or the coil
        // read, whatever the framing.
        if (c.expected == MBF_OK && c.request == &readRegisters) {
            EXPECT_EQ(words[0], 0x1234) << c.what;
            EXPECT_EQ(words[1], 0xABCD) << c.what;
        }
        if (c.expected == MBF_OK && c.request == &readCoils) {
            // The coil bytes 0xCD, 0x01 are expected as one word, the first byte low: 0x01CD.
            EXPECT_EQ(words[0], 0x01CD) << "bits as they came, " << c.what;
        }
    }
}

// While a reply comes in, the codec says how much more to read: never past
// its end, and a stream that cannot be a reply is given up early.
TEST(ModbusFrame, BytesWantedWhileReceiving)
{
    // Traced for the RTU register reply: after 0 bytes 2 are wanted (unit, function); after 2, 1
    // more (the byte count); after 3, the count 2 plus 2 CRC bytes gives 4, then the count falls
    // to 0. For TCP, 7 header bytes come first, and then the length field 5 minus the unit already
    // read leaves 4.
    struct Case {
        int protocol;
        Bytes frame;
        std::vector<int> wanted;    // after 0, 1, 2 ... bytes
    } cases[] = {
        {MB_TCP, Reply(MB_TCP, {1, 3, 2, 0, 7}), {7, 6, 5, 4, 3, 2, 1, 4, 3, 2, 1, 0}},
        {MB_RTU, Reply(MB_RTU, {1, 3, 2, 0, 7}), {2, 1, 1, 4, 3, 2, 1, 0}},
        {MB_RTU, Reply(MB_RTU, {1, 0x83, 2}), {2, 1, 3, 2, 1, 0}},
        {MB_RTU, Reply(MB_RTU, {1, 16, 0, 1, 0, 2}), {2, 1, 6, 5, 4, 3, 2, 1, 0}},
        {MB_RTU, {1, 9}, {2, 1, MBF_FUNCTION}},
        {MB_TCP, {0, 1, 0, 0, 0, 0xFF, 1}, {7, 6, 5, 4, 3, 2, 1, MBF_HEADER}},
        {MB_ASCII, Text(":0183\r\n"), {1, 1, 1, 1, 1, 1, 1, 0}},
        {MB_ASCII, Text("x"), {1, MBF_ENCODING}},
    };
    // Only prefixes of the frame are offered, from 0 bytes up to the last entry of wanted, so the
    // codec is never given more bytes than the case lists.
    for (const Case& c : cases)
        for (size_t n = 0; n < c.wanted.size(); ++n)
            EXPECT_EQ(mbf_ReplyBytesWanted(c.protocol, c.frame.data(), (int)n), c.wanted[n])
                << "protocol " << c.protocol << " after " << n << " bytes";
}

// Random bytes never read out of bounds (the sanitizer run watches) and are
// never taken for a reply.
TEST(ModbusFrame, GarbageIsRejected)
{
    const tModbusRequest request = {9, 1, MB_READ_HOLDING_REGISTERS, 0, 2, nullptr};
    // A fixed seed makes each run see the same 3000 frames.
    unsigned seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        // The length comes from the seed before this frame's bytes are drawn, so frames range from
        // 0 to 39 bytes, the empty frame included.
        Bytes frame(seed % 40);
        for (BYTE& b : frame)
            b = BYTE((seed = seed * 1103515245u + 12345u) >> 16);
        WORD words[2];
        BYTE exception;
        for (int protocol : {MB_TCP, MB_RTU, MB_ASCII}) {
            EXPECT_NE(mbf_ParseReply(protocol, &request, frame.data(), (int)frame.size(), words, &exception), MBF_OK);
            // The result is not checked; the call is made only so that its reads of a random
            // stream are exercised.
            mbf_ReplyBytesWanted(protocol, frame.data(), (int)frame.size());
        }
    }
}

//-----------------------------------------------------------------------------
// The TCP master against a real peer.
//-----------------------------------------------------------------------------

// Starts the peer script and waits until it accepts connections.
bool StartPeer(Child& peer, const std::string& python, int port, const char* mode = nullptr)
{
    // The script path is fixed at build time from the source tree; the port and an optional mode
    // are its arguments.
    std::vector<std::string> arguments = {python, VELMARIS_SOURCE_DIR "/tests/kit/modbus_server.py",
                                          std::to_string(port)};
    if (mode)
        arguments.push_back(mode);
    // The && skips waiting for a listener when the child did not start.
    return peer.start(arguments) && AwaitListener(port);
}

// The skip reason shared by every peer test when no Python with pymodbus is found.
const char* const NoPymodbus = "python3-pymodbus is missing (scripts/setup.sh installs it): no Modbus peer";

// The peer on a port of its own, and a device of the kit connected to it.
class ModbusPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the interpreter is looked up once per process and reused by every test of the
        // fixture.
        static const std::string python = PythonWithPymodbus();
        if (python.empty())
            GTEST_SKIP() << NoPymodbus;
        m_python = python;
        // Each test gets its own port, so a peer from another test cannot answer.
        m_port = FreePort();
        ASSERT_TRUE(startPeer());
        connectDevice();
    }
    void TearDown() override
    {
        // The connection is unregistered before the peer stops.
        mtm_Unregister(m_connection);
        m_peer.stop();
    }

    bool startPeer(const char* mode = nullptr) { return StartPeer(m_peer, m_python, m_port, mode); }

    // What the generated connection set-up does.
    void connectDevice()
    {
        // Registers a TCP connection to the local peer and then polls its state up to 200 times, 5
        // ms apart, so a connection that is not up within about a second fails the test.
        MODBUS_REGISTER_TCP(m_connection, TCP_IPADDR(127, 0, 0, 1), m_port);
        ASSERT_GE(m_connection, 0);
        for (int i = 0; i < 200 && hmi_TCPState(m_connection) != STATE_TCP_CONNECTED; ++i)
            usleep(5000);
        ASSERT_EQ(hmi_TCPState(m_connection), STATE_TCP_CONNECTED);
        // The device is cleared before it is registered again, since connectDevice also runs after
        // a restart.
        m_device = {};
        MODBUS_REGISTER_BY_HANDLE(m_device, m_connection, 1);
    }

    std::vector<int> readBits(int function, int address, int count)
    {
        // Room for 256 bits; bits come back packed low bit first, and they are unpacked in that
        // order below.
        BYTE bits[32] = {0};
        int done = function == MB_READ_COILS ? MTM_READDO(m_device, 1, address, count, bits, 500)
                                             : MTM_READDI(m_device, 1, address, count, bits, 500);
        std::vector<int> values;
        // A failed read leaves the vector empty, which is how cases that expect a refusal compare.
        for (int i = 0; done && i < count; ++i)
            values.push_back((bits[i / 8] >> (i % 8)) & 1);
        return values;
    }
    std::vector<int> readWords(int function, int address, int count)
    {
        WORD words[16] = {0};
        int done = function == MB_READ_HOLDING_REGISTERS ? MTM_READAO(m_device, 1, address, count, words, 500)
                                                         : MTM_READAI(m_device, 1, address, count, words, 500);
        return done ? std::vector<int>(words, words + count) : std::vector<int>();
    }
    std::vector<int> read(int function, int address, int count)
    {
        // Function codes 1 and 2 are the two bit reads, so anything above them is read as words.
        return function <= MB_READ_DISCRETE_INPUTS ? readBits(function, address, count)
                                                   : readWords(function, address, count);
    }

    std::string m_python;
    int m_port = 0;
    Child m_peer;
    // -1 until connectDevice registers a connection.
    HANDLE m_connection = -1;
    tModbusTCPDevice m_device = {};
};

// For example, Range(1005, 3) gives 1005, 1006, 1007.
std::vector<int> Range(int first, int count, int step = 1)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + i * step);
    return values;
}

// Every request of the generated polling code, reading and writing and
// reading back; a request the server refuses (an exception) fails without
// losing the connection.
TEST_F(ModbusPeer, RequestsReachTheServer)
{
    // Values are what the peer is expected to return; an empty list marks a request the peer must
    // refuse.
    const RequestCase cases[] = {
        {"coils", MB_READ_COILS, 9, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}},
        {"discrete inputs", MB_READ_DISCRETE_INPUTS, 0, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
        {"holding registers", MB_READ_HOLDING_REGISTERS, 5, Range(1005, 3)},
        {"input registers", MB_READ_INPUT_REGISTERS, 98, {2098, 2099}},
        {"coils written", MB_WRITE_MULTIPLE_COILS, 20, {0, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1}},
        {"registers written", MB_WRITE_MULTIPLE_REGISTERS, 40, {7, 0xFFFF, 0, 12345}},
        {"past the last register", MB_READ_HOLDING_REGISTERS, 99, {}},
        {"registers still read", MB_READ_HOLDING_REGISTERS, 0, {1000}},
    };
    for (const RequestCase& c : cases) {
        // A refused case still asks for 2 items, so the request is well formed and only the server
        // can refuse it.
        int count = c.values.empty() ? 2 : (int)c.values.size();
        if (c.function == MB_WRITE_MULTIPLE_COILS) {
            ASSERT_TRUE(MTM_WRITEDO(m_device, 1, c.address, count, PackedBits(c.values).data(), 500)) << c.what;
        } else if (c.function == MB_WRITE_MULTIPLE_REGISTERS) {
            std::vector<WORD> words(c.values.begin(), c.values.end());
            ASSERT_TRUE(MTM_WRITEAO(m_device, 1, c.address, count, words.data(), 500)) << c.what;
        }
        EXPECT_EQ(read(ReadBack(c.function), c.address, count), c.values) << c.what;
        // errsta follows each request, so after the refused read at register 99 it is 1, and the
        // read of register 0 that follows brings it back to 0.
        EXPECT_EQ(m_device.errsta, c.values.empty() ? 1 : 0) << "the device's error state, " << c.what;
        EXPECT_EQ(hmi_TCPState(m_connection), STATE_TCP_CONNECTED) << c.what;
    }
    // A copy of the device, asked with 7 where the other reads pass 1, which the assertion message
    // names a unit the server does not have.
    tModbusTCPDevice stranger = m_device;
    WORD word;
    EXPECT_FALSE(MTM_READAO(stranger, 7, 0, 1, &word, 500)) << "a unit the server does not have";
}

// The tag lists of the generated code: each write mode (single registers with
// function 6, runs with function 16) reaches the registers, and the read
// fills the tags.
TEST_F(ModbusPeer, TagListsWriteInEveryModeAndRead)
{
    // The tags are globals of the generated code, so their values are saved here and restored at
    // the end.
    const HVAR saved[] = {N1_AO0, N1_AO1};
    PVAR tags[] = {&N1_AO0, &N1_AO1};
    // Each tag's address minus the base 1000 is register 60 and 61, which the read back below
    // checks.
    const WORD addresses[] = {1060, 1061};  // with the base 1000
    WORD buffer[2];
    for (int mode = 0; mode < 4; ++mode) {
        VAR_WRITE_DEVICE(N1_AO0, 100 + mode);
        VAR_WRITE_DEVICE(N1_AO1, 200 + mode);
        // Each mode must write both pending tags and clear their write flags.
        EXPECT_EQ(MTM2_WRITEAO_TAGLIST(m_device, 1, buffer, 2, 1000, addresses, tags, 2, 500, mode, 0), 2) << mode;
        EXPECT_EQ(readWords(MB_READ_HOLDING_REGISTERS, 60, 2), std::vector<int>({100 + mode, 200 + mode})) << mode;
        EXPECT_FALSE(VAR_FLAG_IS_WRITE(N1_AO0)) << mode;
    }
    // Only N1_AO1 is marked for writing now, so mode 2 writes one register.
    VAR_WRITE_DEVICE(N1_AO1, 300);
    EXPECT_EQ(MTM2_WRITEAO_TAGLIST(m_device, 1, buffer, 2, 1000, addresses, tags, 2, 500, 2, 0), 1)
        << "only the pending register";
    const WORD inputs[] = {2010, 2030};
    // With the base 2000 the tags read input registers 10 and 30, which hold 2010 and 2030.
    EXPECT_EQ(MTM2_READAI_TAGLIST(m_device, 1, buffer, 2, 2000, inputs, tags, 2, 500, 0), 2);
    EXPECT_EQ(VAR_VALUE(N1_AO0), 2010);
    EXPECT_EQ(VAR_VALUE(N1_AO1), 2030);
    const WORD outside[] = {1099, 1100};
    // Registers 99 and 100 run past the last register the peer has (the refused case above), so
    // the list read returns a negative result.
    EXPECT_LT(MTM2_READAO_TAGLIST(m_device, 1, buffer, 2, 1000, outside, tags, 2, 500, 1), 0);
    N1_AO0 = saved[0];
    N1_AO1 = saved[1];
}

// A peer that never answers: the request fails after its timeout and the
// connection stays for the next poll.
TEST_F(ModbusPeer, SilentPeerTimesOut)
{
    // Replaces the fixture's peer with one started in the "silent" mode and connects again.
    mtm_Unregister(m_connection);
    m_peer.stop();
    ASSERT_TRUE(startPeer("silent"));
    connectDevice();
    WORD words[2];
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(MTM_READAO(m_device, 1, 0, 2, words, 200));
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The 200 ms timeout gets 10 ms of slack for timer granularity; 2000 ms catches a wait far
    // past it.
    EXPECT_GE(waited.count(), 190);
    EXPECT_LT(waited.count(), 2000);
    EXPECT_EQ(m_device.errsta, 1);
    // A timeout alone leaves the TCP connection connected, unlike a vanished peer.
    EXPECT_EQ(hmi_TCPState(m_connection), STATE_TCP_CONNECTED);
}

// A restarted peer: the first request after it went fails and leaves the
// connection idle, so the next poll registers it again and goes on.
TEST_F(ModbusPeer, RestartedPeerIsReachedAgain)
{
    EXPECT_EQ(readWords(MB_READ_INPUT_REGISTERS, 0, 1), std::vector<int>({2000}));
    m_peer.stop();
    // With the peer gone the read fails and leaves the connection idle; connectDevice then
    // registers it again to the restarted peer on the same port.
    EXPECT_TRUE(readWords(MB_READ_INPUT_REGISTERS, 0, 1).empty());
    EXPECT_EQ(hmi_TCPState(m_connection), STATE_TCP_IDLE) << "lost: to be registered again";
    ASSERT_TRUE(startPeer());
    connectDevice();
    EXPECT_EQ(readWords(MB_READ_INPUT_REGISTERS, 0, 1), std::vector<int>({2000}));
}

// A holding register of the peer as an independent client (mbpoll) reads it.
std::string ReadWithMbpoll(int port, int address)
{
    // Asks for one holding register of unit 1 from the local peer, with the tool's error output
    // discarded.
    std::string command = "mbpoll -m tcp -a 1 -t 4 -0 -1 -c 1 -r " + std::to_string(address) + " -p " +
                          std::to_string(port) + " 127.0.0.1 2>/dev/null";
    std::string output;
    // If the tool cannot be started the output stays empty, and so does the result.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        while (fgets(line, sizeof(line), pipe))
            output += line;
        pclose(pipe);
    }
    // The value follows "[address]:". atoi skips leading spaces and stops at the first non-digit,
    // so only the number is returned, as text.
    size_t at = output.find("[" + std::to_string(address) + "]:");
    return at == std::string::npos ? "" : std::to_string(atoi(output.c_str() + output.find(':', at) + 1));
}

// The generated polling code of the test project's device N1 (unit 1 at
// 127.0.0.1:15021, moved to a free port as the simulator moves it, since
// other tests run the project too: the input 1, the registers 40001 and
// 40002) against the peer: it reads, writes a changed register, and its ERROR tag follows the
// peer's loss and return (the generated reconnection).
class GeneratedPolling : public ProjectTest {
protected:
    // Steps the project until done holds or passes run out. done is checked again at the end, so
    // the result reflects the state after the last step.
    bool stepUntil(const std::function<bool()>& done, int passes)
    {
        for (int i = 0; i < passes && !done(); ++i)
            step();
        return done();
    }
};

TEST_F(GeneratedPolling, DeviceReadsWritesAndReconnects)
{
    const std::string python = PythonWithPymodbus();
    if (python.empty())
        GTEST_SKIP() << NoPymodbus;
    const int port = FreePort();
    setenv("VELMARIS_TCP_127_0_0_1_15021", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    Child peer;
    ASSERT_TRUE(StartPeer(peer, python, port));
    // Builds a check for a given value of N1_AO1, so the same check serves the first poll and the
    // restarted peer.
    auto polled = [](int second) {
        return [second] {
            return VAR_VALUE(N1_ERROR) == 0 && VAR_VALUE(N1_DI0) == 1 && VAR_VALUE(N1_AO0) == 401 &&
                   VAR_VALUE(N1_AO1) == second;
        };
    };
    EXPECT_TRUE(stepUntil(polled(402), 2000)) << "error " << VAR_VALUE(N1_ERROR);

    VAR_WRITE_DEVICE(N1_AO1, 77);
    step(30);   // three polls: the write, then reads
    EXPECT_EQ(VAR_VALUE(N1_AO1), 77) << "read back";
    // The independent read runs only where mbpoll is installed.
    if (system("command -v mbpoll >/dev/null") == 0) {
        EXPECT_EQ(ReadWithMbpoll(port, 40002), "77");
    }

    peer.stop();
    // Up to 100 passes for the generated code to report the lost peer through N1_ERROR.
    EXPECT_TRUE(stepUntil([] { return VAR_VALUE(N1_ERROR) != 0; }, 100)) << "the peer went";
    // The peer restarts on the same port, so the redirect set above still applies.
    ASSERT_TRUE(StartPeer(peer, python, port));
    EXPECT_TRUE(stepUntil(polled(402), 2000)) << "the restarted peer's values, error " << VAR_VALUE(N1_ERROR);
}

} // namespace

//-----------------------------------------------------------------------------
// The simulator's moves of a project's peers and listening ports.
//-----------------------------------------------------------------------------

// Whether a connection to the project's peer 127.0.0.1:ownPort reaches the
// listener on moved, with VELMARIS_TCP_127_0_0_1_<ownPort> set to value.
bool ReachesMovedPeer(int ownPort, int listener, const std::string& value)
{
    // The variable is set only around hmi_TCPConnect and removed right after, so the connect call
    // is the one that reads it and later cases start without it.
    const std::string variable = "VELMARIS_TCP_127_0_0_1_" + std::to_string(ownPort);
    setenv(variable.c_str(), value.c_str(), 1);
    const HANDLE connection = hmi_TCPConnect(TCP_IPADDR(127, 0, 0, 1), ownPort);
    unsetenv(variable.c_str());
    pollfd waiting = {listener, POLLIN, 0};
    // A connection counts as reaching the listener only if it arrives within 200 ms.
    const bool reached = poll(&waiting, 1, 200) == 1;
    if (reached)
        close(accept(listener, nullptr, nullptr));
    hmi_TCPAbandon(connection, 1);
    return reached;
}

TEST(MovedConnections, PeersAndListeningPortsMoveOnlyToValidAddresses)
{
    int moved = 0;
    const int listener = BoundSocket(&moved);
    ASSERT_EQ(listen(listener, 4), 0);
    // Nothing listens on own, so a connection can reach the listener only through the redirect.
    const int own = FreePort();  // nothing listens there
    const std::string port = std::to_string(moved);
    const std::pair<std::string, bool> cases[] = {
        {"127.0.0.1:" + port, true},
        {"127.0.0.1:0", false},
        {"127.0.0.1:" + port + "x", false},
        {"127.0.0.1", false},
        {"localhost:" + port, false},  // the IDE turns names into addresses
        {"300.0.0.1:" + port, false},
        {":" + port, false},
        {"", false},
    };
    // Only a dotted address with a nonzero numeric port and nothing after it redirects; a name,
    // port 0, an octet of 300 or a missing part each leave the connection aimed at the unused
    // port.
    for (const auto& [value, reached] : cases)
        EXPECT_EQ(ReachesMovedPeer(own, listener, value), reached) << "\"" << value << "\"";
    close(listener);

    const int listenPort = FreePort();
    // The listen redirect maps own to listenPort for the one hmi_TCPListen call, so the server
    // accepts on listenPort and nothing accepts on own.
    setenv(("VELMARIS_LISTEN_" + std::to_string(own)).c_str(), std::to_string(listenPort).c_str(), 1);
    const HANDLE server = hmi_TCPListen(own);
    unsetenv(("VELMARIS_LISTEN_" + std::to_string(own)).c_str());
    EXPECT_TRUE(Accepts(listenPort));
    EXPECT_FALSE(Accepts(own));
    hmi_TCPAbandon(server, 1);
}
