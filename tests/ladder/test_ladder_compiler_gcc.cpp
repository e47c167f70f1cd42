// A project's generated ladder sources compile without warnings for the panel
// and for the host in both coil styles, and link with the kit's tag run time.
#include "test_ladder_compiler_toolchain.h"

namespace {

// Every element the compiler writes: comments, labels and jumps (one to no
// rung), edge contacts before parallel coils, every coil kind, constants,
// nested blocks, an output without a variable, an empty contact series and a
// catalogue block with a constant and a defined constant on its pins.
const QList<TLdxEntry> MainProgram = {
    LdxComment("pump &amp; lamp"),
    LdxRung({LdxContact(0, "X1")}, {LdxCoil(0, "Y1")}, "Start"),
    LdxRung({LdxContact(2, "X1")}, LdxBlock("Parallel", {LdxCoil(0, "Y1"), LdxCoil(1, "Y2"), LdxJump("END")})),
    LdxRung({LdxContact(3, "X2")}, LdxBlock("Parallel", {LdxCoil(2, "Y1"), LdxCoil(3, "Y2"), LdxJump("none")})),
    LdxRung(LdxBlock("Parallel", LdxBlock("Series", {LdxContact(0, "X1"), LdxContact(1, "=0")}) +
                                     QStringList{LdxContact(0, "Counter")}),
            LdxBlock("Parallel", {LdxCoil(4, "Y1"), LdxCoil(5, "RS485"), LdxContact(0, "x1")})),
    LdxRung({}, {LdxCoil(0, "")}, "End"),
    LdxRung({LdxContact(0, "X1"), "<Function Name=\"TON\" Category=\"Timer\" DisplayName=\"TON\" Rows=\"2\">",
             "  <Pin NO=\"1\" Name=\"PT\" VarType=\"Const\" Default=\"500\" />",
             "  <Pin NO=\"3\" Name=\"ET\" VarType=\"DI\" VarName=\"x1\" />", "</Function>",
             "<Function Name=\"ADD\" Category=\"Math\" DisplayName=\"ADD\" Rows=\"3\">",
             "  <Pin NO=\"1\" Name=\"IN1\" VarType=\"DI\" VarName=\"Limit\" />",
             "  <Pin NO=\"2\" Name=\"IN2\" VarType=\"Const\" Default=\"-1\" />",
             "  <Pin NO=\"4\" Name=\"OUT\" VarType=\"DI\" VarName=\"Counter\" />", "</Function>"},
            {LdxCoil(0, "Y2")}),
};

const char* const ScanOnce = R"(#include "velmaris.h"
#include <stdio.h>

volatile unsigned long g_TimerTicksCount;
BYTE ladder_main(BYTE en);

int main(void)
{
  VAR_SET(X1, 1);
  hmi_VarScanBegin();
  ladder_main(1);
  hmi_VarScanEnd();
  printf("Y1=%d Counter=%d\n", VAR_VALUE(Y1), VAR_VALUE(Counter));
  return 0;
}
)";

} // namespace

TEST_F(LadderToolchainTest, GeneratedProgramsCompileForPanelAndHostInBothCoilStyles)
{
    bool panelChecked = true;
    for (const int ladderVersion : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "HMI_LD_VER " << ladderVersion);
        openProject(LadderProjectTags(), {"Main.ldx", "Second-Program.ldx", "Missing.ldx"});
        project().HMI_LD_VER = ladderVersion;
        WriteTestFile(ldxPath(), LdxText(MainProgram));
        WriteTestFile(ldxPath("Second-Program.ldx"), LdxText({LdxRung({LdxContact(1, "X2")}, {LdxCoil(1, "Y2")})}));
        GenerateLadderSources(ladderContext());
        writeHeaders();
        EXPECT_TRUE(dialogs.texts("warning").isEmpty()) << dialogs.texts("warning").join('\n').toStdString();

        // Rung 1 writes Y1 from X1; the ADD block adds 950 and -1 (the TON,
        // just started, holds back its power flow).
        EXPECT_EQ(runOnHost(ScanOnce), QStringList{"Y1=1 Counter=0"});
        panelChecked = compileForPanel();
    }
    if (!panelChecked)
        GTEST_SKIP() << NoCrossCompiler;
}
