// Device polling functions: the body from the module's IO.hsf template or from
// the block grouping of a user-defined Modbus device, the device's values in
// the macro table, constant registers, and the checks around the body.
#include "test_frame0_fixture.h"

#include "project/uDevice.h"
#include "project/uErrors.h"
#include "project/uIOItem.h"
#include "project/uProject.h"
#include "project/uQQ.h"
#include "render/gen_io_scan_code.h"
#include "render/gen_polling.h"

namespace {

// The tags of a serial user-defined device M1 with constant control registers.
QString M1Tags()
{
    // Five control registers are constants, ERROR is a virtual tag, and two DO channels sit at the
    // consecutive addresses 1 and 2.
    return ConstTag("M1_ENABLE_DEVICE", "ENABLE_DEVICE") + ConstTag("M1_ENABLE_DO", "ENABLE_DO")
           + ConstTag("M1_R_ACTION", "R_ACTION") + ConstTag("M1_W_ACTION", "W_ACTION")
           + ConstTag("M1_ADDR_BASE", "ADDR_BASE") + Tag("Virtual", "M1_ERROR", "ERROR")
           + Tag("DO", "M1_DO1", "DO1", "StartAddress=\"1\"") + Tag("DO", "M1_DO2", "DO2", "StartAddress=\"2\"");
}

// Expected function for M1Tags with NetID 3 and Timeout 200. Constant registers appear by bare
// name, not inside VAR_VALUE. The two DOs form one block of two bits in a one-byte buffer at
// address "1 - M1_ADDR_BASE". Any write returns HMI_OK, so a read happens only on a poll that
// wrote nothing.
const QStringList M1Function = Lines({
    "BYTE polling_M1(BYTE en)",
    "{",
    "  if ( ! M1_ENABLE_DEVICE ) return 0;",
    "  int  gWriteCount=0;",
    "  char v_do[1] = {0};",
    "",
    "BEGIN_FUNCTION_BLOCK();",
    "  uart_SetTimeout(SER_1, 200);",
    "",
    "  memset(v_do, 0, sizeof(v_do));",
    "  if (M1_ENABLE_DO && M1_W_ACTION) {",
    "    int iWrite = 0;",
    "",
    "",
    "    iWrite += VAR_GET_WRITE_BYTE(&(v_do[0]), M1_DO1, 0); ",
    "    iWrite += VAR_GET_WRITE_BYTE(&(v_do[0]), M1_DO2, 1); ",
    "",
    "    if ( iWrite )",
    "    {",
    "      gWriteCount++;",
    "      if ( ! mrm_WriteDO(SER_1, 3, 1 - M1_ADDR_BASE, 2, v_do) )",
    "          return HMI_ERROR;",
    "   }",
    "  }",
    "",
    "  if (gWriteCount) return HMI_OK;",
    "",
    "",
    "  memset(v_do, 0, sizeof(v_do));",
    "  if (M1_ENABLE_DO && M1_R_ACTION) {",
    "    if (mrm_ReadDO(SER_1, 3, 1 - M1_ADDR_BASE, 2, v_do) ) {",
    "",
    "\t    VAR_SET(M1_DO1, (v_do[0]>>0) & 1);",
    "\t    VAR_SET(M1_DO2, (v_do[0]>>1) & 1);",
    "    } else ",
    "      return HMI_ERROR;",
    "  }",
    "END_FUNCTION_BLOCK();",
    "",
    "  return 0;",
    "}",
    "",
});

} // namespace

// Clearing GlobalQV both before and after each test keeps whatever one test leaves there from
// reaching the next.
class PollTest : public Frame0Test {
protected:
    void SetUp() override
    {
        Frame0Test::SetUp();
        GlobalQV().Clear();
    }
    void TearDown() override
    {
        GlobalQV().Clear();
        Frame0Test::TearDown();
    }
    // Index i into the device list of the project most recently opened.
    THMIDeviceItem* device(int i = 0) const { return project().DeviceItems()->Device(i); }
    // The lines of the device's polling function, from its head through "}".
    QStringList pollingFunction(const QString& name) const
    {
        return function(c(), QStringLiteral("BYTE polling_%1(BYTE en)").arg(name));
    }
    // A user-defined device on a serial line (or TCP/IP) with these tags.
    void openUserDevice(const QString& series, const QString& tags, const QString& attrs = QString())
    {
        const bool tcp = series.contains("MTCPM");
        openWith(tcp ? TcpConnection("TCP_1", "10.0.0.2", 502) : SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
                 Device("M1", tcp ? "TCP_1" : "SER_1", series, "", attrs, tags));
    }
    // count tags of one type at consecutive addresses from first.
    static QString Channels(const QString& type, int count, int first = 0)
    {
        // Channels("DO", 2, 40) gives M1_DO0 at address 40 and M1_DO1 at 41.
        QString r;
        for (int i = 0; i < count; ++i)
            r += Tag(type, QStringLiteral("M1_%1%2").arg(type).arg(i), QStringLiteral("%1%2").arg(type).arg(i),
                     QStringLiteral("StartAddress=\"%1\"").arg(first + i));
        return r;
    }
    // Splitting on CRLF gives an empty last element after the final line break, which is why the
    // expected lists end with "". The $ placeholders are still in this output; writeFrame0 fills
    // them, as M1Function shows with SER_1 and 3.
    QStringList codeLines(int cpuType = 4) const { return gen_io_scan_code(*device(), cpuType).split("\r\n"); }
};

TEST_F(PollTest, SerialUserDefinedDeviceWithConstantRegisters)
{
    openWith(SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
             Device("M1", "SER_1", "User_Define(MRTUM)", "", "NetID=\"3\" Timeout=\"200\"", M1Tags()));
    writeFrame0();
    const QStringList lines = c();
    const qsizetype from = lines.indexOf("BYTE polling_M1(BYTE en)");
    ASSERT_GT(from, 0);
    // An empty line before the serial functions, one after each device and a last one.
    EXPECT_EQ(lines[from - 1], "");
    // M1Function already ends with "", so this compares its lines plus one more empty line.
    EXPECT_EQ(lines.mid(from, M1Function.size() + 1), QStringList(M1Function) << "");
    EXPECT_EQ(lines[from + M1Function.size() + 1], "void hmi_Connection_Process0(void)");
}

TEST_F(PollTest, TCPDevicesComeFirstWithTheirConnectionCheck)
{
    // S1 is listed before T1, yet T1's function is expected first. Only the TCP function has the
    // MODBUS_CONNECTED check.
    openWith(TcpConnection("TCP_1", "10.0.0.2", 502) + SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
             Device("S1", "SER_1", "Unknown_series", "X") + Device("T1", "TCP_1", "Unknown_series", "X"));
    writeFrame0();
    const QStringList lines = c();
    const qsizetype from = lines.indexOf("BYTE polling_T1(BYTE en)");
    ASSERT_GT(from, 0);
    // A series that is neither in the catalogue nor user-defined gives a function without body.
    EXPECT_EQ(lines.mid(from, 15),
              Lines({"BYTE polling_T1(BYTE en)", "{", "  if ( !VAR_VALUE(T1_ENABLE_DEVICE) ) return 0;",
                     "  if ( ! MODBUS_CONNECTED(T1) ) return 0;", "", "  return HMI_OK;", "}", "", "",
                     "BYTE polling_S1(BYTE en)", "{", "  if ( !VAR_VALUE(S1_ENABLE_DEVICE) ) return 0;", "",
                     "  return 0;", "}"}));
    // Three empty lines separate S1's closing brace from the connection process function.
    EXPECT_EQ(lines.mid(from + 15, 4), Lines({"", "", "", "void hmi_Connection_Process0(void)"}));
}

TEST_F(PollTest, BlockGrouping)
{
    struct Case {
        const char* name;
        QString tags;
        int cpuType;
        QVector<qint32> doAddr, doSize, diAddr, diSize;
    };
    const auto DO = [](int addr) { return Tag("DO", QString("M1_DO_%1").arg(addr), "DOx", QString("StartAddress=\"%1\"").arg(addr)); };
    const auto DI = [](int addr) { return Tag("DI", QString("M1_DI_%1").arg(addr), "DIx", QString("StartAddress=\"%1\"").arg(addr)); };
    // Each DOAddr/DIAddr entry is the position in the tag list where a block starts, and each size
    // is its channel count. In the DI case, DO 11 sits at position 2 and starts a new block. A
    // register between channels does not break a block, and a lower address after a higher one
    // starts a new block.
    const Case cases[] = {
        {"gap", DO(10) + DO(12), 4, {0, 1}, {1, 1}, {}, {}},
        {"consecutive", DO(10) + DO(11), 4, {0}, {2}, {}, {}},
        {"a DI between ends the DO block", DO(10) + DI(20) + DO(11), 4, {0, 2}, {1, 1}, {1}, {1}},
        // DO 12 follows DI 11, not DO 10: it must not be sent at address 11.
        {"addresses continue across groups", DO(10) + DI(11) + DO(12), 4, {0, 2}, {1, 1}, {1}, {1}},
        {"registers between channels", DO(10) + ConstTag("M1_ENABLE_DO", "ENABLE_DO") + DO(11), 4, {0}, {2}, {}, {}},
        {"going back", DO(11) + DO(10), 4, {0, 1}, {1, 1}, {}, {}},
    };
    for (const Case& c : cases) {
        openUserDevice("User_Define(MRTUM)", c.tags);
        // DOSections must equal the number of blocks, checked against the length of the expected
        // start list.
        const MutiAddr m = GroupIoBlocks(*device(), c.cpuType);
        EXPECT_EQ(m.DOSections, c.doAddr.size()) << c.name;
        EXPECT_EQ(m.DOAddr, c.doAddr) << c.name;
        EXPECT_EQ(m.DOSize, c.doSize) << c.name;
        EXPECT_EQ(m.DIAddr, c.diAddr) << c.name;
        EXPECT_EQ(m.DISize, c.diSize) << c.name;
    }
}

TEST_F(PollTest, BlocksAreLimitedPerRequestByTheCPUType)
{
    // 1945 DOs at addresses 0..1944 and 124 AIs at 5000..5123.
    openUserDevice("User_Define(MRTUM)", Channels("DO", 1945) + Channels("AI", 124, 5000));
    // CPU type 3 caps a DO block at 1944 bits and an AI block at 123 registers, so one channel of
    // each spills into a second block of 1. Type 4 takes both whole.
    const MutiAddr type3 = GroupIoBlocks(*device(), 3);
    EXPECT_EQ(type3.DOSize, QVector<qint32>({1944, 1}));
    EXPECT_EQ(type3.AISize, QVector<qint32>({123, 1}));
    const MutiAddr type4 = GroupIoBlocks(*device(), 4);
    EXPECT_EQ(type4.DOSize, QVector<qint32>({1945}));
    EXPECT_EQ(type4.AISize, QVector<qint32>({124}));
    // The buffers hold one block: a DO block of 1944 needs 243 bytes.
    EXPECT_TRUE(codeLines(3).contains("  char v_do[243] = {0};"));
    EXPECT_TRUE(codeLines(3).contains("  WORD v_ai[123] = {0};"));
    // The second block starts over at bit 0 of the buffer with its own address.
    EXPECT_TRUE(codeLines(3).contains("      if ( ! mrm_WriteDO($CONNECTION, $NETID, 1944 - VAR_VALUE($ADDR_BASE), 1, v_do) )"));
}

TEST_F(PollTest, SeventeenDigitalOutputsInOneBlock)
{
    // The MASCM series uses the mam_ calls where MRTUM uses mrm_. 17 bits round up to 3 bytes.
    openUserDevice("User_Define(MASCM)", Channels("DO", 17));
    const QStringList code = codeLines();
    EXPECT_TRUE(code.contains("  char v_do[3] = {0};"));
    const qsizetype first = code.indexOf("    iWrite += VAR_GET_WRITE_BYTE(&(v_do[0]), M1_DO0, 0); ");
    ASSERT_GT(first, 0);
    // An empty line precedes each group of eight bits. The bit index restarts at 0 in each byte,
    // so DO8 is bit 0 of v_do[1] and DO16 is bit 0 of v_do[2].
    EXPECT_EQ(code[first - 1], "");
    EXPECT_EQ(code[first + 8], "");
    EXPECT_EQ(code[first + 9], "    iWrite += VAR_GET_WRITE_BYTE(&(v_do[1]), M1_DO8, 0); ");
    EXPECT_EQ(code[first + 17], "");
    EXPECT_EQ(code[first + 18], "    iWrite += VAR_GET_WRITE_BYTE(&(v_do[2]), M1_DO16, 0); ");
    // Channels starts at address 0 by default, so the write starts at 0.
    EXPECT_TRUE(code.contains("      if ( ! mam_WriteDO($CONNECTION, $NETID, 0 - VAR_VALUE($ADDR_BASE), 17, v_do) )"));
    EXPECT_TRUE(code.contains("\t    VAR_SET(M1_DO16, (v_do[2]>>0) & 1);"));
}

TEST_F(PollTest, SerialAnalogBlocks)
{
    openUserDevice("User_Define(MRTUM)", Channels("AO", 2, 40) + Channels("AI", 1, 30));
    const QStringList code = codeLines();
    // Only word buffers are declared, since the device has no DO or DI. Each AO is flagged for
    // writing and copied into the buffer, and one block write covers both. AI is read only. As
    // with DOs, a write ends the poll with HMI_OK before any read.
    const QStringList expected = Lines({
        "  int  gWriteCount=0;",
        "  WORD v_ao[2] = {0};",
        "  WORD v_ai[1] = {0};",
        "",
        "BEGIN_FUNCTION_BLOCK();",
        "  uart_SetTimeout($CONNECTION, $TIMEOUT);",
        "",
        "  if (VAR_VALUE($ENABLE_AO) && VAR_VALUE($W_ACTION)) {",
        "    int iWrite = 0;",
        "    memset(v_ao, 0, sizeof(v_ao));",
        "",
        "    if( VAR_FLAG_IS_WRITE(M1_AO0) ) iWrite++;",
        "    v_ao[0] = VAR_VALUE(M1_AO0);",
        "    if( VAR_FLAG_IS_WRITE(M1_AO1) ) iWrite++;",
        "    v_ao[1] = VAR_VALUE(M1_AO1);",
        "    if ( iWrite ) {",
        "       gWriteCount++;",
        "      if ( ! mrm_WriteAO($CONNECTION, $NETID, 40 - VAR_VALUE($ADDR_BASE), 2, v_ao) )",
        "          return HMI_ERROR;",
        "    }",
        "  }",
        "",
        "  if (gWriteCount) return HMI_OK;",
        "",
        "",
        "  if (VAR_VALUE($ENABLE_AO) && VAR_VALUE($R_ACTION)) {",
        "    memset(v_ao, 0, sizeof(v_ao));",
        "    if (mrm_ReadAO($CONNECTION, $NETID, 40 - VAR_VALUE($ADDR_BASE), 2, v_ao) ) {",
        "\t    VAR_SET(M1_AO0, v_ao[0]);",
        "\t    VAR_SET(M1_AO1, v_ao[1]);",
        "    } else ",
        "      return HMI_ERROR;",
        "  }",
        "",
        "  if (VAR_VALUE($ENABLE_AI) && VAR_VALUE($R_ACTION)) {",
        "    if (mrm_ReadAI($CONNECTION, $NETID, 30 - VAR_VALUE($ADDR_BASE), 1, v_ai) ) {",
        "\t    VAR_SET(M1_AI0, v_ai[0]);",
        "    } else ",
        "      return HMI_ERROR;",
        "  }",
        "END_FUNCTION_BLOCK();",
        "",
    });
    EXPECT_EQ(code, expected);
}

TEST_F(PollTest, TCPDeviceUsesTagListsForAnalogChannels)
{
    // With WriteAOM 2 on TCP, AO and AI go through tag-list calls with per-tag address lists, and
    // the 2 appears in the write call. DI still uses a block read.
    openUserDevice("User_Define(MTCPM)", Channels("DI", 2, 100) + Channels("AO", 7, 10) + Channels("AI", 1, 300),
                   "WriteAOM=\"2\"");
    // The tag and address lists wrap after five entries per line.
    const QStringList expected = Lines({
        "  int  gWriteCount=0;",
        "  char v_di[1] = {0};",
        "  WORD v_ao[7] = {0};",
        "  WORD v_ai[1] = {0};",
        "",
        "BEGIN_FUNCTION_BLOCK();",
        "  const PVAR AO_tagList[]={ &M1_AO0, &M1_AO1, &M1_AO2, &M1_AO3, &M1_AO4",
        "               , &M1_AO5, &M1_AO6 };",
        "  const WORD AO_addrList[]={ (WORD)10, (WORD)11, (WORD)12, (WORD)13, (WORD)14",
        "               , (WORD)15, (WORD)16 };",
        "",
        "  if (VAR_VALUE($ENABLE_AO) && VAR_VALUE($W_ACTION)) {",
        "    int iErr = MTM2_WRITEAO_TAGLIST($DEVICE, $NETID, v_ao, 7, VAR_VALUE($ADDR_BASE), AO_addrList, AO_tagList, 7, $TIMEOUT, 2, 10);",
        "    if (iErr < 0) return HMI_ERROR;",
        "    else if (iErr > 0) gWriteCount++;",
        "  }",
        "",
        "  if (gWriteCount) return HMI_OK;",
        "",
        "",
        "  if (VAR_VALUE($ENABLE_AO) && VAR_VALUE($R_ACTION)) {",
        "    memset(v_ao, 0, sizeof(v_ao));",
        "    if ( MTM2_READAO_TAGLIST($DEVICE, $NETID, v_ao, 7, VAR_VALUE($ADDR_BASE), AO_addrList, AO_tagList, 7, $TIMEOUT, 10) < 0 )",
        "      return HMI_ERROR;",
        "  }",
        "",
        "  memset(v_di, 0, sizeof(v_di));",
        "  if (VAR_VALUE($ENABLE_DI) && VAR_VALUE($R_ACTION)) {",
        "    if (MTM_READDI($DEVICE, $NETID, 100 - VAR_VALUE($ADDR_BASE), 2, v_di, $TIMEOUT)) {",
        "",
        "      VAR_SET(M1_DI0, (v_di[0] >> 0) & 1);",
        "      VAR_SET(M1_DI1, (v_di[0] >> 1) & 1);",
        "    } else ",
        "      return HMI_ERROR;",
        "  }",
        "  const PVAR AI_tagList[]={ &M1_AI0 };",
        "  const WORD AI_addrList[]={ (WORD)300 };",
        "",
        "  if (VAR_VALUE($ENABLE_AI) && VAR_VALUE($R_ACTION)) {",
        "    memset(v_ai, 0, sizeof(v_ai));",
        "    if ( MTM2_READAI_TAGLIST($DEVICE, $NETID, v_ai, 1, VAR_VALUE($ADDR_BASE), AI_addrList, AI_tagList, 1, $TIMEOUT, 10) < 0 )",
        "      return HMI_ERROR;",
        "  }",
        "END_FUNCTION_BLOCK();",
        "",
    });
    EXPECT_EQ(codeLines(), expected);
}

TEST_F(PollTest, ConstantRegistersAreUsedByName)
{
    struct Case {
        QString enableDo;
        const char* condition;
    };
    // A constant ENABLE_DO is used by its name, a virtual one through VAR_VALUE. ENABLE_DEVICE is
    // not among the tags, so its check always uses VAR_VALUE.
    const Case cases[] = {
        {ConstTag("M1_ENABLE_DO", "ENABLE_DO"), "  if (M1_ENABLE_DO && VAR_VALUE(M1_W_ACTION)) {"},
        {Tag("Virtual", "M1_ENABLE_DO", "ENABLE_DO"), "  if (VAR_VALUE(M1_ENABLE_DO) && VAR_VALUE(M1_W_ACTION)) {"},
    };
    for (const Case& k : cases) {
        openWith(SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
                 Device("M1", "SER_1", "User_Define(MRTUM)", "", "",
                        k.enableDo + Tag("Virtual", "M1_W_ACTION", "W_ACTION") + Channels("DO", 1)));
        writeFrame0();
        EXPECT_TRUE(pollingFunction("M1").contains(k.condition)) << k.condition;
        EXPECT_TRUE(pollingFunction("M1").contains("  if ( !VAR_VALUE(M1_ENABLE_DEVICE) ) return 0;"));
    }
}

// ---- templates of the module catalogue -------------------------------------------------

TEST_F(PollTest, ACatalogueTemplateIsFilledWithTheDeviceValues)
{
    // A template of an aliased model in a folder spelled in another letter case.
    WriteTestFile(install->bin() + "Modules/Test_series/Test_series.ini",
                  "[Category]\r\nTX-1=\r\nTX-1B=tx-1\r\n[TX-1]\r\nDESCRIPTION=test\r\nAI,0,0\r\n");
    // The series file maps model TX-1B to alias tx-1 in lower case, while the template folder is
    // TX-1. The template starts with a byte order mark and mixes LF and CRLF line ends.
    WriteTestFile(install->bin() + "Modules/Test_series/TX-1/IO.hsf",
                  "\xEF\xBB\xBF  /* $DEVICE $CONNECTION $HANDLE $NETID $TIMEOUT $ScanTime */\n"
                  "  if (VAR_VALUE($ENABLE_AI) && VAR_GET( $R_ACTION )) { VAR_SET($AI0, $TYPE_AI0 * $GAIN_AI0); }\r\n"
                  "  $DO0 $AI31 $AI32 ${NETID}0\n");
    openWith(TcpConnection("TCP_1", "10.0.0.2", 502) + SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
             Device("T1", "TCP_1", "Test_series", "TX-1B", "NetID=\"7\" Timeout=\"300\" ScanTime=\"150\"",
                    Tag("AI", "T1_AI0", "AI0", "Range=\"08\" Gain=\"3\"") + ConstTag("T1_ENABLE_AI", "ENABLE_AI")
                        + ConstTag("T1_R_ACTION", "R_ACTION"))
                 + Device("S1", "SER_1", "Test_series", "TX-1", "NetID=\"8\""));
    writeFrame0();
    const QStringList tcp = pollingFunction("T1");
    // $DEVICE, $CONNECTION and $HANDLE become T1, TCP_1 and T1_handle, followed by NetID, Timeout
    // and ScanTime. For constant tags, VAR_VALUE(x) and VAR_GET( x ) shrink to the bare name.
    // Range 08 gives 0x08 and gain code 3 gives 1000. $DO0 and $AI31 become __UNDEFINED__, $AI32
    // becomes empty, and ${NETID}0 becomes 70.
    EXPECT_EQ(tcp.mid(4, 4), Lines({"  /* T1 TCP_1 T1_handle 7 300 150 */",
                                    "  if (T1_ENABLE_AI && T1_R_ACTION) { VAR_SET(T1_AI0, 0x08 * 1000); }",
                                    "  __UNDEFINED__ __UNDEFINED__  70", ""}));
    // Template lines start after the head, the brace and the two checks, and the TCP body ends
    // with return HMI_OK.
    EXPECT_EQ(tcp.mid(8), Lines({"  return HMI_OK;", "}"}));
    // On a serial line the device is reached through its connection; values of the
    // device before stay where this one sets none.
    EXPECT_EQ(pollingFunction("S1")[3], "  /* SER_1 SER_1 S1_handle 8 200 100 */");
    EXPECT_EQ(pollingFunction("S1")[4], "  if (VAR_VALUE(__UNDEFINED__) && VAR_GET( __UNDEFINED__ )) { VAR_SET(__UNDEFINED__, 0x08 * 1000); }");
}

TEST_F(PollTest, WithoutATemplateTheCodeIsGenerated)
{
    struct Case {
        const char* name;
        const char* series;
        const char* model;
        bool generated;
    };
    // Only a user-defined series falls back to generated code. A catalogue model without a
    // template, a series outside the catalogue and a name reaching out of the module folder all
    // give empty code.
    const Case cases[] = {
        {"user-defined series without series file", "User_Define(MRTUM)", "", true},
        {"catalogue model without template", "RDX_series", "RDX-NEW", false},
        {"series outside the catalogue", "Other_series", "X", false},
        {"names that leave the module folder", "../Modules/RDX_series", "RDX-DO8", false},
    };
    for (const Case& k : cases) {
        openWith(SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
                 Device("M1", "SER_1", k.series, k.model, "", Channels("DO", 1)));
        const QString code = GetCode(context(), *device(), "IO");
        if (k.generated)
            EXPECT_EQ(code, gen_io_scan_code(*device(), 4)) << k.name;
        else
            EXPECT_EQ(code, QString()) << k.name;
    }
}

TEST_F(PollTest, AGainCodeOutOfRangeStopsTheRender)
{
    openWith(SerialConnection("SER_1", "COM1", 9600, 0, 1, 0),
             Device("M1", "SER_1", "User_Define(MRTUM)", "", "", Tag("AI", "M1_AI0", "AI0", "Range=\"08\"")));
    // GainCode 6 is set after the project is opened, so only WriteFrame0C itself can reject it.
    device()->IOItems()->IO(0)->GainCode = 6;  // the render's input check refuses it first; here it is not run
    EXPECT_THROW(WriteFrame0C(outContext()), Exception);
}

// Every model of the catalogue series, with the channels and registers its
// series file lists, gets a polling function that names only its own tags.
TEST_F(PollTest, CatalogueTemplatesExpandCompletely)
{
    struct Series {
        const char* name;
        bool tcp;
    };
    int models = 0;
    // Each series file's Category lines name a model with an optional alias, whose section lists
    // "TYPE,first,last" channel ranges and "NAME=value" registers.
    for (const Series s : {Series{"NEX_series", true}, Series{"RDX_series", false}, Series{"ASX_series", false},
                           Series{"QGX_series", false}}) {
        TIniObject ini(install->bin() + "Modules/" + s.name + "/" + s.name + ".ini");
        for (const QString& line : ini.ReadSectionEx("Category")) {
            const QString model = line.section('=', 0, 0);
            const QString alias = line.section('=', 1);
            QString tags;
            // An empty alias means the model reads its own section.
            for (const QString& entry : ini.ReadSectionEx(alias.isEmpty() ? model : alias)) {
                const QStringList parts = entry.split(',');
                if (parts.size() == 3) {
                    // A line like "AI,0,0" gives one tag, D1_AI0. Analog channels get Range 08 so
                    // their type value is never empty; an empty one would leave "0x," in the body.
                    for (int i = parts[1].toInt(); i <= parts[2].toInt(); ++i)
                        tags += Tag(parts[0], QString("D1_%1%2").arg(parts[0]).arg(i), parts[0] + QString::number(i),
                                    parts[0].startsWith('A') ? "Range=\"08\"" : "");
                } else if (entry.contains('=') && !entry.startsWith("DESCRIPTION")) {
                    const QString reg = entry.section('=', 0, 0);
                    // A register with value 1 becomes a constant, any other a virtual tag.
                    // DESCRIPTION lines are skipped.
                    tags += Tag("Virtual", "D1_" + reg, reg, entry.section('=', 1) == "1" ? "Const=\"1\"" : "");
                }
            }
            openWith(s.tcp ? TcpConnection("C1", "10.0.0.9", 502) : SerialConnection("C1", "COM1", 9600, 0, 1, 0),
                     Device("D1", "C1", s.name, model, "NetID=\"1\"", tags));
            writeFrame0();
            const QString body = pollingFunction("D1").join('\n');
            EXPECT_TRUE(body.contains("BEGIN_FUNCTION_BLOCK();")) << model.toStdString();
            // A '$', __UNDEFINED__ or empty VAR_VALUE() in the body means the template names a
            // value this model's tags do not provide.
            EXPECT_FALSE(body.contains('$')) << model.toStdString();
            EXPECT_FALSE(body.contains("__UNDEFINED__")) << model.toStdString();
            EXPECT_FALSE(body.contains("VAR_VALUE()")) << model.toStdString();
            EXPECT_FALSE(body.contains("0x,")) << model.toStdString();
            ++models;
        }
    }
    // The four series files together list 19 models, so a model skipped by the loop also fails the
    // test.
    EXPECT_EQ(models, 19);
}
