// _frame0.c and _frame0.h: the frame table and switch, the timer tick, the
// Modbus set-up of connections and devices, reconnection, error states, the
// input scan and the start-up function.
#include "test_frame0_fixture.h"

#include "document/uFlexGroup.h"
#include "project/uConnection.h"
#include "project/uProject.h"

namespace {

// A model without TCP/IP, no connections and devices, one default frame Main.
const QStringList PlainFile = Lines({
    "#include \"velmaris.h\"",
    "BYTE ladder_main(BYTE);",
    "",
    "int g_hmi_CurrentFrame = 0;",
    "",
    "static const char *g_FrameNames[] = ",
    "{",
    "  \"Main\",",
    "};",
    "",
    "const int g_FrameCount = (sizeof(g_FrameNames)/sizeof(char *));",
    "",
    "#define MAGIC_NUM_TO_CON\t\t472882027",
    "",
    "",
    "",
    "volatile unsigned long g_TimerTicksCount = 0;",
    "unsigned long g_ulTickTmrEvtTrig = 0;",
    "",
    "",
    "void hmi_TimerTrigger()",
    "{",
    "  g_TimerTicksCount++;",
    "  ",
    "  if ( g_TimerTicksCount%(100/10) == 0)",
    "  { g_ulTickTmrEvtTrig = g_TimerTicksCount;",
    "    HMI_REQUEST_LADDER_PROCESS();}",
    "  ",
    "  switch(g_hmi_CurrentFrame) {",
    "    case 1: {",
    "    break;",
    "    }",
    "  }",
    "}",
    "",
    "void hmi_FreeCurrentFrame()",
    "{",
    "  switch (g_hmi_CurrentFrame)",
    "  {",
    "\tcase 1: hmi_FreeFrameWidgets1(); break;",
    "  }",
    "}",
    "",
    "void hmi_GetActiveFrame(char* str, unsigned int len)",
    "{",
    "  int FNLen = strlen(g_FrameNames[g_hmi_CurrentFrame-1]) +1;",
    "  if(len >= FNLen)",
    "    memcpy(str, g_FrameNames[g_hmi_CurrentFrame-1], FNLen);",
    "}",
    "",
    "const char* hmi_GetCurrentFrameName()",
    "{ return g_FrameNames[g_hmi_CurrentFrame-1];}",
    "",
    "extern int hmi_frame_number_to_go;",
    "void hmi_GotoFrameAction(int nFrame)",
    "{",
    "  switch(nFrame)",
    "  {",
    "\tcase 1: hmi_Main(); break;",
    "  }",
    "",
    "  WidgetMessageQueueClear();",
    "  HMI_REDRAW();",
    "}",
    "",
    "void hmi_GotoFrame(int nFrame)",
    "{",
    "  hmi_frame_number_to_go = nFrame;",
    "}",
    "",
    "int hmi_IndexOfFrame(const char *frame_name)",
    "{",
    "  for (int i=0; i<g_FrameCount; i++)",
    "    if (strcmp(frame_name, g_FrameNames[i]) == 0) return i+1;",
    "  return 0;",
    "}",
    "",
    "void hmi_GotoFrameByName(const char *frame_name)",
    "{",
    "  hmi_frame_number_to_go = hmi_IndexOfFrame(frame_name);",
    "}",
    "",
    "long hmi_Ladder_Process(tWidget *pWidget, unsigned long ulMessage,",
    "                     unsigned long ulParam1, unsigned long ulParam2)",
    "",
    "{",
    "  ladder_main(1);",
    "  passDataThruBindingOnChange();",
    "  default_output(1);",
    "  return 1;",
    "}",
    "",
    "void hmi_IOScan_Process(void)",
    "{",
    "  default_input(1);",
    "}",
    "",
    "void hmi_frame0()",
    "{",
    "  tContext sContext;",
    "  ",
    "  RegisterNullWidgetMsgProc(hmi_Ladder_Process);",
    "  ",
    "  hmi_grlib_init(HMI_GRLIB_INIT_MULTI);",
    "  GrContextInit(&sContext, HMI_DISPLAY_DRIVER_PTR);",
    "  hmi_GotoFrame(1);",
    "  GrFlush(&sContext);",
    "}",
});

// Builds the exact bytes a generated file must hold on disk: a UTF-8 byte-order mark, then each
// line encoded as UTF-8 and ended with CR LF. An empty list gives only the three mark bytes.
QByteArray FileBytes(const QStringList& lines)
{
    // The three bytes of the UTF-8 byte-order mark. The written file must start with them for the
    // byte comparison to pass.
    QByteArray b("\xEF\xBB\xBF");
    // Every line gets a CR LF terminator, the last one included, so the expected file ends with a
    // line break rather than with text.
    for (const QString& l : lines)
        b += l.toUtf8() + "\r\n";
    return b;
}

} // namespace

// Checks the plain case as a whole: TCP/IP off, a 100 ms refresh time and one default frame. Both
// the rendered lines and the written file's bytes must match PlainFile.
TEST_F(Frame0Test, WholeFileOfAModelWithoutTCPIPDevicesOrConnections)
{
    openProject();
    // With TCP/IP off there is no initialisation flag, no hmi_CheckModbus and no TCP start-up
    // function, which keeps PlainFile free of network code.
    withoutTCPIP();
    // The refresh time shows up as the divisor "100/10". With the 10 ms tick, the ladder process
    // is requested on every tenth tick.
    project().lCfgRefreshTimeMS = 100;
    // The true makes Main the default frame, which is why start-up ends with hmi_GotoFrame(1).
    addFrame("Main", true);
    writeFrame0();
    EXPECT_EQ(c(), PlainFile);
    // c() compares the lines only; this also checks the byte-order mark and the CR LF endings of
    // the file written to disk.
    EXPECT_EQ(outBytes("_frame0.c"), FileBytes(PlainFile));
}

// With no frames, every frame switch is still emitted but has no cases. Start-up still goes to
// frame 1 even though the table is empty.
TEST_F(Frame0Test, WithoutFramesTheTableIsEmptyAndStartupGoesToFrameOne)
{
    openProject();
    writeFrame0();
    const QStringList lines = c();
    // The table header line is the anchor for the slice below. The assertion stops the test if it
    // is absent, because mid from -1 would compare the wrong lines.
    const qsizetype table = lines.indexOf("static const char *g_FrameNames[] = ");
    ASSERT_GE(table, 0);
    // The opening brace is followed directly by the closing one, with no frame names between them.
    EXPECT_EQ(lines.mid(table, 3), Lines({"static const char *g_FrameNames[] = ", "{", "};"}));
    EXPECT_EQ(function(lines, "void hmi_FreeCurrentFrame()"),
              Lines({"void hmi_FreeCurrentFrame()", "{", "  switch (g_hmi_CurrentFrame)", "  {", "  }", "}"}));
    EXPECT_TRUE(lines.contains("  switch(g_hmi_CurrentFrame) {"));
    // No line anywhere contains "case 1", so the timer switch, the free switch and the goto switch
    // are all empty.
    EXPECT_FALSE(lines.filter("case 1").size());
    EXPECT_TRUE(lines.contains("  hmi_GotoFrame(1);"));

    const QStringList h = outLines("_frame0.h");
    // The header ends with six empty lines before #endif. The per-frame declaration sections are
    // empty but keep their blank separators.
    EXPECT_EQ(h.mid(h.size() - 7), Lines({"", "", "", "", "", "", "#endif"}));
}

// Frames are numbered from 1 in document order. Only a timer placed directly on a frame gets a
// TimerUpdate call in that frame's case of the tick.
TEST_F(Frame0Test, FramesInDocumentOrderWithTheirTimersAndTheDefaultFrame)
{
    openProject();
    // Start is not the default frame. Settings, the second frame, is, so start-up emits
    // hmi_GotoFrame(2).
    addFrame("Start");
    TFlexScheme* settings = addFrame("Settings", true);
    auto* timer = TFlexControl::Create<TFlexTimer>(&document, settings);
    auto* group = TFlexControl::Create<TFlexGroup>(&document, settings);
    // This timer sits inside a group. The tick below shows no update line for it, only one for the
    // timer placed directly on Settings.
    TFlexControl::Create<TFlexTimer>(&document, group);  // grouped: reset by its frame only
    writeFrame0();
    const QStringList lines = c();

    // The first "{" line of the output is the frame table's brace. The four lines are that brace,
    // the two names in document order, and the closing brace.
    EXPECT_EQ(lines.mid(lines.indexOf("{"), 4), Lines({"{", "  \"Start\",", "  \"Settings\",", "};"}));
    const QStringList tick = function(lines, "void hmi_TimerTrigger()");
    const qsizetype sw = tick.indexOf("  switch(g_hmi_CurrentFrame) {");
    ASSERT_GE(sw, 0);
    // Frame 1 has no timers, so its case is empty. Frame 2 advances its direct timer by 10, the
    // tick period in milliseconds.
    EXPECT_EQ(tick.mid(sw), QStringList({"  switch(g_hmi_CurrentFrame) {", "    case 1: {", "    break;", "    }",
                                          "    case 2: {", "     TimerUpdate(&" + timer->UniqName() + ", 10);",
                                          "    break;", "    }", "  }", "}"}));
    // mid(4, 2) skips the signature, the brace, the switch line and its brace, which leaves the
    // two case lines.
    EXPECT_EQ(function(lines, "void hmi_GotoFrameAction(int nFrame)").mid(4, 2),
              Lines({"\tcase 1: hmi_Start(); break;", "\tcase 2: hmi_Settings(); break;"}));
    EXPECT_EQ(function(lines, "void hmi_FreeCurrentFrame()").mid(4, 2),
              Lines({"\tcase 1: hmi_FreeFrameWidgets1(); break;", "\tcase 2: hmi_FreeFrameWidgets2(); break;"}));
    EXPECT_TRUE(lines.contains("  hmi_GotoFrame(2);"));
}

// A refresh time under 100 ms is raised to 100. Each device's scan time, divided by the 10 ms
// tick, sets how often the tick raises that device's flag.
TEST_F(Frame0Test, RefreshTimeIsRaisedTo100AndScanTimesDivideTheTick)
{
    openWith(SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
             Device("D1", "SER_1", "User_Define(MRTUM)", "", "ScanTime=\"250\"")
                 + Device("D2", "SER_1", "User_Define(MRTUM)", "", "ScanTime=\"0\""));
    // 50 ms is below the floor, so the last expected line still reads "100/10".
    project().lCfgRefreshTimeMS = 50;
    writeFrame0();
    const QStringList tick = function(c(), "void hmi_TimerTrigger()");
    // mid(4, 7) skips the signature, the brace, the increment and a blank line. D1's 250 ms
    // becomes a flag every 25 ticks. D2's 0 ms becomes "10/10", which is every tick. The device
    // checks come before the ladder request.
    EXPECT_EQ(tick.mid(4, 7), Lines({"  if ((g_TimerTicksCount%(250/10)) == 0)", "  D1_flag = true;", "  ",
                                     // a scan time below 10 ms would divide by zero: polled every tick
                                     "  if ((g_TimerTicksCount%(10/10)) == 0)", "  D2_flag = true;", "  ",
                                     "  if ( g_TimerTicksCount%(100/10) == 0)"}));
}

TEST_F(Frame0Test, TheHeaderIncludesTheProjectHeadersAndDeclaresTheFrames)
{
    // The project lists one C source and two headers. Only the two headers are included in
    // _frame0.h, with their names' case kept as written.
    openProject("<Files>\r\n<File Name=\"util.c\" />\r\n<File Name=\"Util.H\" />\r\n<File Name=\"io.h\" />\r\n</Files>\r\n");
    TFlexScheme* main = addFrame("Main");
    TFlexScheme* alarm = addFrame("Alarm");
    writeFrame0();
    // Per frame, in order, the header declares a paint handler named by the frame's unique name, a
    // canvas named by the frame name, a free function by frame number and a frame function by
    // frame name.
    const QStringList expected = QStringList{
        "#ifndef __HMI_FRAME0_H",
        "#define __HMI_FRAME0_H",
        "#include \"Util.H\"",
        "#include \"io.h\"",
        "extern volatile unsigned long g_TimerTicksCount;",
        "extern int g_hmi_CurrentFrame;",
        "extern void hmi_frame0();",
        "extern void hmi_FreeCurrentFrame();",
        "extern void hmi_GotoFrame(int nFrame);",
        "extern void hmi_TimerTrigger();",
        "extern void hmi_TurnBacklight(int bOn);",
        "extern void hmi_IOScan_Process(void);",
        "",
        "extern void hmi_On" + main->UniqName() + "Paint(tWidget *pWidget, tContext *pContext);",
        "extern void hmi_On" + alarm->UniqName() + "Paint(tWidget *pWidget, tContext *pContext);",
        "",
        "extern tCanvasWidget CanvasMain;",
        "extern tCanvasWidget CanvasAlarm;",
        "",
        "extern void hmi_FreeFrameWidgets1();",
        "extern void hmi_FreeFrameWidgets2();",
        "",
        "",
        "extern void hmi_Main();",
        "extern void hmi_Alarm();",
        "",
        "#endif",
    };
    EXPECT_EQ(outLines("_frame0.h"), expected);
}

TEST_F(Frame0Test, ASixtyFourMegabyteModelInitialisesTheLargeMemory)
{
    // The project the fixture opened is closed and re-initialised first, so that the one opened
    // from text carries the driver line below.
    Tdm().CloseProject();
    Tdm().InitProject(&tree);
    openText(ProjectXml("  <Driver Name=\"ZNT-7000-64\" Orientation=\"Landscape\" />\r\n"));
    writeFrame0();
    // The driver's model adds HMI_GRLIB_INIT_LXIVMB to the graphics init flags, OR-ed with
    // HMI_GRLIB_INIT_MULTI.
    EXPECT_TRUE(c().contains("  hmi_grlib_init(HMI_GRLIB_INIT_MULTI | HMI_GRLIB_INIT_LXIVMB);"));
}

// ---- connections, devices and slave roles ------------------------------------------------

class Frame0CommTest : public Frame0Test {
protected:
    // Two Modbus TCP devices on a client connection (N1 with a constant
    // enable register), two TCP slaves on two servers, RTU and ASCII slaves
    // and a gateway on a serial line with a silent time, and a serial line
    // without devices.
    void openScenario()
    {
        // TCP_A is a client connection; the true marks SRV and SRV2 as servers. The serial
        // arguments show up in the output: SER_1 opens with parity O, one stop bit and a 20 ms
        // silent time, while SER_2 opens with parity N, two stop bits and no silent time.
        openWith(TcpConnection("TCP_A", "192.168.1.20", 502) + TcpConnection("SRV", "", 503, true)
                     + TcpConnection("SRV2", "", 504, true) + SerialConnection("SER_1", "COM1", 9600, 2, 1, 20)
                     + SerialConnection("SER_2", "COM2", 19200, 0, 2, 0),
                 Device("N1", "TCP_A", "NEX_series", "NEX-DI16", "NetID=\"1\" ScanTime=\"250\"",
                        Tag("DI", "N1_DI0", "DI0") + ConstTag("N1_ENABLE_DEVICE", "ENABLE_DEVICE"))
                     + Device("N2", "TCP_A", "User_Define(MTCPM)", "", "NetID=\"2\"")
                     + Device("S1", "SRV", "Profiles(MTCPS)", "MTCPS-D32A16", "NetID=\"5\"")
                     + Device("S2", "SRV2", "Profiles(MTCPS)", "MTCPS-D128A64", "NetID=\"6\"")
                     + Device("R1", "SER_1", "Profiles(MRTUS)", "MRTUS-D32A16", "NetID=\"7\"")
                     + Device("R2", "SER_1", "Profiles(MRTUS)", "MRTUS-D128A64", "NetID=\"8\"")
                     + Device("A1", "SER_1", "Profiles(MASCS)", "NoSuchModel", "NetID=\"4\"")
                     + Device("Q1", "SER_1", "QGX_series", "QGX-L16", "NetID=\"9\""));
    }
};

// Checks the declarations between the connection magic define and hmi_CheckModbus: handles,
// per-device records and the shared slave buffers.
TEST_F(Frame0CommTest, HandlesDevicesAndSlaveBuffers)
{
    openScenario();
    writeFrame0();
    const QStringList lines = c();
    // The declarations start two lines after the define, past its blank separator.
    const qsizetype from = lines.indexOf("#define MAGIC_NUM_TO_CON\t\t472882027") + 2;
    const qsizetype to = lines.indexOf("void hmi_CheckModbus()");
    // The client connection gets a handle plus a retry counter (_RI), while servers and serial
    // lines get a handle only. Each Modbus TCP device or slave starts with handle -1. The buffers
    // follow their models: R2's 128 discretes need 16 chars and 64 registers, and S1's 32
    // discretes need 4 chars and 16 registers.
    EXPECT_EQ(lines.mid(from, to - from),
              Lines({"HANDLE TCP_A=-1;", "unsigned long TCP_A_RI = 0;", "HANDLE SRV=-1;", "HANDLE SRV2=-1;",
                     "HANDLE SER_1;", "HANDLE SER_2;", "tModbusTCPDevice N1={-1};", "tModbusTCPDevice N2={-1};",
                     "tModbusTCPDevice S1={-1};", "tModbusTCPDevice S2={-1};", "QGX_CONTROL_BLOCK Q1_dcb;",
                     "HANDLE Q1_handle = -1;",
                     // the last RTU slave, the last ASCII slave (no buffers in its model), the first TCP slave
                     "", "char gmrs_DioBuf[16] = {0};", "WORD gmrs_AioBuf[64] = {0};", "", "",
                     "char gmts_DioBuf[4] = {0};", "WORD gmts_AioBuf[16] = {0};", ""}));
    // The initialisation flag is declared only when the model has TCP/IP; the later test without
    // TCP/IP checks that it is absent.
    EXPECT_TRUE(lines.contains("static int s_hmi_tcp_inited = 0;"));
}

TEST_F(Frame0CommTest, TCPCheckAndStartFunctions)
{
    openScenario();
    writeFrame0();
    const QStringList lines = c();
    // Client devices are checked with MODBUS_CHECK and TCP slaves with MODBUS_CHECK_SERVER, in
    // device order.
    EXPECT_EQ(function(lines, "void hmi_CheckModbus()"),
              Lines({"void hmi_CheckModbus()", "{", "  MODBUS_CHECK(N1);", "  MODBUS_CHECK(N2);",
                     "  MODBUS_CHECK_SERVER(S1);", "  MODBUS_CHECK_SERVER(S2);", "}"}));
    const QStringList start = function(lines, "void _znt_tcp_initial()");
    // The start function returns early while there is no local IP address. It registers each
    // client connection and then its devices by NetID, waiting on each, and clears the retry
    // counter. Each server then listens and registers its slave, and the function finally sets the
    // initialisation flag.
    EXPECT_EQ(start, Lines({"void _znt_tcp_initial()",
                            "{",
                            "  if ( !lwIPLocalIPAddrGet() ) return;",
                            "",
                            "  MODBUS_REGISTER_TCP(TCP_A, TCP_IPADDR(192,168,1,20), 502);",
                            "  MODBUS_REGISTER_BY_HANDLE(N1, TCP_A, 1);",
                            "   MODBUS_WAIT(N1);",
                            "  MODBUS_REGISTER_BY_HANDLE(N2, TCP_A, 2);",
                            "   MODBUS_WAIT(N2);",
                            "",
                            "  TCP_A_RI = 0;",
                            "  MODBUS_TCP_SLAVE_LISTEN(SRV, 503);",
                            "",
                            "  mts_RegisterSlave(5, 0, 32, gmts_DioBuf, 0, 16, gmts_AioBuf);",
                            "  hmi_AddHighSpeedCallback((PFN_HSCallback)mts_ProcessCmd, SRV);",
                            "  MODBUS_REGISTER_BY_HANDLE(S1, SRV, 5);",
                            "  MODBUS_WAIT(S1);",
                            "  MODBUS_TCP_SLAVE_LISTEN(SRV2, 504);",
                            "",
                            "  mts_RegisterSlave(5, 0, 32, gmts_DioBuf, 0, 16, gmts_AioBuf);",
                            "  hmi_AddHighSpeedCallback((PFN_HSCallback)mts_ProcessCmd, SRV);",
                            "  MODBUS_REGISTER_BY_HANDLE(S2, SRV2, 6);",
                            "  MODBUS_WAIT(S2);",
                            "",
                            "  s_hmi_tcp_inited = 1;",
                            "}"}));
    const QStringList tick = function(lines, "void hmi_TimerTrigger()");
    // Once initialised, the tick checks the connections every 50 ticks. Before that, it retries
    // the start function on every tick after tick 80.
    EXPECT_EQ(tick.mid(tick.indexOf("  if ( s_hmi_tcp_inited ) {"), 5),
              Lines({"  if ( s_hmi_tcp_inited ) {", "     if ((g_TimerTicksCount%50) == 0) hmi_CheckModbus();",
                     "  } else if ( g_TimerTicksCount > 80 )", "     _znt_tcp_initial();", "  "}));
}

// Each client connection with devices gets a reconnection state machine, which the input scan
// calls while TCP is initialised.
TEST_F(Frame0CommTest, ReconnectionOfAClientConnection)
{
    openScenario();
    writeFrame0();
    const QStringList lines = c();
    const qsizetype from = lines.indexOf("static void DoReconnection_TCP_A() {");
    // Asserting a position above 0 keeps lines[from - 1] inside the list; that line must be the
    // blank separator.
    ASSERT_GT(from, 0);
    EXPECT_EQ(lines[from - 1], "");
    // N1 has a constant enable register, which is read by name directly. N2 has none, so its
    // enable is read through VAR_VALUE. Any enabled device keeps the connection wanted.
    const QString enable = "  if ( N1_ENABLE_DEVICE || VAR_VALUE(N2_ENABLE_DEVICE) ) {";
    const QString reset = "  N1.Handle=-1;N2.Handle=-1;";
    // When idle, the first pass stores the tick in _RI. The connection is then re-registered once
    // 5000/10 ticks have passed, or at once when _RI holds the magic value. With no device
    // enabled, the connecting and connected states drop the connection, reset the device handles
    // and set _RI to the magic value, so that a later enable reconnects without waiting.
    const QStringList expected = {
        "static void DoReconnection_TCP_A() {",
        "  switch(hmi_TCPState(TCP_A)){",
        "  case STATE_TCP_IDLE:",
        "  TCP_A = -1;",
        reset,
        enable,
        "    if (0 == TCP_A_RI) {",
        "      TCP_A_RI = g_ulTickTmrEvtTrig;",
        "    } else if (TCP_A_RI > 0) {",
        "      if ((MAGIC_NUM_TO_CON == TCP_A_RI) || (g_ulTickTmrEvtTrig - TCP_A_RI > (5000 / 10))) {",
        "        MODBUS_REGISTER_TCP(TCP_A, TCP_IPADDR(192,168,1,20), 502);",
        "        MODBUS_REGISTER_BY_HANDLE(N1, TCP_A, 1);",
        "        MODBUS_WAIT(N1);",
        "        MODBUS_REGISTER_BY_HANDLE(N2, TCP_A, 2);",
        "        MODBUS_WAIT(N2);",
        "        TCP_A_RI = 0;",
        "      }",
        "    }",
        "  } else {",
        "    TCP_A_RI = MAGIC_NUM_TO_CON;",
        "  } break;",
        "  ",
        "  case STATE_TCP_LISTEN:",
        "  break;",
        "  ",
        "  default:",
        "  case STATE_TCP_CONNECTING:",
        enable,
        "  ; } else {",
        "    hmi_TCPAbandon(TCP_A, 1);",
        "    TCP_A = -1;",
        reset,
        "    TCP_A_RI = MAGIC_NUM_TO_CON;",
        "  } break;",
        "  ",
        "  case STATE_TCP_CONNECTED:",
        enable,
        "  TCP_A_RI = 0; } else {",
        "    mtm_Unregister(TCP_A);",
        "    TCP_A = -1;",
        reset,
        "    TCP_A_RI = MAGIC_NUM_TO_CON;",
        "  } break;",
        "  } // end of switch",
        "}",
        "",
    };
    EXPECT_EQ(lines.mid(from, expected.size()), expected);
    // Only client connections with devices reconnect.
    EXPECT_EQ(lines.filter("DoReconnection_").size(), 2);
}

TEST_F(Frame0CommTest, ErrorStatesAndInputScan)
{
    openScenario();
    // A blink cycle of 600 ms becomes "600/10": while connecting, the error state toggles between
    // 2 and 3 every 60 ticks.
    project().HMI_COMM_BLINK_CYCLE = 600;
    writeFrame0();
    const QStringList lines = c();
    EXPECT_EQ(function(lines, "BYTE hmi_MtmReconnectState(BYTE err, tModbusTCPDevice* mtmdev)"),
              Lines({"BYTE hmi_MtmReconnectState(BYTE err, tModbusTCPDevice* mtmdev)",
                     "{",
                     "  mtmdev->preerrsta = mtmdev->errsta;",
                     "  switch (hmi_TCPState(mtmdev->Handle))",
                     "  {",
                     "  default:",
                     "  case STATE_TCP_IDLE:",
                     "  case STATE_TCP_LISTEN:",
                     "    mtmdev->errsta = 1;",
                     "    break;",
                     "  case STATE_TCP_CONNECTING:",
                     "    if(g_ulTickTmrEvtTrig%(600/10) == 0){",
                     "      if (mtmdev->preerrsta == 2)",
                     "        mtmdev->errsta = 3;",
                     "      else if (mtmdev->preerrsta == 3)",
                     "        mtmdev->errsta = 2;",
                     "      else ",
                     "      {",
                     "        mtmdev->errsta = 2;",
                     "        mtmdev->preerrsta = 2;",
                     "      }",
                     "    } break;",
                     "  case STATE_TCP_CONNECTED:",
                     "    if (err > 0) mtmdev->errsta = 1;",
                     "    else        mtmdev->errsta = 0;",
                     "    ",
                     "    break;",
                     "    }  // switch",
                     "  return mtmdev->errsta;",
                     "}"}));
    // When initialised, the scan runs the reconnection, polls the TCP slaves on every scan, and
    // polls client devices only when the tick has set their flags. Before that, every TCP device
    // reports error 1. The two serial lines are then served alternately, one per scan, before the
    // default inputs are read.
    EXPECT_EQ(function(lines, "void hmi_IOScan_Process(void)"),
              Lines({"void hmi_IOScan_Process(void)",
                     "{",
                     "  if ( s_hmi_tcp_inited )",
                     "  {",
                     "    DoReconnection_TCP_A();",
                     "    VAR_SET(S1_ERROR, polling_S1(1)? 1:0);",
                     "    VAR_SET(S2_ERROR, polling_S2(1)? 1:0);",
                     "    if (N1_flag)",
                     "    {",
                     "      VAR_SET(N1_ERROR, hmi_MtmReconnectState(polling_N1(1), &N1));",
                     "      N1_flag = false;",
                     "    }",
                     "",
                     "    if (N2_flag)",
                     "    {",
                     "      VAR_SET(N2_ERROR, hmi_MtmReconnectState(polling_N2(1), &N2));",
                     "      N2_flag = false;",
                     "    }",
                     "",
                     "  } else {",
                     "    VAR_SET(N1_ERROR, 1);",
                     "    VAR_SET(N2_ERROR, 1);",
                     "    VAR_SET(S1_ERROR, 1);",
                     "    VAR_SET(S2_ERROR, 1);",
                     "  }",
                     "",
                     "",
                     "  static unsigned int polling_connection=0;",
                     "  switch(polling_connection++%2) {",
                     "  case 0:",
                     "  hmi_Connection_Process0(); break;",
                     "",
                     "  case 1:",
                     "  hmi_Connection_Process1(); break;",
                     "",
                     "  default: break;",
                     "  } //end switch",
                     "",
                     "  default_input(1);",
                     "}"}));
}

TEST_F(Frame0CommTest, SerialLinesArePolledRoundRobin)
{
    openScenario();
    writeFrame0();
    const QStringList lines = c();
    // Builds one round-robin case: a device is polled only when its flag is set, and the poll's
    // result becomes its error variable. The flag is then cleared and the access tick recorded for
    // the silent-time guard.
    const auto block = [](const char* d, const char* caseLine) {
        QStringList r = Lines({caseLine});
        r << QString("  if (%1_flag)").arg(d) << "  {" << QString("    VAR_SET(%1_ERROR, polling_%1(1)? 1:0);").arg(d)
          << QString("    %1_flag = false;").arg(d) << "    uiLastAccessTicks = g_TimerTicksCount;" << "  }"
          << "  break;"
          << "";
        return r;
    };
    // SER_1's 20 ms silent time becomes 2 ticks: the function returns while fewer than 2 ticks
    // have passed since the last access. Its four devices rotate through "%4" in device order.
    QStringList expected = Lines({"void hmi_Connection_Process0(void)", "{", "  static unsigned int uiLastAccessTicks=0;",
                                  "  if ( (g_TimerTicksCount - uiLastAccessTicks) < (20 / 10) )", "    return;", "",
                                  "  static unsigned int polling_module=0;", "  switch(polling_module++%4) {"});
    expected << block("R1", "  case 0:") << block("R2", "  case 1:") << block("A1", "  case 2:")
             << block("Q1", "  case 3:") << Lines({"  default: break;", "  } //end switch", "", "}"});
    EXPECT_EQ(function(lines, "void hmi_Connection_Process0(void)"), expected);
    // A line without devices and without silent time: an empty function, still in the rotation.
    EXPECT_EQ(function(lines, "void hmi_Connection_Process1(void)"),
              Lines({"void hmi_Connection_Process1(void)", "{", "}"}));
}

// Start-up opens each serial line with its port, baud rate, parity letter, 8 data bits and stop
// bits. It then initialises the QGX device with NetID 9 on SER_1.
TEST_F(Frame0CommTest, StartupOpensSerialLinesAndRegistersSlaves)
{
    openScenario();
    writeFrame0();
    // Only R2, the last RTU slave, registers its 128/64 buffers. A1's unknown model gives zero
    // sizes and NULL buffers. Each slave also hooks its command processor onto SER_1 as a
    // high-speed callback.
    EXPECT_EQ(function(c(), "void hmi_frame0()"),
              Lines({"void hmi_frame0()",
                     "{",
                     "  tContext sContext;",
                     "  SER_1 = uart_Open(\"COM1,9600,O,8,1\");",
                     "  SER_2 = uart_Open(\"COM2,19200,N,8,2\");",
                     "  Q1_handle = qgx_Init(SER_1, 9, &Q1_dcb);",
                     "  qgx_SetOperationMode(Q1_handle, QGX_AUTO_LAMPS_GROUPS);",
                     "  ",
                     "  mrs_RegisterSlave(8, 0, 128, gmrs_DioBuf, 0, 64, gmrs_AioBuf);",
                     "  hmi_AddHighSpeedCallback((PFN_HSCallback)mrs_ProcessCmd, SER_1);",
                     "  ",
                     "  mas_RegisterSlave(4, 0, 0, NULL, 0, 0, NULL);",
                     "  hmi_AddHighSpeedCallback((PFN_HSCallback)mas_ProcessCmd, SER_1);",
                     "  ",
                     "  RegisterNullWidgetMsgProc(hmi_Ladder_Process);",
                     "  ",
                     "  hmi_grlib_init(HMI_GRLIB_INIT_MULTI);",
                     "  GrContextInit(&sContext, HMI_DISPLAY_DRIVER_PTR);",
                     "  hmi_GotoFrame(1);",
                     "  GrFlush(&sContext);",
                     "}"}));
}

TEST_F(Frame0CommTest, AModelWithoutTCPIPGetsNoTCPCode)
{
    openScenario();
    withoutTCPIP();
    writeFrame0();
    const QStringList lines = c();
    // None of the TCP pieces appear, neither the flag, the check and start functions, the
    // reconnect-state helper, nor either flag test.
    for (const char* absent : {"static int s_hmi_tcp_inited = 0;", "void hmi_CheckModbus()", "void _znt_tcp_initial()",
                               "BYTE hmi_MtmReconnectState(BYTE err, tModbusTCPDevice* mtmdev)",
                               "  if ( s_hmi_tcp_inited ) {", "  if ( s_hmi_tcp_inited )"})
        EXPECT_FALSE(lines.contains(absent)) << absent;
    // The input scan opens straight onto the serial rotation, right after the signature and brace.
    EXPECT_EQ(function(lines, "void hmi_IOScan_Process(void)").mid(2, 3),
              Lines({"  static unsigned int polling_connection=0;", "  switch(polling_connection++%2) {", "  case 0:"}));
}

TEST_F(Frame0CommTest, ConnectionDeviceListsAreRebuiltAtEveryRender)
{
    openScenario();
    // The connection's device list is seeded with a stale entry before rendering.
    auto* tcp = static_cast<TTCPIPConnection*>(project().ConnectionItems()->GetConnectionByName("TCP_A"));
    tcp->MtcpmDevUsed = QStringList{"Stale"};
    writeFrame0();
    // Rendering replaces the list with the connection's current devices rather than appending to
    // it.
    EXPECT_EQ(tcp->MtcpmDevUsed, QStringList({"N1", "N2"}));
}

TEST_F(Frame0Test, WithoutDevicesTheInputScanOnlyReadsTheDefaultInputs)
{
    openWith(SerialConnection("SER_1", "COM1", 9600, 0, 1, 50));
    writeFrame0();
    const QStringList lines = c();
    // With no devices on any line, the input scan only reads the default inputs.
    EXPECT_EQ(function(lines, "void hmi_IOScan_Process(void)"),
              Lines({"void hmi_IOScan_Process(void)", "{", "  default_input(1);", "}"}));
    // The line's function keeps its silent-time guard, 50/10 or 5 ticks, but polls nothing; no
    // "polling_" line appears anywhere.
    EXPECT_EQ(function(lines, "void hmi_Connection_Process0(void)"),
              Lines({"void hmi_Connection_Process0(void)", "{", "  static unsigned int uiLastAccessTicks=0;",
                     "  if ( (g_TimerTicksCount - uiLastAccessTicks) < (50 / 10) )", "    return;", "", "}"}));
    EXPECT_TRUE(lines.filter("polling_").isEmpty());
}

TEST_F(Frame0Test, OneDeviceOnASerialLineNeedsNoSwitch)
{
    openWith(SerialConnection("SER_1", "COM1", 9600, 9, 1, 0), Device("M1", "SER_1", "User_Define(MRTUM)", ""));
    writeFrame0();
    const QStringList lines = c();
    // With one device and no silent time, the function polls M1 whenever its flag is set, with no
    // switch, no counters and no access-tick guard.
    EXPECT_EQ(function(lines, "void hmi_Connection_Process0(void)"),
              Lines({"void hmi_Connection_Process0(void)", "{", "  if (M1_flag)", "  {",
                     "    VAR_SET(M1_ERROR, polling_M1(1)? 1:0);", "    M1_flag = false;", "  }", "}"}));
    // A parity outside the list of letters reads as none.
    EXPECT_TRUE(lines.contains("  SER_1 = uart_Open(\"COM1,9600,N,8,1\");"));
}
