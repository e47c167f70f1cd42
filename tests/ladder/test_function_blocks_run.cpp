// Every block of the installed catalogue, compiled into a ladder program with
// the kit's headers (-Wall -Werror, host and panel, pins bound to tags and
// input pins bound to constants) and run on the host with the kit's tag run
// time: each computes what its name says, scan by scan.
#include "test_ladder_compiler_toolchain.h"

#include "ladder/uFunctionBlocks.h"

#include <map>

namespace {

// A block's scenario: one step a scan. A step sets input tags ("PT=100"),
// moves the 10 ms tick on ("+50" ms), runs one scan and reads outputs (after
// "->"). EN is the power flow into the block (a contact), FLOW the power flow
// out of it (a coil); the other names are the block's pins.
struct TScenario {
    // The block's FunctionName as the catalogue lists it; it is also the prefix of every tag the
    // scenario sets or reads, so "TON" steps touch TON_EN, TON_PT and so on.
    const char* block;
    // Each step yields exactly one scan() call and one printed line, so step N of a block prints
    // with the prefix "<block> N:".
    std::vector<const char*> steps;
};

// The test fails for a scenario whose block is not in the catalogue and for a catalogue block
// without a scenario. Example from TON: PT=100 and EN=1, then +50, +40 and +10 ms give ET 50, 90
// and 100, and FLOW turns 1 only at ET=100.
const TScenario Scenarios[] = {
    {"TON",
     {"EN=0 PT=100 -> FLOW=0 ET=0", "EN=1 -> FLOW=0 ET=0", "+50 -> FLOW=0 ET=50", "+40 -> FLOW=0 ET=90",
      "+10 -> FLOW=1 ET=100", "+500 -> FLOW=1 ET=100", "EN=0 -> FLOW=0 ET=0", "EN=1 +30 -> FLOW=0 ET=0",
      "PT=0 -> FLOW=1 ET=0"}},
    {"TOF",
     {"EN=0 PT=100 -> FLOW=0 Q=0 ET=0", "EN=1 -> FLOW=1 Q=1 ET=0", "EN=0 +20 -> FLOW=0 Q=1 ET=0", "+60 -> Q=1 ET=60",
      "EN=1 -> FLOW=1 Q=1 ET=0", "EN=0 -> Q=1 ET=0", "+100 -> FLOW=0 Q=0 ET=100", "+100 -> Q=0 ET=100"}},
    {"TP",
     {"EN=0 PT=100 -> Q=0 ET=0", "EN=1 -> FLOW=1 Q=1 ET=0", "+60 -> Q=1 ET=60", "EN=0 -> FLOW=0 Q=1 ET=60",
      "EN=1 +20 -> Q=1 ET=80", "+20 -> FLOW=1 Q=0 ET=100", "+100 -> Q=0 ET=100", "EN=0 -> Q=0 ET=0",
      "EN=1 -> Q=1 ET=0"}},
    {"CTU",
     {"EN=0 R=0 PV=3 -> FLOW=0 Q=0 CV=0", "EN=1 -> FLOW=1 Q=0 CV=1", "-> Q=0 CV=1", "EN=0 -> Q=0 CV=1",
      "EN=1 -> Q=0 CV=2", "EN=0 -> Q=0 CV=2", "EN=1 -> Q=1 CV=3", "EN=0 -> FLOW=0 Q=1 CV=3", "R=1 EN=1 -> Q=0 CV=0",
      "R=0 EN=0 -> Q=0 CV=0"}},
    {"CTD",
     {"EN=0 LD=1 PV=2 -> Q=0 CV=2", "LD=0 EN=1 -> FLOW=1 Q=0 CV=1", "EN=0 -> Q=0 CV=1", "EN=1 -> Q=1 CV=0",
      "EN=0 -> FLOW=0 Q=1 CV=0", "EN=1 -> Q=1 CV=-1"}},
    {"CTUD",
     {"EN=0 CD=0 R=0 LD=0 PV=2 -> QU=0 QD=1 CV=0", "EN=1 -> FLOW=1 QU=0 QD=0 CV=1", "EN=0 -> QU=0 QD=0 CV=1",
      "EN=1 -> QU=1 QD=0 CV=2", "CD=1 -> QU=0 QD=0 CV=1", "CD=0 EN=0 -> QU=0 QD=0 CV=1",
      "CD=1 EN=1 -> QU=0 QD=0 CV=1", "LD=1 -> QU=1 QD=0 CV=2", "LD=0 R=1 -> QU=0 QD=1 CV=0"}},
    {"R_TRIG", {"EN=0 -> FLOW=0", "EN=1 -> FLOW=1", "-> FLOW=0", "EN=0 -> FLOW=0", "EN=1 -> FLOW=1"}},
    {"F_TRIG", {"EN=1 -> FLOW=1 Q=0", "-> Q=0", "EN=0 -> FLOW=0 Q=1", "-> Q=0"}},
    {"SR", {"EN=1 R=0 -> FLOW=1 Q1=1", "EN=0 -> FLOW=0 Q1=1", "R=1 -> Q1=0", "EN=1 -> Q1=1", "EN=0 -> Q1=0"}},
    {"RS", {"EN=1 R1=0 -> Q1=1", "EN=0 -> Q1=1", "EN=1 R1=1 -> FLOW=1 Q1=0", "R1=0 EN=0 -> Q1=0"}},
    {"GT", {"EN=1 IN1=1 IN2=2 -> FLOW=0", "IN1=2 -> FLOW=0", "IN1=3 -> FLOW=1", "EN=0 -> FLOW=0"}},
    {"GE", {"EN=1 IN1=1 IN2=2 -> FLOW=0", "IN1=2 -> FLOW=1", "IN1=3 -> FLOW=1", "EN=0 -> FLOW=0"}},
    {"EQ", {"EN=1 IN1=1 IN2=2 -> FLOW=0", "IN1=2 -> FLOW=1", "IN1=3 -> FLOW=0", "EN=0 IN1=2 -> FLOW=0"}},
    {"NE", {"EN=1 IN1=1 IN2=2 -> FLOW=1", "IN1=2 -> FLOW=0", "IN1=3 -> FLOW=1", "EN=0 -> FLOW=0"}},
    {"LE", {"EN=1 IN1=1 IN2=2 -> FLOW=1", "IN1=2 -> FLOW=1", "IN1=3 -> FLOW=0", "EN=0 IN1=1 -> FLOW=0"}},
    {"LT", {"EN=1 IN1=1 IN2=2 -> FLOW=1", "IN1=2 -> FLOW=0", "IN1=3 -> FLOW=0", "EN=0 IN1=1 -> FLOW=0"}},
    {"MOVE",
     {"EN=0 IN=7 -> FLOW=0 OUT=0", "EN=1 -> FLOW=1 OUT=7", "IN=-3 -> FLOW=1 OUT=-3", "EN=0 IN=9 -> FLOW=0 OUT=-3"}},
    {"ADD",
     {"EN=1 IN1=5 IN2=-7 -> FLOW=1 OUT=-2", "IN1=2147483647 IN2=1 -> FLOW=1 OUT=-2147483648",
      "EN=0 IN1=1 -> FLOW=0 OUT=-2147483648"}},
    {"SUB", {"EN=1 IN1=5 IN2=7 -> FLOW=1 OUT=-2", "IN1=-2147483648 IN2=1 -> FLOW=1 OUT=2147483647"}},
    {"MUL", {"EN=1 IN1=-6 IN2=7 -> FLOW=1 OUT=-42", "IN1=65536 IN2=65536 -> FLOW=1 OUT=0"}},
    {"DIV",
     {"EN=1 IN1=7 IN2=2 -> FLOW=1 OUT=3", "IN1=-7 -> FLOW=1 OUT=-3", "IN2=0 -> FLOW=0 OUT=-3",
      "IN1=-2147483648 IN2=-1 -> FLOW=1 OUT=-2147483648"}},
    {"LIMIT",
     {"EN=1 MN=0 MX=100 IN=150 -> FLOW=1 OUT=100", "IN=-5 -> FLOW=1 OUT=0", "IN=42 -> FLOW=1 OUT=42",
      "EN=0 IN=7 -> FLOW=0 OUT=42"}},
};

// The catalogue's blocks by FunctionName, with their category.
std::map<QString, QString> catalogueBlocks()
{
    // Keyed by FunctionName, so the rungs and tags below come out in name order; a name found in
    // two categories keeps the later category.
    std::map<QString, QString> blocks;
    TFunctionBlockCatalogue catalogue(TestFunctionBlocks());
    for (int c = 0; c < catalogue.Categories().size(); ++c) {
        catalogue.setCategoryIndex(c);
        for (const TFunctionBlockRow& row : catalogue.Rows())
            blocks[row.FunctionName] = catalogue.Category();
    }
    return blocks;
}

// The C statements of a scenario in the test's main, and the lines it prints.
void scenarioCode(const TScenario& s, QString& code, QStringList& expected)
{
    // Counts the steps of this scenario from 1, for the printed prefix.
    int step = 0;
    for (const char* text : s.steps) {
        // Every step must contain "->", since halves[1] is read below; steps with nothing to read
        // still need it.
        const QStringList halves = QString::fromLatin1(text).split(QStringLiteral("->"));
        for (const QString& token : halves[0].split(' ', Qt::SkipEmptyParts)) {
            // "+50" becomes g_TimerTicksCount += 5 because one tick is 10 ms; integer division
            // drops any remainder below 10 ms. Any other token, such as "PT=100", becomes
            // VAR_SET(TON_PT, 100).
            if (token.startsWith('+'))
                code += QStringLiteral("  g_TimerTicksCount += %1;\n").arg(token.mid(1).toInt() / 10);
            else
                code += QStringLiteral("  VAR_SET(%1_%2, %3);\n").arg(s.block, token.section('=', 0, 0), token.section('=', 1));
        }
        // For "-> FLOW=0 ET=50" this gives the format "FLOW=%d ET=%d" and the arguments
        // VAR_VALUE(TON_FLOW), VAR_VALUE(TON_ET).
        const QStringList reads = halves[1].split(' ', Qt::SkipEmptyParts);
        const QString prefix = QStringLiteral("%1 %2:").arg(s.block).arg(++step);
        QStringList formats, values;
        for (const QString& read : reads) {
            formats << read.section('=', 0, 0) + QStringLiteral("=%d");
            values << QStringLiteral("VAR_VALUE(%1_%2)").arg(s.block, read.section('=', 0, 0));
        }
        // The printf and the expected line come from the same tokens, so the host output matches
        // line for line, e.g. "TON 3: FLOW=0 ET=50".
        code += QStringLiteral("  scan();\n  printf(\"%1 %2\\n\", %3);\n").arg(prefix, formats.join(' '), values.join(", "));
        expected << prefix + QLatin1Char(' ') + reads.join(' ');
    }
}

// Builds two ladder files from the whole catalogue, one with every pin on a tag and one with input
// pins on constants, both compiled into the same program.
class CatalogueRunTest : public LadderToolchainTest {
protected:
    // A program with one rung a block: a contact on <block>_EN<suffix>, the
    // block with every pin on <block>_<pin><suffix> (input pins on the
    // constant 5 when constantInputs), a coil on <block>_FLOW<suffix>.
    void writeProgram(const QString& file, const QString& suffix, bool constantInputs)
    {
        TLadderList list;
        for (const auto& [name, category] : catalogueBlocks()) {
            // The new rung starts with one contact in its contact series and one coil in its coil
            // series; both are rebound to this block's tags below.
            TLadderRung* rung = list.NewRung(LadderClass<TLadderContact>, -1);
            TLadderNode* contact = rung->ContactSeries()->Items(0);
            contact->LadderVar = TLadderVar::CreateRef(tag(name + "_EN" + suffix));
            rung->CoilSeries()->Items(0)->LadderVar = TLadderVar::CreateRef(tag(name + "_FLOW" + suffix));
            auto block = std::make_unique<TLadderFunctionBlock>();
            ApplyFunctionBlock(*block, TestFunctionBlocks(), category, name);
            // Empty slots are skipped. Slots below Rows are the input pins, and only these take
            // the constant 5, so outputs always keep a tag to write to.
            for (int slot = 0; slot < block->PinList.Count(); ++slot)
                if (TLadderPin* pin = block->PinList.Items(slot))
                    pin->FPinVar = constantInputs && slot < block->Rows
                                       ? TLadderVar::CreateConst(5)
                                       : TLadderVar::CreateRef(tag(name + "_" + pin->PinName() + suffix));
            // Inserting the block after the contact in series makes the contact's state the
            // block's EN and the block's result the coil's power flow.
            ASSERT_TRUE(contact->Insert(std::move(block), ctSerial, itAfter));
        }
        // Saved into the project folder, where GenerateLadderSources reads it.
        list.SaveToFile(ldxPath(file));
    }

    // Virtual tags for every block's power flows and pins, with each suffix.
    static QString blockTags()
    {
        // Tags for both programs: names without a suffix for Blocks.ldx and with "_K" for
        // Constants.ldx.
        QString tags = QStringLiteral("  <Virtual>\r\n");
        for (const auto& [name, category] : catalogueBlocks()) {
            TLadderFunctionBlock block;
            ApplyFunctionBlock(block, TestFunctionBlocks(), category, name);
            // EN and FLOW are the contact and coil tags, not block pins, so they are added for
            // every block.
            QStringList names{"EN", "FLOW"};
            for (int slot = 0; slot < block.PinList.Count(); ++slot)
                if (const TLadderPin* pin = block.PinList.Items(slot))
                    names << pin->PinName();
            for (const char* suffix : {"", "_K"})
                for (const QString& n : names)
                    tags += QStringLiteral("    <IO Type=\"Virtual\" Name=\"%1_%2%3\" />\r\n").arg(name, n, suffix);
        }
        return tags + QStringLiteral("  </Virtual>");
    }
};

} // namespace

TEST_F(CatalogueRunTest, EveryBlockCompilesAndComputesWhatItsNameSays)
{
    // Starts with every catalogue block; each scenario erases its own. An erase count of 0 means
    // the name is not in the catalogue, or its scenario appears twice.
    std::map<QString, QString> untested = catalogueBlocks();
    QString code;
    QStringList expected;
    for (const TScenario& s : Scenarios) {
        EXPECT_EQ(untested.erase(s.block), 1u) << s.block << " is not in the catalogue";
        scenarioCode(s, code, expected);
    }
    for (const auto& [name, category] : untested)
        ADD_FAILURE() << (category + "/" + name).toStdString() << " has no scenario";

    // The tags must exist before writeProgram, since tag() looks them up in the open project.
    openProject(blockTags(), {"Blocks.ldx", "Constants.ldx"});
    writeProgram("Blocks.ldx", "", false);
    writeProgram("Constants.ldx", "_K", true);
    // A block that is not configured is disabled with a warning and just passes the power flow, so
    // an empty warning list shows that every block was compiled for real.
    GenerateLadderSources(ladderContext());
    writeHeaders();
    EXPECT_TRUE(dialogs.texts("warning").isEmpty()) << dialogs.texts("warning").join('\n').toStdString();

    // main defines the tick counter the generated timers read, and scan() brackets ladder_main
    // between hmi_VarScanBegin and hmi_VarScanEnd, so edges and pulses last exactly one scan, as
    // in the panel.
    const QByteArray main = "#include \"velmaris.h\"\n#include <stdio.h>\n\nvolatile unsigned long g_TimerTicksCount;\n"
                            "BYTE ladder_main(BYTE en);\n\nstatic void scan(void)\n{\n  hmi_VarScanBegin();\n"
                            "  ladder_main(1);\n  hmi_VarScanEnd();\n}\n\nint main(void)\n{\n" +
                            code.toUtf8() + "  return 0;\n}\n";
    // Only the tags without a suffix are printed; the constants program has to build and run, but
    // its values are not compared.
    EXPECT_EQ(runOnHost(main), expected);
    // The panel build is only compiled, never run. It is skipped without a cross compiler, after
    // the host result has already been checked.
    if (!compileForPanel())
        GTEST_SKIP() << NoCrossCompiler;
}
