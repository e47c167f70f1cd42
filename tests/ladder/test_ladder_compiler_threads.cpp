// Two programs read and then compiled at the same time on two threads, many
// times over: every compilation gives exactly the C that its program gives
// compiled alone. The programs differ in what a compilation keeps while it
// runs: the program's name, an edge contact that turns the next output coil
// into a pulse, and the pins of a function block, the same pins bound to
// other variables.
#include "test_ladder_compiler_fixture.h"

#include <latch>
#include <thread>

namespace {

constexpr int Rounds = 100;

struct TConcurrentProgram {
    QString name;
    QList<TLdxEntry> entries;
};

// A timer block of the catalogue with its preset and elapsed-time pins bound.
QStringList timer(const QString& APreset, const QString& AElapsed)
{
    return {"<Function Name=\"TON\" Category=\"Timer\" DisplayName=\"TON\" Rows=\"2\">",
            QStringLiteral("  <Pin NO=\"1\" Name=\"PT\"%1 />").arg(LdxVar(APreset)),
            QStringLiteral("  <Pin NO=\"3\" Name=\"ET\"%1 />").arg(LdxVar(AElapsed)), "</Function>"};
}

const TConcurrentProgram Programs[] = {
    {"First.ldx",
     {LdxRung(QStringList{LdxContact(2, "X1")} + timer("=500", "Counter"), {LdxCoil(0, "Y1"), LdxCoil(2, "Y2")}),
      LdxRung({LdxContact(0, "X2")}, {LdxCoil(1, "Y1")})}},
    {"Second-Program.ldx",
     {LdxComment("second"),
      LdxRung(QStringList{LdxContact(1, "X2")} + timer("Counter", "Y2"), {LdxCoil(0, "Y2"), LdxCoil(3, "Y1")}),
      LdxRung({LdxContact(3, "X1")}, LdxBlock("Parallel", {LdxCoil(0, "Y2"), LdxCoil(0, "Y1")}))}},
};

} // namespace

TEST_F(LadderCompilerTest, TwoProgramsCompileAtTheSameTimeOnTwoThreads)
{
    struct TRun {
        TLadderContext context;
        TRecordingDialogs dialogs;
        QString alone;
        QStringList differing;  // the compilations that gave other C
    };
    TRun runs[2];
    for (int k = 0; k < 2; ++k) {
        WriteTestFile(ldxPath(Programs[k].name), LdxText(Programs[k].entries));
        runs[k].alone = build(Programs[k].entries, Programs[k].name);
        runs[k].context = ladderContext();
        runs[k].context.Dialogs = &runs[k].dialogs;
    }
    ASSERT_NE(runs[0].alone, runs[1].alone);

    std::latch start(2);
    const auto compileRounds = [&](int k) {
        const TLadderContext& context = runs[k].context;
        TLadderList list;
        list.LoadFromFile(ldxPath(Programs[k].name), context.Project);
        start.arrive_and_wait();
        for (int round = 0; round < Rounds; ++round) {
            TFStrings ss;
            BuildLadder(ss, Programs[k].name, list, context);
            if (ss.Text() != runs[k].alone)
                runs[k].differing << ss.Text();
        }
    };
    std::thread first(compileRounds, 0), second(compileRounds, 1);
    first.join();
    second.join();

    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(Programs[k].name.toStdString());
        EXPECT_TRUE(runs[k].differing.isEmpty())
            << runs[k].differing.size() << " of " << Rounds << " differ, the first:\n"
            << runs[k].differing.value(0).toStdString();
        EXPECT_TRUE(runs[k].dialogs.calls.empty());
    }
}
