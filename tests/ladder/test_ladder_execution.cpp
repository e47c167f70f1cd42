// Ladder programs run two ways: compiled by the ladder compiler, built with the
// host gcc against the panel kit and scanned through the kit's ladder process,
// and walked by the reference interpreter. After every scan every tag must
// hold the same value on both sides: series and parallel nesting, all contact
// and coil kinds in both coil styles, jumps, and the catalogue's timers,
// counters, triggers, latches, comparisons and arithmetic.
#include "LadderInterpreter.h"
#include "ProgramRun.h"
#include "test_ladder_compiler_fixture.h"

#include "ladder/uFunctionBlocks.h"
#include "project/uNameRules.h"
#include "render/gen_dict.h"
#include "render/uRenderCommon.h"

#include <QStandardPaths>
#include <random>

namespace {

// The tags of every program: switches, outputs and numbers.
const QStringList Switches = {"I0", "I1", "I2", "I3", "I4", "I5"};
// Fourteen outputs, Q0 to Q13: the widest program, counters.ldx, writes up to Q13.
const QStringList Outputs = {"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8", "Q9", "Q10", "Q11", "Q12", "Q13"};
const QStringList Numbers = {"N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7"};
// The order of AllTags is the column order of everything exchanged with the driver: the s_tags
// array, the tag index in each "S" line and the values printed after each scan. With 6 switches
// and 14 outputs, I0 is index 0, Q0 index 6 and N0 index 20. All three are built from this one
// list, so reordering it moves them together.
const QStringList AllTags = Switches + Outputs + Numbers;

// Each tag becomes a virtual I/O element of the project, so the ladder files' variable names
// resolve to project tags and the dictionary declares them for the driver.
QString ExecutionProjectTags()
{
    QString xml = QStringLiteral("  <Virtual>\r\n");
    for (const QString& tag : AllTags)
        xml += QStringLiteral("      <IO Type=\"Virtual\" Name=\"%1\" />\r\n").arg(tag);
    return xml + QStringLiteral("  </Virtual>");
}

// One program and what arrives between its scans: "I0=1 N3=-5" sets tags,
// "+4" lets four more 10 ms ticks pass than the one of every scan.
struct TProgram {
    QString file;  // the ladder file's name
    // True generates the C with HMI_LD_VER 1 and runs the reference in its flag style; false uses
    // HMI_LD_VER 0.
    bool flagStyle;
    QList<TLdxEntry> entries;
    // One string per scan, in the form shown above; an empty string is a scan with no writes and
    // only the usual single tick.
    QStringList scans;
};

// The scans' tick counts and tag writes, decoded once for both sides.
struct TScanInput {
    // The value g_TimerTicksCount takes in the driver, and the tick handed to the reference's
    // scan.
    unsigned long tick;
    // Tag name and value pairs, applied in order before the scan, so a tag written twice in one
    // scan ends with the later value.
    QList<QPair<QString, int>> writes;
};

// The clock starts at 1000, and each scan adds one tick before its "+n" tokens add theirs; a jump
// stays in the count for every later scan. For {"I0=1", "+4 N3=-5", ""} the ticks are 1001, then
// 1002 + 4 = 1006 with N3 = -5 written, then 1007. Both the driver script and compare decode
// through this function, so the two sides see the same ticks.
QList<TScanInput> Decode(const QStringList& scans)
{
    QList<TScanInput> inputs;
    unsigned long tick = 1000;
    for (const QString& scan : scans) {
        TScanInput input{++tick, {}};
        for (const QString& token : scan.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A "+" token may stand anywhere among the writes, and several of them add up.
            if (token.startsWith(QLatin1Char('+')))
                input.tick = tick += token.mid(1).toULong();
            else
                input.writes.append({token.section(QLatin1Char('='), 0, 0), token.section(QLatin1Char('='), 1).toInt()});
        }
        inputs << input;
    }
    return inputs;
}

// Every combination of the switches, counting up in binary.
QStringList AllCombinations(const QStringList& switches)
{
    // Bit b of k is switch b. Six switches give 64 scans, and k = 5 gives "I0=1 I1=0 I2=1 I3=0
    // I4=0 I5=0". Every scan writes every switch, including the ones that did not change.
    QStringList scans;
    for (int k = 0; k < (1 << switches.size()); ++k) {
        QStringList writes;
        for (int bit = 0; bit < switches.size(); ++bit)
            writes << QStringLiteral("%1=%2").arg(switches[bit]).arg((k >> bit) & 1);
        scans << writes.join(QLatin1Char(' '));
    }
    return scans;
}

// A repeatable random walk: each scan every switch toggles and every number
// takes a new value with the given chance; now and then time jumps ahead.
QStringList RandomScans(unsigned seed, int count, const QStringList& switches, const QStringList& numbers = {},
                        int percent = 25)
{
    // Small values, negatives, zero and both ends of int, so the arithmetic blocks meet overflow
    // and division by zero. INT_MIN is written as -2147483647 - 1 because 2147483648 alone does
    // not fit in int.
    static const int values[] = {0, 1, 2, 5, 7, -1, -3, 100, 1000, 100000, 2147483647, -2147483647 - 1};
    // A fixed seed gives the same walk on every run, so a failing scan can be reproduced.
    std::minstd_rand random(seed);
    // Each call draws one number, so adding or reordering a call changes every later scan of the
    // walk.
    const auto chance = [&](int p) { return int(random() % 100) < p; };
    // Holds the last value written to each switch, starting at 0, so a switch's first toggle
    // writes 1. It does not follow what the program itself writes to a tag such as Q0.
    QHash<QString, int> state;
    QStringList scans;
    for (int i = 0; i < count; ++i) {
        QStringList writes;
        for (const QString& s : switches)
            if (chance(percent))
                writes << QStringLiteral("%1=%2").arg(s).arg(state[s] ^= 1);
        for (const QString& n : numbers)
            if (chance(percent))
                writes << QStringLiteral("%1=%2").arg(n).arg(values[random() % std::size(values)]);
        // One scan in five lets 1 to 6 extra ticks pass; this is drawn after the writes.
        if (chance(20))
            writes << QStringLiteral("+%1").arg(1 + random() % 6);
        scans << writes.join(QLatin1Char(' '));
    }
    return scans;
}

// Shorthands for the rungs below: series and parallel blocks of the given elements, a contact of
// kind 0 and a coil of kind 0.
QStringList Parallel(const QStringList& elements) { return LdxBlock(QStringLiteral("Parallel"), elements); }
QStringList Series(const QStringList& elements) { return LdxBlock(QStringLiteral("Series"), elements); }
QString NO(const QString& var) { return LdxContact(0, var); }
QString Out(const QString& var) { return LdxCoil(0, var); }

// The C driver: every program of the run, the tags, and a loop that reads
// "P <program>" (start that program from the initial tag values) and
// "S <tick> <count> <tag> <value> ..." (write tags, run one ladder process,
// print every tag).
QByteArray DriverSource(const QStringList& identifiers)
{
    // The position of each identifier in s_programs is the number a "P" line selects, and
    // runPrograms uses the program's index in its list for that number.
    QString prototypes, programs, tags;
    for (const QString& id : identifiers) {
        prototypes += QStringLiteral("BYTE ladder_%1(BYTE en);\n").arg(id);
        programs += QStringLiteral("  ladder_%1,\n").arg(id);
    }
    for (const QString& tag : AllTags)
        tags += QStringLiteral("  &%1,\n").arg(tag);
    // s_initial is taken before any scan. Each "P" line restores the tags to those values and also
    // sets each iScanValue to the restored value, so every program starts as the project declared
    // it, matching the fresh reference built for it. Each "S" line writes the tick, then the
    // counted index/value pairs, requests the ladder process and drains the message queue, which
    // reaches LadderProcess through the null widget procedure. The printed line ends with a space.
    return QStringLiteral(R"(#include <stdio.h>
#include <stdlib.h>
#include "velmaris.h"

volatile unsigned long g_TimerTicksCount;
%1
static BYTE (*const s_programs[])(BYTE) = {
%2};
static const PVAR s_tags[] = {
%3};
#define TAG_COUNT (sizeof(s_tags) / sizeof(s_tags[0]))
static HVAR s_initial[TAG_COUNT];
static BYTE (*s_program)(BYTE);

static long LadderProcess(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
  (void)pWidget; (void)ulMessage; (void)ulParam1; (void)ulParam2;
  s_program(1);
  passDataThruBindingOnChange();
  return 1;
}

int main(void)
{
  char line[4096];
  unsigned i;
  for (i = 0; i < TAG_COUNT; i++)
    s_initial[i] = *s_tags[i];
  RegisterNullWidgetMsgProc(LadderProcess);
  /* The run time's first scan takes the values as they are; later ones see
     every change before them as an edge, as the reference does. */
  hmi_VarScanBegin();
  hmi_VarScanEnd();
  while (fgets(line, sizeof line, stdin)) {
    char *p = line + 1;
    long n;
    if (line[0] == 'P') {
      s_program = s_programs[strtol(p, &p, 10)];
      for (i = 0; i < TAG_COUNT; i++) {
        *s_tags[i] = s_initial[i];
        s_tags[i]->iScanValue = s_tags[i]->iValue;
      }
      continue;
    }
    g_TimerTicksCount = strtoul(p, &p, 10);
    for (n = strtol(p, &p, 10); n > 0; n--) {
      long tag = strtol(p, &p, 10);
      VAR_SET(*s_tags[tag], strtol(p, &p, 10));
    }
    HMI_REQUEST_LADDER_PROCESS();
    WidgetMessageQueueProcess();
    for (i = 0; i < TAG_COUNT; i++)
      printf("%d ", VAR_VALUE(*s_tags[i]));
    printf("\n");
  }
  return 0;
}
)")
        .arg(prototypes, programs, tags)
        .toUtf8();
}

class LadderExecutionTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Every test of this class works on a project holding the tags of AllTags.
        openText(ProjectXml(ExecutionProjectTags()));
    }

    // The project folder: the ladder files, the generated C, the dictionary, the header and the
    // built driver all go here, and it is the include path of the build.
    QString projectPath(const QString& name) const { return workPath(QStringLiteral("P/") + name); }

    // A catalogue block with its named pins bound ("=50" a constant, else a
    // tag), in the ladder file's form.
    QStringList Block(const QString& category, const QString& name, const QList<QPair<QString, QString>>& bindings)
    {
        // The catalogue supplies the block's names, rows and pins; the bindings only choose what
        // each pin is bound to.
        TLadderFunctionBlock block;
        ApplyFunctionBlock(block, TestFunctionBlocks(), category, name);
        // Rows is an int, so it takes its own arg call after the three strings.
        QStringList lines{QStringLiteral("<Function Name=\"%1\" Category=\"%2\" DisplayName=\"%3\" Rows=\"%4\">")
                              .arg(block.FunctionName, block.Category, block.DisplayName)
                              .arg(block.Rows)};
        // Empty slots are skipped, and the slot number is written as NO, so the catalogue's gaps
        // between pins survive.
        for (int slot = 0; slot < block.PinList.Count(); ++slot) {
            const TLadderPin* p = block.PinList.Items(slot);
            if (!p)
                continue;
            const auto binding = std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.first == p->PinName(); });
            // Every catalogue pin must be named in the bindings, or the test fails. The pin is
            // then still written, without a variable.
            EXPECT_TRUE(binding != bindings.end()) << name.toStdString() << " pin " << p->PinName().toStdString();
            lines << QStringLiteral("  <Pin NO=\"%1\" Name=\"%2\"%3 />")
                         .arg(slot)
                         .arg(p->PinName(), binding == bindings.end() ? QString() : LdxVar(binding->second));
        }
        return lines << QStringLiteral("</Function>");
    }

    // Compiles every program into the project folder, builds them with the
    // dictionary and the driver into one host program, runs all the scans
    // through it and compares every tag after every scan with the reference.
    void runPrograms(const QList<TProgram>& programs)
    {
        // main.c is the driver and _dict.c the dictionary; each program adds its generated
        // ladder_<identifier>.c.
        QStringList identifiers, sources{QStringLiteral("main.c"), QStringLiteral("_dict.c")};
        for (const TProgram& program : programs) {
            WriteTestFile(projectPath(program.file), LdxText(program.entries));
            // Set before each generation so every program's C has its own coil style; the project
            // keeps the last program's setting afterwards.
            project().HMI_LD_VER = program.flagStyle ? 1 : 0;
            TLadderList list;
            list.LoadFromFile(projectPath(program.file), &project());
            // The C is expected beside the ladder file, under the name built below from
            // LadderIdentifier. That identifier also names the function ladder_<identifier> that
            // the driver declares and calls.
            ASSERT_NO_THROW(GenerateLadderFile(list, projectPath(program.file), TestLadderContext(dialogs)))
                << program.file.toStdString();
            identifiers << LadderIdentifier(program.file);
            sources << QStringLiteral("ladder_") + identifiers.last() + QStringLiteral(".c");
        }
        // Written once after all programs, into the same folder. The generated C and the driver
        // include velmaris.h, which includes the kit and then the dictionary.
        WriteDict(MakeRenderContext(Tdm(), nullptr));
        WriteTestFile(projectPath(QStringLiteral("velmaris.h")),
                      "#include \"velmaris_kit.h\"\n#include \"_dict.h\"\n");
        WriteTestFile(projectPath(QStringLiteral("main.c")), DriverSource(identifiers));

        const QString driver = projectPath(QStringLiteral("driver"));
        // With -Werror, any warning in the generated C fails the build, so the comparison never
        // runs on C the host compiler warned about.
        QStringList args{QStringLiteral("-std=gnu11"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
                         QStringLiteral("-I") + projectPath(QString()),
                         QStringLiteral("-I" VELMARIS_SOURCE_DIR "/kit/include")};
        for (const QString& source : sources)
            args << projectPath(source);
        args << QStringLiteral(VELMARIS_KIT_HOST_LIBRARY) << QStringLiteral("-lm") << QStringLiteral("-o") << driver
             << HostLinkFlags();
        const TProgramRun gcc = RunProgram(QStandardPaths::findExecutable(QStringLiteral("gcc")), args);
        ASSERT_EQ(gcc.ExitCode, 0) << gcc.Err.toStdString();

        // All programs run in one driver process, each after its "P" line. A first scan "I0=1 +2"
        // of program 0 becomes "S 1003 1 0 1": tick 1001 plus 2, one write, tag index 0, value 1.
        QByteArray script;
        for (int k = 0; k < programs.size(); ++k) {
            script += "P " + QByteArray::number(k) + '\n';
            for (const TScanInput& scan : Decode(programs[k].scans)) {
                script += "S " + QByteArray::number(qulonglong(scan.tick)) + ' ' + QByteArray::number(scan.writes.size());
                for (const auto& [tag, value] : scan.writes)
                    script += ' ' + QByteArray::number(AllTags.indexOf(tag)) + ' ' + QByteArray::number(value);
                script += '\n';
            }
        }
        // The script goes to the driver's standard input, and the driver's loop ends at the end of
        // that input.
        const TProgramRun run = RunProgram(driver, {}, QString(), QProcessEnvironment(), script);
        ASSERT_TRUE(run.Finished);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        // The output ends with a newline, so the split leaves an empty last element. compare takes
        // each program's lines from the front, so the loop must follow the order the script ran
        // the programs in.
        QList<QByteArray> lines = run.Out.split('\n');
        for (const TProgram& program : programs)
            compare(program, lines);
    }

    // The compiled program's tags after each scan (lines taken from the
    // front) against the reference's.
    void compare(const TProgram& program, QList<QByteArray>& lines)
    {
        // Read again from the file the compiler read, so the reference walks the same tree; a new
        // interpreter is built for each program.
        TLadderList list;
        list.LoadFromFile(projectPath(program.file), &project());
        TLadderInterpreter reference(list, AllTags, program.flagStyle);
        const QList<TScanInput> inputs = Decode(program.scans);
        const QList<QByteArray> scanLines = lines.mid(0, inputs.size());
        // std::min keeps the removal within the list when the driver printed fewer lines than
        // there are scans.
        lines.remove(0, std::min(lines.size(), inputs.size()));
        int mismatches = 0;
        // Both loops stop at five mismatches, so a diverging program does not flood the log.
        for (int i = 0; i < inputs.size() && mismatches < 5; ++i) {
            // Writes go in before the scan, in the same order as the driver's VAR_SET calls.
            for (const auto& [tag, value] : inputs[i].writes)
                reference.set(tag, value);
            reference.scan(inputs[i].tick);
            // A missing line gives no values. The trailing space of each line adds an empty
            // element past the 28 tags, which is never read.
            const QList<QByteArray> values = i < scanLines.size() ? scanLines[i].split(' ') : QList<QByteArray>();
            for (int t = 0; t < AllTags.size() && mismatches < 5; ++t) {
                // INT_MIN stands for a value the driver did not print, so a short line counts as a
                // mismatch unless the reference itself holds INT_MIN.
                const int compiled = t < values.size() ? values[t].toInt() : INT_MIN;
                if (compiled == reference.value(AllTags[t]))
                    continue;
                ++mismatches;
                ADD_FAILURE() << program.file.toStdString() << ", scan " << i << " (\"" << program.scans[i].toStdString()
                              << "\", tick " << inputs[i].tick << "): " << AllTags[t].toStdString() << " is "
                              << compiled << " in the compiled program, " << reference.value(AllTags[t])
                              << " in the reference";
            }
        }
        // The program's tree is dumped once, after its scans, so the failing scans can be read
        // against it.
        if (mismatches)
            ADD_FAILURE() << "the program " << program.file.toStdString() << ":\n" << Dump(&list).toStdString();
    }
};

TEST_F(LadderExecutionTest, CompiledProgramsScanLikeTheReference)
{
    // One rung for each coil kind from 1 to 5. The same rungs run below in both coil styles on the
    // same scans.
    const QList<TLdxEntry> coils = {
        LdxRung({NO("I0")}, {LdxCoil(2, "Q0")}),
        LdxRung({NO("I1")}, {LdxCoil(3, "Q0")}),
        LdxRung({NO("I2")}, {LdxCoil(4, "Q1")}),
        LdxRung({NO("I3")}, {LdxCoil(5, "Q2")}),
        LdxRung({NO("I4")}, {LdxCoil(2, "Q3"), LdxCoil(1, "Q4")}),
        LdxRung({LdxContact(1, "I4"), NO("I5")}, {LdxCoil(3, "Q3")}),
        LdxRung({NO("I2"), NO("I3")}, {LdxCoil(4, "Q5"), LdxCoil(5, "Q6")}),
    };
    // The screen overwrites latched tags now and then.
    const QStringList coilScans = RandomScans(3, 80, Switches + QStringList{"Q0", "Q3"});
    // Each program gets its own scans. logic.ldx runs all 64 switch combinations and the others
    // run seeded random walks. timers.ldx first sets N3, the TP preset, to 40 and changes its
    // switches with only a 12 percent chance per scan. math.ldx changes N0 and N1 often, using the
    // table's extreme values.
    const QList<TProgram> programs = {
        {"logic.ldx", true,
         {
             LdxRung({NO("I0"), LdxContact(1, "I1")}, {Out("Q0")}),
             LdxRung(Parallel(QStringList{NO("I0"), NO("I1")} + Series({NO("I2"), NO("I3")})), {Out("Q1")}),
             LdxRung(QStringList{NO("I0")} + Parallel(QStringList{NO("I1")} +
                                                      Series(QStringList{NO("I2")} + Parallel({LdxContact(1, "I3"), NO("I4")}))),
                     {Out("Q2"), LdxCoil(1, "Q3")}),
             LdxComment("constants, a contact without tag, an empty contact series"),
             LdxRung({NO("=1"), NO("I5"), LdxContact(1, "=0")}, {Out("Q4")}),
             LdxRung(Parallel({NO("=0"), NO("")}), {Out("Q5")}),
             LdxRung({}, {Out("Q6")}),
             LdxRung({NO("I4")}, Parallel({Out("Q7"), NO("I3")})),
         },
         AllCombinations(Switches)},
        {"edges.ldx", true,
         {
             LdxRung({LdxContact(2, "I0")}, {Out("Q0"), Out("Q1")}),
             LdxRung({LdxContact(3, "I1")}, {LdxCoil(1, "Q2")}),
             LdxRung({LdxContact(2, "I2")}, Parallel({Out("Q3"), Out("Q4")})),
             LdxRung({NO("I3"), LdxContact(3, "I4")}, {Out("Q5")}),
             LdxRung(Parallel({LdxContact(2, "I5"), NO("I3")}), {Out("Q6")}),
             LdxRung({LdxContact(1, "I5")}, {Out("Q7")}),
             // A pulse lasts into the next scan, where a plain output is already off.
             LdxRung({NO("Q0")}, {Out("Q8")}),
             LdxRung({NO("Q3")}, {Out("Q9")}),
         },
         RandomScans(1, 100, Switches + QStringList{"Q0", "Q5"})},
        {"coils_flag.ldx", true, coils, coilScans},
        {"coils_plain.ldx", false, coils, coilScans},
        {"jumps.ldx", true,
         {
             LdxRung({NO("I0")}, Parallel({Out("Q0"), LdxJump("SKIP")})),
             LdxRung({NO("I1")}, {Out("Q1")}),
             LdxComment("the jump's target"),
             LdxRung({NO("I2")}, {Out("Q2")}, "skip"),
             LdxRung({NO("I3")}, Parallel({Out("Q3"), LdxJump("NOWHERE")})),
             LdxRung({}, {Out("Q4")}),
             LdxRung({NO("I4")}, Parallel({LdxJump("End"), Out("Q5")})),
             LdxRung({NO("I5")}, {Out("Q6")}),
             LdxRung({NO("I1")}, {Out("Q7")}, "END"),
         },
         RandomScans(2, 80, Switches)},
        {"timers.ldx", true,
         {
             LdxRung(QStringList{NO("I0")} + Block("Timer", "TON", {{"PT", "=50"}, {"ET", "N0"}}), {Out("Q0")}),
             LdxRung(QStringList{NO("I1")} + Block("Timer", "TOF", {{"PT", "=30"}, {"Q", "Q1"}, {"ET", "N1"}}), {Out("Q8")}),
             LdxRung(QStringList{NO("I2")} + Block("Timer", "TP", {{"PT", "N3"}, {"Q", "Q2"}, {"ET", "N2"}}), {Out("Q9")}),
         },
         QStringList{"N3=40"} + RandomScans(4, 150, {"I0", "I1", "I2"}, {}, 12)},
        {"counters.ldx", true,
         {
             LdxRung(QStringList{NO("I0")} + Block("Counter", "CTU", {{"R", "I1"}, {"PV", "=3"}, {"Q", "Q0"}, {"CV", "N0"}}),
                     {Out("Q8")}),
             LdxRung(QStringList{NO("I2")} + Block("Counter", "CTD", {{"LD", "I3"}, {"PV", "=2"}, {"Q", "Q1"}, {"CV", "N1"}}),
                     {Out("Q9")}),
             LdxRung(QStringList{NO("I4")} + Block("Counter", "CTUD",
                                                   {{"CD", "I5"}, {"R", "I1"}, {"LD", "I3"}, {"PV", "=2"},
                                                    {"QU", "Q2"}, {"QD", "Q3"}, {"CV", "N2"}}),
                     {Out("Q10")}),
             LdxRung(QStringList{NO("I0")} + Block("Trigger", "R_TRIG", {}), {Out("Q4")}),
             LdxRung(QStringList{NO("I0")} + Block("Trigger", "F_TRIG", {{"Q", "Q5"}}), {Out("Q11")}),
             LdxRung(QStringList{NO("I2")} + Block("Bistable", "SR", {{"R", "I3"}, {"Q1", "Q6"}}), {Out("Q12")}),
             LdxRung(QStringList{NO("I4")} + Block("Bistable", "RS", {{"R1", "I5"}, {"Q1", "Q7"}}), {Out("Q13")}),
         },
         RandomScans(5, 120, Switches)},
        {"math.ldx", true,
         {
             LdxRung(QStringList{NO("I0")} + Block("Math", "ADD", {{"IN1", "N0"}, {"IN2", "N1"}, {"OUT", "N2"}}), {Out("Q0")}),
             LdxRung(QStringList{NO("I1")} + Block("Math", "SUB", {{"IN1", "N0"}, {"IN2", "=7"}, {"OUT", "N3"}}), {Out("Q1")}),
             LdxRung(QStringList{NO("I2")} + Block("Math", "MUL", {{"IN1", "N0"}, {"IN2", "N1"}, {"OUT", "N4"}}), {Out("Q2")}),
             LdxRung(QStringList{NO("I3")} + Block("Math", "DIV", {{"IN1", "N0"}, {"IN2", "N1"}, {"OUT", "N5"}}), {Out("Q3")}),
             LdxRung(Block("Compare", "GT", {{"IN1", "N0"}, {"IN2", "N1"}}), {Out("Q4")}),
             LdxRung(Parallel(Block("Compare", "EQ", {{"IN1", "N0"}, {"IN2", "=5"}}) +
                              Block("Compare", "LE", {{"IN1", "N2"}, {"IN2", "N1"}})),
                     {Out("Q5")}),
             LdxRung(QStringList{NO("I4")} + Block("Math", "MOVE", {{"IN", "N1"}, {"OUT", "N6"}}) +
                         Block("Math", "LIMIT", {{"MN", "=-10"}, {"IN", "N0"}, {"MX", "=100"}, {"OUT", "N7"}}),
                     {Out("Q6")}),
         },
         RandomScans(6, 120, {"I0", "I1", "I2", "I3", "I4"}, {"N0", "N1"}, 40)},
    };
    // All eight programs are built into one driver and compared in this one call.
    runPrograms(programs);
    // A warning from the compiler fails the test even when every scan agrees.
    for (const QString& warning : dialogs.texts("warning"))
        ADD_FAILURE() << "the compiler said: " << warning.toStdString();
}

// A contact on a tag that holds a number other than 0 and 1 conducts like any
// other non-zero value.
TEST_F(LadderExecutionTest, AContactConductsForEveryNonZeroValue)
{
    // N0 takes 256, whose low byte is 0, and -1, whose bits are all set, besides 1, 2, 3 and 0.
    // The constant 2 of the third rung must conduct as well.
    runPrograms({{"values.ldx", true,
                  {LdxRung({NO("N0")}, {Out("Q0")}), LdxRung(Parallel({NO("N0"), NO("=0")}), {Out("Q1")}),
                   LdxRung({NO("=2")}, {Out("Q2")})},
                  {"N0=1", "N0=2", "N0=256", "N0=-1", "N0=3", "N0=0"}}});
}

} // namespace
