// Compiles a ladder program of 10,000 rungs to C (BuildLadder and the file
// write, as GenerateLadderFile does) and reports the time as a ratio against
// writing the same bytes with a plain write.
#include "ladder/uFunctionBlocks.h"
#include "ladder/uLadderBuilder.h"
#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "ladder/uLadderNode.h"
#include "ladder/uLadderVar.h"
#include "project/uFStrings.h"
#include "project/uPlatform.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

namespace {

// With a comment before every hundredth rung, the list gets 100 comments besides the 10,000 rungs.
constexpr int kRungs = 10000;
constexpr int kRuns = 5;

// Every call makes a new variable object, so two uses of the same name are distinct objects that
// only share the IO name.
PLadderVar tagVar(const QString& AName)
{
    auto var = std::make_shared<TLadderVar>();
    var->putIOName(AName);
    return var;
}

// The index wraps at 500, so tag("X", 1234) names "X234" and each prefix has at most 500 distinct
// names.
PLadderVar tag(const char* APrefix, int AIndex) { return tagVar(QString::fromLatin1(APrefix) + QString::number(AIndex % 500)); }

std::unique_ptr<TLadderNode> contact(int AKind, PLadderVar AVar)
{
    auto node = std::make_unique<TLadderContact>();
    node->ContactType = AKind;
    node->LadderVar = std::move(AVar);
    return node;
}

std::unique_ptr<TLadderNode> coil(int AKind, PLadderVar AVar)
{
    auto node = std::make_unique<TLadderCoil>();
    node->CoilType = AKind;
    node->LadderVar = std::move(AVar);
    return node;
}

// A catalogue block with its pins bound in slot order to the given variables.
std::unique_ptr<TLadderNode> block(const TFunctionBlockFolder& ABlocks, const QString& ACategory, const QString& AName,
                                   const QList<PLadderVar>& AVars)
{
    auto node = std::make_unique<TLadderFunctionBlock>();
    ApplyFunctionBlock(*node, ABlocks, ACategory, AName);
    int next = 0;
    // Null pin slots are skipped without using a variable; pins past the end of AVars stay
    // unbound, and extra variables are ignored. TON with {500, T} binds the first two non-null
    // pins.
    for (int slot = 0; slot < node->PinList.Count(); ++slot)
        if (TLadderPin* pin = node->PinList.Items(slot); pin && next < AVars.size())
            pin->FPinVar = AVars[next++];
    return node;
}

template <typename TBlock>
std::unique_ptr<TLadderNode> group(std::vector<std::unique_ptr<TLadderNode>> AChildren)
{
    auto node = std::make_unique<TBlock>();
    for (auto& child : AChildren)
        node->AddChild(std::move(child));
    return node;
}

// Any null argument is dropped, so a call with two nodes gives a list of two.
std::vector<std::unique_ptr<TLadderNode>> nodes(std::unique_ptr<TLadderNode> a, std::unique_ptr<TLadderNode> b,
                                                std::unique_ptr<TLadderNode> c = nullptr)
{
    std::vector<std::unique_ptr<TLadderNode>> list;
    for (auto* n : {&a, &b, &c})
        if (*n)
            list.push_back(std::move(*n));
    return list;
}

// The contacts and coils of rung i: mostly logic, some latches, pulses,
// edges, timers, counters, comparisons and arithmetic.
void fillRung(TLadderRung& ARung, int i, const TFunctionBlockFolder& ABlocks)
{
    auto& in = ARung.ContactSeries()->FList;
    auto& out = ARung.CoilSeries()->FList;
    // Clearing first means the rung holds only what the switch below adds.
    in.Clear();
    out.Clear();
    // The rung index modulo 10 picks the pattern; cases 0 and 1 share one, so it fills a fifth of
    // the rungs.
    switch (i % 10) {
    case 0:
    case 1:
        in.Add(contact(0, tag("X", i)));
        in.Add(contact(1, tag("X", i + 1)));
        in.Add(contact(0, tag("M", i)));
        out.Add(coil(0, tag("Y", i)));
        break;
    case 2:
        // A parallel block of three branches: a contact, another contact, and a series of two
        // contacts.
        in.Add(group<TLadderParallelBlock>(nodes(contact(0, tag("X", i)), contact(0, tag("M", i)),
                                                 group<TLadderSeriesBlock>(nodes(contact(1, tag("X", i + 2)),
                                                                                 contact(0, tag("X", i + 3)))))));
        out.Add(coil(0, tag("M", i)));
        out.Add(coil(1, tag("Y", i)));
        break;
    case 3:
        in.Add(contact(2, tag("X", i)));
        out.Add(coil(0, tag("Y", i)));
        break;
    case 4:
    case 5: {  // a set and a positive pulse, or a falling edge, a reset and a negative pulse
        // reset is 0 for case 4 and 1 for case 5; for i = 15 the contact kind is 3 and the coil
        // kinds are 3 and 5.
        const int reset = i % 10 - 4;
        in.Add(contact(3 * reset, tag("X", i)));
        out.Add(coil(2 + reset, tag("M", i)));
        out.Add(coil(4 + reset, tag("Y", i)));
        break;
    }
    case 6:
        in.Add(contact(0, tag("X", i)));
        in.Add(block(ABlocks, "Timer", "TON", {TLadderVar::CreateConst(500), tag("T", i)}));
        out.Add(coil(0, tag("Y", i)));
        break;
    case 7:
        in.Add(contact(0, tag("X", i)));
        // Case 7 adds no coil; the counter block ends the rung's contact series.
        in.Add(block(ABlocks, "Counter", "CTU",
                     {tag("X", i + 1), TLadderVar::CreateConst(10), tag("Y", i), tag("C", i)}));
        break;
    case 8:
        in.Add(block(ABlocks, "Compare", "GT", {tag("C", i), TLadderVar::CreateConst(100)}));
        // The output side is a parallel block holding a coil and a contact.
        out.Add(group<TLadderParallelBlock>(nodes(coil(0, tag("Y", i)), contact(0, tag("M", i)))));
        break;
    default:
        in.Add(contact(0, tag("X", i)));
        in.Add(block(ABlocks, "Math", "ADD", {tag("C", i), tag("C", i + 1), tag("V", i)}));
        out.Add(coil(0, tag("Y", i)));
    }
}

std::unique_ptr<TLadderList> benchProgram(const TFunctionBlockFolder& ABlocks)
{
    auto list = std::make_unique<TLadderList>();
    for (int i = 0; i < kRungs; ++i) {
        // The comment is added before its rung, so it comes ahead of rungs 0, 100, 200 and so on.
        if (i % 100 == 0)
            list->AddChild(std::make_unique<TLadderComment>());
        // The cast relies on AddChild answering the node just added, here the rung from
        // TLadderRung::Create.
        auto* rung = static_cast<TLadderRung*>(list->AddChild(TLadderRung::Create()));
        fillRung(*rung, i, ABlocks);
        if (i % 500 == 250)
            rung->Head()->RungLabel = QStringLiteral("L%1").arg(i);
        if (i % 500 == 0) {  // a jump over the next few rungs, beside the output
            auto jump = std::make_unique<TLadderJump>();
            jump->JumpLabel = QStringLiteral("L%1").arg(i + 250);
            auto& out = rung->CoilSeries()->FList;
            // The first output is taken out, or a fresh coil is used when the series is empty, and
            // is put back at position 0 in a parallel block beside the jump.
            std::unique_ptr<TLadderNode> first = out.Count() ? out.Take(0) : coil(0, tag("Y", i));
            out.Insert(0, group<TLadderParallelBlock>(nodes(std::move(first), std::move(jump))));
        }
    }
    return list;
}

// What GenerateLadderFile does for a program, into a file of our choice.
void compileLadder(TLadderList& AList, const QString& AFile, const TLadderContext& AContext)
{
    // The include line and two empty lines come first, then BuildLadder appends the program's
    // code.
    TFStrings ss;
    ss.Add(QStringLiteral("#include \"velmaris.h\""));
    ss.NewLine();
    ss.NewLine();
    BuildLadder(ss, QStringLiteral("Bench.ldx"), AList, AContext);
    ss.SaveToFile(AFile);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), tmp.path() + "/bin");
    // No project: no tags, the flag style; messages go to standard error.
    TLadderContext context;
    context.FunctionBlocks = TFunctionBlockFolder(tmp.path() + "/bin/FunctionBlock/");
    const QString compiled = tmp.filePath(QStringLiteral("ladder_bench_ldx.c"));
    const QString plain = tmp.filePath(QStringLiteral("plain.c"));
    try {
        std::unique_ptr<TLadderList> list = benchProgram(context.FunctionBlocks);
        // This untimed compile produces the bytes that the plain-write baseline then writes.
        compileLadder(*list, compiled, context);  // once, to know the bytes
        QFile f(compiled);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        // Each timed run compiles the same in-memory list again and writes the same file.
        const double build = MedianMs(kRuns, [&] { compileLadder(*list, compiled, context); });
        const double write = MedianMs(kRuns, [&] {
            QFile out(plain);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(bytes);
        });
        std::printf("ladder of %d rungs: %lld bytes of C\n", kRungs, static_cast<long long>(bytes.size()));
        std::printf("compile and write %8.2f ms   plain write %8.2f ms   ratio %.2fx\n", build, write, build / write);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compile failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
