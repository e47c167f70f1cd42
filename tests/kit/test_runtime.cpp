// Run-time helpers: text formatting, serial ports and TCP connections over
// real descriptors, the Modbus and gateway calls' checks, high-speed
// callbacks.
#include "KitSockets.h"
#include "KitTest.h"

#include <arpa/inet.h>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(Format, PrintfSubset)
{
    struct Case {
        std::string text, expected;
    };
    char buffer[64];
    // Formats into the shared buffer and copies it out. Each case's text is therefore taken before
    // the next call overwrites the buffer.
    auto f = [&](auto... args) {
        usprintf(buffer, args...);
        return std::string(buffer);
    };
    // With zero padding the sign comes before the zeros, so -42 gives -0042. %hd keeps 16 bits, so
    // 70000 minus 65536 gives 4464.
    Case cases[] = {
        {f("%d|%i", -5, 12), "-5|12"},
        {f("%05d", -42), "-0042"},
        {f("%4d|%-4d|", 7, 7), "   7|7   |"},
        {f("%x %X %02x", 255, 0xabc, 5), "ff ABC 05"},
        {f("%u", 4000000000u), "4000000000"},
        {f("%ld", -2147483647L - 1), "-2147483648"},
        {f("%hd", 70000), "4464"},
        {f("%s|%-3s|%c|%%", "ab", "c", 'z'), "ab|c  |z|%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
    // With room for 4 bytes it writes 3 digits and the terminator, and returns 5, the full length.
    EXPECT_EQ(usnprintf(buffer, 4, "%d", 12345), 5) << "the length it would have had";
    EXPECT_STREQ(buffer, "123");
}

TEST(Format, DecimalText)
{
    // Decimals move the point left. In these cases a negative count acts as 0 and a count above 9
    // acts as 9, so 5 with 15 decimals gives 0.000000005. The longest text, -2.147483648, fills 12
    // of the 13 bytes.
    struct Case {
        long value;
        int decimals;
        const char* expected;
    } cases[] = {
        {12345, 2, "123.45"}, {-5, 2, "-0.05"}, {7, 0, "7"}, {0, 3, "0.000"}, {-1234, 1, "-123.4"},
        {INT_MIN, 9, "-2.147483648"}, {5, 15, "0.000000005"}, {42, -1, "42"},
    };
    for (const Case& c : cases) {
        char buffer[13];
        EXPECT_STREQ(LongToDecString(c.value, buffer, c.decimals), c.expected) << c.value << "," << c.decimals;
    }
}

// A pseudo terminal stands in for the serial device of port COM7.
class SerialTest : public ::testing::Test {
protected:
    // Opens a pseudo terminal's master end and puts its slave path in the environment variable
    // that names COM7's device. The master must stay open for the whole test.
    void SetUp() override
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        setenv("VELMARIS_PORT_COM7", ptsname(master), 1);
    }
    // Removes the variable before closing, so a later test cannot open a stale path as COM7.
    void TearDown() override
    {
        unsetenv("VELMARIS_PORT_COM7");
        close(master);
    }
    int master = -1;
};

TEST_F(SerialTest, PortsOpenFromTheirSettingsText)
{
    // Settings are name, baud, parity, data bits and stop bits separated by commas. Each text
    // breaks one part: missing or extra fields, an empty name, a baud that is not a number or is
    // unlisted, parity X or NE, 9 data bits or 3 stop bits. COM8 has no device variable.
    const char* malformed[] = {"", "COM7", "COM7,9600,N,8", "COM7,abc,N,8,1", "COM7,9600,X,8,1", "COM7,9600,N,9,1",
                               "COM7,9600,N,8,3", "COM7,9600,N,8,1,1", ",9600,N,8,1", "COM7,9600,NE,8,1",
                               "COM7,12345,N,8,1", "COM8,9600,N,8,1"};
    for (const char* text : malformed)
        EXPECT_EQ(uart_Open(text), -1) << text;
    HANDLE port = uart_Open("COM7,9600,E,7,2");
    ASSERT_GE(port, 0);
    uart_SetTimeout(port, 250);
    EXPECT_EQ(hmi_ConnectionTimeout(port), 250);
    EXPECT_EQ(hmi_TCPState(port), STATE_TCP_IDLE) << "a serial port is no TCP connection";

    // Lamp 9 is bit 1 of byte 1, giving 0x02. Lamp 99 leaves that byte as it is, and key -1 reads
    // 0.
    QGX_CONTROL_BLOCK block;
    HANDLE gateway = qgx_Init(port, 5, &block);
    ASSERT_GE(gateway, 0);
    qgx_SetLamp(gateway, 9, 1);
    qgx_SetLamp(gateway, 99, 1);
    EXPECT_EQ(block.pucLamps[1], 0x02);
    EXPECT_EQ(qgx_GetKey(gateway, -1), 0);
    // A gateway needs a port handle, so handle -1 is refused.
    EXPECT_EQ(qgx_Init(-1, 5, &block), -1);
    uart_Close(port);
    // 1000 is the timeout reported for a handle with no open connection.
    EXPECT_EQ(hmi_ConnectionTimeout(port), 1000) << "a closed port's handle names nothing";
}

// A device whose handle -1 names no connection.
tModbusTCPDevice Device()
{
    tModbusTCPDevice device = {};
    device.Handle = -1;
    return device;
}

// BoundSocket reports the chosen port through port. The backlog of 4 lets the connections finish
// before any accept.
int Listener(int* port)
{
    int s = BoundSocket(port);
    listen(s, 4);
    return s;
}

// Polls up to 200 times, 5 ms apart, and returns the last state seen. A timeout therefore shows
// the actual state in the failure.
int WaitForState(HANDLE connection, int wanted)
{
    int state = hmi_TCPState(connection);
    for (int i = 0; i < 200 && state != wanted; ++i) {
        usleep(5000);
        state = hmi_TCPState(connection);
    }
    return state;
}

TEST(Tcp, ConnectionStatesFollowThePeer)
{
    int port = 0, listener = Listener(&port);
    HANDLE connection = -1;
    // The listener's backlog completes the connection before any accept, so the connected state
    // needs no accept.
    MODBUS_REGISTER_TCP(connection, TCP_IPADDR(127, 0, 0, 1), port);
    ASSERT_GE(connection, 0);
    EXPECT_EQ(WaitForState(connection, STATE_TCP_CONNECTED), STATE_TCP_CONNECTED);
    tModbusTCPDevice device = Device();
    EXPECT_TRUE(MODBUS_REGISTER_BY_HANDLE(device, connection, 3));
    EXPECT_TRUE(MODBUS_CONNECTED(device));
    // Accepting and closing at once makes the peer close the connection.
    close(accept(listener, nullptr, nullptr));
    EXPECT_EQ(WaitForState(connection, STATE_TCP_IDLE), STATE_TCP_IDLE) << "the peer closed it";
    mtm_Unregister(connection);
    EXPECT_EQ(hmi_TCPState(connection), STATE_TCP_IDLE);
    close(listener);
    // The closed listener refuses the connect, so the new handle ends idle.
    EXPECT_EQ(WaitForState(hmi_TCPConnect(TCP_IPADDR(127, 0, 0, 1), port), STATE_TCP_IDLE), STATE_TCP_IDLE)
        << "nobody listens any more";
    // Handles out of range, below 0 or at HMI_CONNECTIONS, report idle.
    EXPECT_EQ(hmi_TCPState(-1), STATE_TCP_IDLE);
    EXPECT_EQ(hmi_TCPState(HMI_CONNECTIONS), STATE_TCP_IDLE);
}

// The generated reconnection forgets a lost connection's handle and registers
// the peer again.
TEST(Tcp, ReconnectingDoesNotUseUpHandles)
{
    int port = 0, listener = Listener(&port);
    // Three times as many registrations as there are connection slots. Each one passes only if
    // every lost connection's handle was freed.
    for (int i = 0; i < 3 * HMI_CONNECTIONS; ++i) {
        HANDLE connection = -1;
        MODBUS_REGISTER_TCP(connection, TCP_IPADDR(127, 0, 0, 1), port);
        ASSERT_GE(connection, 0) << "attempt " << i;
        close(accept(listener, nullptr, nullptr));
        ASSERT_EQ(WaitForState(connection, STATE_TCP_IDLE), STATE_TCP_IDLE);
    }
    close(listener);
}

TEST(Tcp, ServerListens)
{
    // Takes a free port from the system and releases it for the slave to listen on.
    int port = 0, listener = Listener(&port);
    close(listener);
    HANDLE server = -1;
    MODBUS_TCP_SLAVE_LISTEN(server, port);
    ASSERT_GE(server, 0);
    tModbusTCPDevice device = Device();
    MODBUS_REGISTER_BY_HANDLE(device, server, 1);
    EXPECT_TRUE(MODBUS_CHECK_SERVER(device));
    // Abandoning the listening handle makes the server check fail for the device bound to it.
    hmi_TCPAbandon(server, 1);
    EXPECT_FALSE(MODBUS_CHECK_SERVER(device));
}

// Modbus requests are checked before they go out: none reaches a missing connection.
TEST(Modbus, RequestsOnNoConnectionFail)
{
    // Static: the slave keeps serving them after the test.
    static char bits[4] = {0};
    static WORD words[4] = {0};
    tModbusTCPDevice device = Device();
    // The device's handle -1, handle -1 itself and a handle beyond HMI_CONNECTIONS all fail before
    // anything is sent.
    EXPECT_FALSE(MTM_READDO(device, 1, 0, 8, bits, 100));
    EXPECT_FALSE(MTM_WRITEAO(device, 1, 0, 2, words, 100));
    EXPECT_FALSE(mrm_ReadDI(-1, 1, 0, 8, bits));
    EXPECT_FALSE(mam_WriteAO(HMI_CONNECTIONS + 3, 1, 0, 1, words));
    // Registering 16 coils with no buffer for them is refused, while the same count with buffers
    // is accepted.
    EXPECT_FALSE(mrs_RegisterSlave(1, 0, 16, nullptr, 0, 0, nullptr)) << "coils without a buffer";
    EXPECT_TRUE(mts_RegisterSlave(1, 0, 16, bits, 0, 4, words));
}

TEST(Modbus, TagListWritesOnlyPendingTagsAndKeepsFailedOnesPending)
{
    PVAR tags[] = {&N1_AO0, &N1_AO1};
    const WORD addresses[] = {40001, 40002};
    WORD buffer[2];
    tModbusTCPDevice device = Device();
    // Taking both write flags first leaves only later writes pending.
    hmi_VarTakeWrite(&N1_AO0);
    hmi_VarTakeWrite(&N1_AO1);
    // With nothing pending the tag list returns 0 and sends nothing.
    EXPECT_EQ(MTM2_WRITEAO_TAGLIST(device, 1, buffer, 2, 0, addresses, tags, 2, 100, 0, 0), 0) << "nothing pending";
    // In every mode the send fails for lack of a connection. The buffer still gets AO1's value,
    // AO1 stays pending and AO0, never written, does not.
    for (int mode = 0; mode < 4; ++mode) {
        VAR_WRITE_DEVICE(N1_AO1, VAR_VALUE(N1_AO1) + 1);
        EXPECT_LT(MTM2_WRITEAO_TAGLIST(device, 1, buffer, 2, 0, addresses, tags, 2, 100, mode, 1), 0) << mode;
        EXPECT_EQ(buffer[1], VAR_VALUE(N1_AO1));
        EXPECT_TRUE(VAR_FLAG_IS_WRITE(N1_AO1)) << "still to be written, mode " << mode;
        EXPECT_FALSE(VAR_FLAG_IS_WRITE(N1_AO0));
    }
    EXPECT_LT(MTM2_READAO_TAGLIST(device, 1, buffer, 2, 0, addresses, tags, 2, 100, 1), 0);
}

// Written by Callback so the test can see how often and with which handle it ran.
int g_iCallbacks;
HANDLE g_hCalled;
void Callback(HANDLE h)
{
    g_iCallbacks++;
    g_hCalled = h;
}

TEST_F(ProjectTest, HighSpeedCallbacksRunOnEveryPass)
{
    g_iCallbacks = 0;
    // Adds the callback until an add fails or 8 have been added. A full table therefore does not
    // fail the test, as long as one add succeeded.
    for (int i = 0; i < 8 && hmi_AddHighSpeedCallback(Callback, 42) == 0; ++i)
        ;
    step(3);
    EXPECT_GE(g_iCallbacks, 3);
    EXPECT_EQ(g_hCalled, 42);
    // A null callback is refused with -1.
    EXPECT_EQ(hmi_AddHighSpeedCallback(nullptr, 1), -1);
}

TEST_F(ProjectTest, BacklightAndGeneratedFrameHelpers)
{
    // Turns the backlight back on after checking that off is reported.
    hmi_TurnBacklight(0);
    EXPECT_FALSE(hmi_BacklightOn());
    hmi_TurnBacklight(1);
    char text[32];
    // The frame helper's text and index come from the test project's frames.
    EXPECT_STREQ(user_Describe(text, sizeof(text)), "Main 5 Main");
    EXPECT_EQ(hmi_IndexOfFrame("Setup"), 2);
}

} // namespace
