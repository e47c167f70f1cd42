// Function blocks: reading a block description from the catalogue, the data
// of the selection dialog, the block's C function with its pins filled in
// (tags through the macro table, constants, handles and defined constants in
// place of the whole read call), blocks that are disabled with a message, and
// the consistency of the installed catalogue.
#include "test_ladder_compiler_fixture.h"

#include "ladder/uFunctionBlocks.h"
#include "project/uIniObject.h"
#include "project/ULang.h"

namespace {

// A category "Test" of the test installation's catalogue.
const char* const TestIni = R"([Function Block]
CALC
TIMER

[CALC]
FunctionName=CALC
DisplayName=Calc
Caption=test block
Rows=2
Pin0=IN
Pin1=K     // a number
Pin2=OUT
Pin3=H
VarCount=6

[TIMER]
FunctionName=TIMER
DisplayName=My Timer
Rows=2
Type=ScanIO
Pin0=EN_IN
Pin1=  // nothing
Pin2=Q // output
Pin3=ET
VarCount=5

[HUGE]
FunctionName=HUGE
Rows=100000

[NOFILE]
FunctionName=NOFILE
VarCount=2
)";

const char* const CalcTemplate = "  x = VAR_VALUE($IN) + VAR_VALUE( $IN) + VAR_VALUE($IN ) + VAR_VALUE( $IN ) + $IN;\n"
                                 "  y = VAR_GET($K) + VAR_GET( $K ) + $K + VAR_VALUE($K);\n"
                                 "  VAR_WRITE_DEVICE($OUT, VAR_VALUE($OUT));\n"
                                 "  return en && $H;\n";

// A function element of category Test with pins IN, K, OUT, H bound to the
// given variables (LdxVar: "" none, "=7" constant, "&h" handle, else a tag).
QStringList calcBlock(const QString& name, const QStringList& vars)
{
    const QStringList pins = {"IN", "K", "OUT", "H"};
    QStringList lines{QStringLiteral("<Function Name=\"%1\" Category=\"Test\" DisplayName=\"Calc\" Rows=\"2\">").arg(name)};
    for (int slot = 0; slot < 4; ++slot)
        lines << QStringLiteral("  <Pin NO=\"%1\" Name=\"%2\"%3 />").arg(slot).arg(pins[slot], LdxVar(vars[slot]));
    return lines << QStringLiteral("</Function>");
}

const QString DisabledMessage = "Function Block [%1] is missed or not well configured.\rSo, it is disabbled by Velmaris "
                                "currently.\r\rPlease select and configure it again.";

class FunctionBlockTest : public LadderCompilerTest {
protected:
    void SetUp() override
    {
        LadderCompilerTest::SetUp();
        WriteTestFile(install->bin() + "FunctionBlock/Test/Test.ini", TestIni);
        WriteTestFile(install->bin() + "FunctionBlock/Test/CALC/FB.hsf", CalcTemplate);
    }

    QStringList blockFunction(const QStringList& block)
    {
        const QStringList lines = buildLines({LdxRung(block, {LdxCoil(0, "Y1")})});
        const qsizetype at = lines.indexOf("static BYTE r0_s1_f0(BYTE en)");
        return at < 1 ? lines : lines.mid(at - 1, lines.indexOf("}", at) - at + 3);
    }
};

} // namespace

TEST_F(FunctionBlockTest, ReadIniTakesTheDescriptionAndDropsThePins)
{
    TLadderFunctionBlock block;
    block.PinList.Put(0, std::make_unique<TLadderPin>("OLD", TLadderVar::CreateConst(1)));
    ApplyFunctionBlock(block, TestFunctionBlocks(), "Test", "TIMER");
    EXPECT_EQ(Dump(&block), "Function[TIMER/Test/My Timer 3x2 ScanIO]{0:EN_IN- 2:Q- 3:ET-}");

    // Rows beyond what a ladder file may hold would make a file that does not load again.
    ApplyFunctionBlock(block, TestFunctionBlocks(), "Test", "HUGE");
    EXPECT_EQ(block.Rows, TLadderFunctionBlock::MaxRows);
    ApplyFunctionBlock(block, TestFunctionBlocks(), "Gone", "TON");
    EXPECT_EQ(Dump(&block), "Function[/Gone/ 3x1]{}");
}

TEST_F(FunctionBlockTest, SelectionDialogData)
{
    QString categories = QString::fromUtf8(ReadTestFile(install->bin() + "FunctionBlock/Category.ini"));
    WriteTestFile(install->bin() + "FunctionBlock/Category.ini", (categories + "Empty\n").toUtf8());
    TFunctionBlockCatalogue catalogue(TestFunctionBlocks());
    EXPECT_EQ(catalogue.Category(), "Timer");
    EXPECT_EQ(catalogue.FunctionName(), "TON");
    EXPECT_TRUE(catalogue.CanAccept());

    catalogue.setCategoryIndex(int(catalogue.Categories().indexOf("Counter")));
    QStringList rows;
    for (const TFunctionBlockRow& row : catalogue.Rows())
        rows << row.FunctionName + "|" + row.DisplayName;
    EXPECT_EQ(rows, (QStringList{"CTU|CTU", "CTD|CTD", "CTUD|CTUD"}));
    catalogue.setRowIndex(2);
    EXPECT_EQ(catalogue.FunctionName(), "CTUD");
    EXPECT_TRUE(catalogue.Rows()[0].Caption.startsWith("Up counter"));

    // A category without blocks still answers OK, with no block.
    catalogue.setCategoryIndex(int(catalogue.Categories().indexOf("Empty")));
    EXPECT_TRUE(catalogue.Rows().isEmpty());
    EXPECT_EQ(catalogue.FunctionName(), "");
    EXPECT_TRUE(catalogue.CanAccept());
    catalogue.setCategoryIndex(-1);
    EXPECT_FALSE(catalogue.CanAccept());
    EXPECT_EQ(catalogue.Category(), "");
}

TEST_F(FunctionBlockTest, PinsFillTheTemplate)
{
    struct Case {
        QStringList vars;
        QStringList body;
    };
    const Case cases[] = {
        // Tags reach the template's calls through the macro table alone.
        {{"X1", "X2", "Y1", "Y2"},
         {"  x = VAR_VALUE(X1) + VAR_VALUE( X1) + VAR_VALUE(X1 ) + VAR_VALUE( X1 ) + X1;",
          "  y = VAR_GET(X2) + VAR_GET( X2 ) + X2 + VAR_VALUE(X2);", "  VAR_WRITE_DEVICE(Y1, VAR_VALUE(Y1));",
          "  return en && Y2;"}},
        // A constant, a tag defined as a number and a handle replace the whole read call.
        {{"=7", "Counter", "Y1", "&RS485conn"},
         {"  x = (7) + (7) + (7) + (7) + (7);", "  y = (Counter) + (Counter) + Counter + (Counter);",
          "  VAR_WRITE_DEVICE(Y1, VAR_VALUE(Y1));", "  return en && RS485conn;"}},
        // A tag of type Const is a constant.
        {{"Limit", "X2", "Y1", "Y2"},
         {"  x = (950) + (950) + (950) + (950) + (950);", "  y = VAR_GET(X2) + VAR_GET( X2 ) + X2 + VAR_VALUE(X2);",
          "  VAR_WRITE_DEVICE(Y1, VAR_VALUE(Y1));", "  return en && Y2;"}},
        {{"=-12", "=0", "Y1", "Y2"},
         {"  x = (-12) + (-12) + (-12) + (-12) + (-12);", "  y = (0) + (0) + (0) + (0);",
          "  VAR_WRITE_DEVICE(Y1, VAR_VALUE(Y1));", "  return en && Y2;"}},
    };
    tag("Counter")->ConstDefine = 1;  // the dictionary defines it as a number
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vars.join(' ').toStdString());
        // The template's line breaks stay inside one entry: its last one leaves an empty line.
        const QStringList expected = QStringList{"//@CALC", "static BYTE r0_s1_f0(BYTE en)", "{"} + c.body;
        EXPECT_EQ(blockFunction(calcBlock("CALC", c.vars)), expected + QStringList({"", "}", ""}));
    }
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}

// A file whose block has fewer rows than its pins: the pin list grows, and
// every pin reaches the template as if the block had its rows.
TEST_F(FunctionBlockTest, PinsPastTheSlotsOfTheFileReachTheTemplate)
{
    const QStringList full = calcBlock("CALC", {"X1", "=7", "Y1", "Y2"});
    QStringList oneRow = full;
    oneRow[0].replace("Rows=\"2\"", "Rows=\"1\"");
    const QStringList expected = blockFunction(full);
    ASSERT_TRUE(expected.contains("  return en && Y2;"));
    EXPECT_EQ(blockFunction(oneRow), expected);
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}

TEST_F(FunctionBlockTest, BlockIsCalledInSeriesAndInParallel)
{
    const QStringList block = calcBlock("CALC", {"X1", "X2", "Y1", "Y2"});
    const QStringList lines = buildLines({LdxRung(LdxBlock("Parallel", QStringList{LdxContact(0, "X1")} + block), {LdxCoil(0, "Y1")}),
                                          LdxRung(QStringList{LdxContact(0, "X1")} + block, {LdxCoil(0, "Y1")})});
    EXPECT_TRUE(lines.contains("  result |= r0_s1_p0_f1(en);"));
    EXPECT_TRUE(lines.contains("  en &= r1_s1_f1(en);"));
}

TEST_F(FunctionBlockTest, BlocksThatAreNotConfiguredAreDisabledWithAMessage)
{
    struct Case {
        QStringList block;
        QStringList warnings;
    };
    const QStringList bound = {"X1", "X2", "Y1", "Y2"};
    const QString noFile = install->bin() + "FunctionBlock/Test/NOFILE/FB.hsf";
    const Case cases[] = {
        {calcBlock("CALC", {"X1", "", "Y1", "Y2"}), {DisabledMessage.arg("CALC")}},
        {calcBlock("NOPE", bound), {DisabledMessage.arg("NOPE")}},
        {QStringList{"<Function Name=\"CALC\" Category=\"../Test\" DisplayName=\"Calc\" Rows=\"1\">", "</Function>"},
         {DisabledMessage.arg("CALC")}},
        // A missing template is reported and the block passes the power flow.
        {QStringList{"<Function Name=\"NOFILE\" Category=\"Test\" DisplayName=\"N\" Rows=\"1\">", "</Function>"},
         {LangStr("Misc.MsgFBNotFound") + noFile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warnings.join(' ').toStdString());
        dialogs.calls.clear();
        const QStringList f = blockFunction(c.block);
        EXPECT_EQ(f.mid(1), (QStringList{"static BYTE r0_s1_f0(BYTE en)", "{", "return 1;", "}", ""}));
        EXPECT_EQ(dialogs.texts("warning"), c.warnings);
    }
}

// Every installed block: its section names itself, its template exists, it
// counts its pins plus the two power-flow rows, and those two rows (the first
// input and the first output) carry no pin.
TEST_F(FunctionBlockTest, InstalledCatalogueIsConsistent)
{
    TFunctionBlockCatalogue catalogue(TestFunctionBlocks());
    int blocks = 0;
    for (int c = 0; c < catalogue.Categories().size(); ++c) {
        catalogue.setCategoryIndex(c);
        const QString category = catalogue.Category();
        for (const TFunctionBlockRow& row : catalogue.Rows()) {
            SCOPED_TRACE((category + "/" + row.FunctionName).toStdString());
            TLadderFunctionBlock block;
            ApplyFunctionBlock(block, TestFunctionBlocks(), category, row.FunctionName);
            EXPECT_EQ(block.FunctionName, row.FunctionName);
            EXPECT_FALSE(row.Caption.isEmpty());
            int pins = 0;
            for (int slot = 0; slot < block.PinList.Count(); ++slot)
                pins += block.PinList.Items(slot) ? 1 : 0;
            const TFunctionBlockFolder folder = TestFunctionBlocks();
            EXPECT_EQ(folder.CreateFBINI(category)->ReadInteger(row.FunctionName, "VarCount", 0), pins + 2);
            EXPECT_EQ(block.InputPin(0), nullptr);
            EXPECT_EQ(block.OutputPin(0), nullptr);
            EXPECT_TRUE(folder.LoadFunction(category, row.FunctionName, "FB").value_or("").contains("return"));
            ++blocks;
        }
    }
    EXPECT_GE(blocks, 20);
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}
