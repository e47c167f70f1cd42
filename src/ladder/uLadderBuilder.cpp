/*
 * Generates the C source of ladder programs from their node trees. Each node type's Builder()
 * returns a builder. Its b_node writes the node's function definitions, with children first so
 * that callees precede callers. Its f_node writes the line that calls that function inside the
 * parent's function. Before any text is written, a compilation optimizes the list and runs
 * checkLadder over every node's Fault(), throwing on the first. TLadderCompiler carries the state
 * that builders share: the ladder name, the flag style, and RungEdgeMode, which an edge contact
 * sets and the next output coil consumes. GenerateLadderSources writes one ladder_<id>.c per
 * project program and a ladder.c that calls each of them.
 */
#include "ladder/uLadderBuilder.h"

#include "ladder/uFunctionBlocks.h"
#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "ladder/uLadderNode.h"
#include "project/uCText.h"
#include "project/uDM.h"
#include "project/uFormat.h"
#include "project/uFStrings.h"
#include "project/uHMIItem.h"
#include "project/uIOItem.h"
#include "project/ULang.h"
#include "project/uNameRules.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

#include <QFileInfo>

namespace {

// ---- line helpers ----------------------------------------------------------------

// A line with that many blanks before it.
void put(TFStrings& ss, int spaces, const QString& text)
{
    // setSpace sets the indentation that the following Writeln uses.
    ss.setSpace(spaces);
    ss.Writeln(text);
}

// Only this overload formats through Fmt; a text given without arguments is written exactly as it
// stands.
template <typename A0, typename... A>
void put(TFStrings& ss, int spaces, const QString& fmt, const A0& a0, const A&... args)
{
    put(ss, spaces, Fmt(fmt, a0, args...));
}

void openFunction(TFStrings& ss, const QString& AName)
{
    // Every generated node function has the shape static BYTE name(BYTE en): the power flow comes
    // in as en and goes out as the return value.
    put(ss, 0, QStringLiteral("static BYTE %s(BYTE en)"), AName);
    put(ss, 0, QStringLiteral("{"));
}

void closeFunction(TFStrings& ss)
{
    put(ss, 0, QStringLiteral("}"));
    // A blank line separates consecutive functions.
    ss.NewLine();
}

// Decided only by the type of the node's Owner.
bool inParallel(const TLadderNode& ANode) { return dynamic_cast<const TLadderParallelBlock*>(ANode.Owner) != nullptr; }

// The call of a node's function in its parent: ANDed into the power flow in
// a series, ORed into the result in a parallel block.
void callInParent(TFStrings& ss, int spaces, const TLadderNode& ANode, const QString& AFunction)
{
    // For example, contact 0 of series r0_s1 gives "en &= r0_s1_c0(en);" in a series and "result
    // |= r0_s1_c0(en);" in a parallel block.
    put(ss, spaces, inParallel(ANode) ? QStringLiteral("result |= %s(en);") : QStringLiteral("en &= %s(en);"), AFunction);
}

void defineChildren(const TLadderNodeList& AList, TFStrings& ss, const QString& APrefix, TLadderCompiler& ACompiler)
{
    // The index counts every child, comments included, so the names defined here match the ones
    // the parent's f_node loop calls.
    int index = 0;
    for (const auto& child : AList)
        child->Builder(ACompiler)->b_node(ss, APrefix, index++);
}

bool isComment(const TLadderNode* ANode) { return dynamic_cast<const TLadderComment*>(ANode) != nullptr; }

// A variable that the VAR_ macros cannot take: a name that is no C
// identifier (it would break the program's C or add to it), or no tag
// record behind it.
QString notATag(const PLadderVar& AVar)
{
    // A node without a variable is not a fault here; each caller decides whether that is allowed.
    if (!AVar)
        return QString();
    // CIdentifierFault returns an empty text for a valid name and otherwise a phrase that is
    // appended to the message.
    if (const QString fault = CIdentifierFault(AVar->IOName()); !fault.isEmpty())
        return Fmt(QStringLiteral("the name of its variable \"%s\" %s"), AVar->IOName(), fault);
    if (AVar->VarIsHandle())
        return Fmt(QStringLiteral("its variable %s is a handle, not a tag"), AVar->IOName());
    if (AVar->IOItem() && AVar->IOItem()->ConstDefine == 1)
        return Fmt(QStringLiteral("its variable %s is a constant definition, not a tag"), AVar->IOName());
    return QString();
}

// ---- builders --------------------------------------------------------------------

template <typename T>
class TNodeBuilder : public IBuilder {
public:
    // The builder holds references only, so the node and the compiler must outlive it; in this
    // file each builder is used right after Builder() creates it.
    TNodeBuilder(const T& ANode, TLadderCompiler& ACompiler) : FNode(ANode), FCompiler(ACompiler) {}

protected:
    const T& FNode;
    TLadderCompiler& FCompiler;
};

// Builder for nodes that produce no C: both of its methods write nothing.
class TVoidBuilder : public IBuilder {
public:
    void b_node(TFStrings&, const QString&, int) override {}
    void f_node(TFStrings&, const QString&, int) override {}
};

class TCommentBuilder : public TVoidBuilder {};

class TLadderListBuilder : public TNodeBuilder<TLadderList> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString&, int) override
    {
        // Rung n gets the prefix "r<n>" and the index n. Comments write nothing, so their numbers
        // are skipped: a list of rung, comment, rung defines r0 and r2.
        for (int n = 0; n < FNode.Count(); ++n)
            FNode.Items(n)->Builder(FCompiler)->b_node(ss, Fmt(QStringLiteral("r%d"), n), n);
    }

    void f_node(TFStrings& ss, const QString&, int) override
    {
        int rungs = 0;
        if (FNode.Count() > 0) {
            // The table lists only the rungs that are not comments, so a rung's position in the
            // table can differ from its index in the list; TJumpBuilder::target corrects for that.
            put(ss, 0, QStringLiteral("static rung_func __rung_table[] ="));
            put(ss, 0, QStringLiteral("{"));
            for (int n = 0; n < FNode.Count(); ++n) {
                if (isComment(FNode.Items(n)))
                    continue;
                put(ss, 0, QStringLiteral("  r%d,"), n);
                ++rungs;
            }
            put(ss, 0, QStringLiteral("};"));
        }
        for (int i = 0; i < 3; ++i)
            ss.NewLine();
        // LadderName is set in buildLadder before the builder runs.
        put(ss, 0, QStringLiteral("BYTE ladder_%s(BYTE en)"), FCompiler.LadderName);
        put(ss, 0, QStringLiteral("{"));
        // g_NextRung is incremented before each call, so a jump that sets it inside a rung decides
        // which rung runs next; a negative value leaves the loop. With no rungs the function only
        // returns 0.
        if (rungs > 0) {
            put(ss, 0, QStringLiteral("  g_NextRung = 0;"));
            put(ss, 0, QStringLiteral("  while (g_NextRung < %d) {"), rungs);
            put(ss, 0, QStringLiteral("    __rung_table[g_NextRung++](en);"));
            put(ss, 0, QStringLiteral("\tif (g_NextRung < 0) break;"));
            put(ss, 0, QStringLiteral("  }"));
        }
        put(ss, 0, QStringLiteral("  return 0;"));
        put(ss, 0, QStringLiteral("}"));
    }
};

class TRungBuilder : public TNodeBuilder<TLadderRung> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        // Resets the edge mode so that an edge contact affects only the coils of its own rung.
        FCompiler.RungEdgeMode = 0;
        // The rung's children are defined under the rung's prefix, for example r3_s1.
        defineChildren(FNode.FList, ss, APrefix, FCompiler);
        put(ss, 0, QStringLiteral("//@rung%d"), AIndex);
        openFunction(ss, Fmt(QStringLiteral("r%d"), AIndex));
        // The rung calls the series functions of its children at indices 1 and 2. The first one's
        // result is ANDed into en, and the second one's result is returned as the rung's result.
        put(ss, 2, QStringLiteral("en &= %s_s%d(en);"), APrefix, 1);
        put(ss, 2, QStringLiteral("return %s_s%d(en);"), APrefix, 2);
        put(ss, 0, QStringLiteral("}"));
        put(ss, 0, QStringLiteral("//===================================="));
        ss.NewLine();
    }

    void f_node(TFStrings& ss, const QString&, int AIndex) override { put(ss, 2, QStringLiteral("r%d(en);"), AIndex); }
};

class TSeriesBuilder : public TNodeBuilder<TLadderSeriesBlock> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        // For example, prefix r0 and index 1 give r0_s1, which also becomes the prefix of its
        // children.
        const QString name = Fmt(QStringLiteral("%s_s%d"), APrefix, AIndex);
        defineChildren(FNode.FList, ss, name, FCompiler);
        openFunction(ss, name);
        int index = 0;
        for (const auto& child : FNode.FList)
            child->Builder(FCompiler)->f_node(ss, name, index++);
        // The series returns the flow after every child has ANDed into it.
        put(ss, 2, QStringLiteral("return en;"));
        closeFunction(ss);
    }

    void f_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        callInParent(ss, 4, FNode, Fmt(QStringLiteral("%s_s%d"), APrefix, AIndex));
    }
};

class TParallelBuilder : public TNodeBuilder<TLadderParallelBlock> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        // An empty block defines no function.
        if (FNode.Count() == 0)
            return;
        const QString name = Fmt(QStringLiteral("%s_p%d"), APrefix, AIndex);
        defineChildren(FNode.FList, ss, name, FCompiler);
        openFunction(ss, name);
        // The result starts at 0, and each child ORs its flow into it.
        put(ss, 2, QStringLiteral("BYTE result = 0;"));
        int index = 0;
        for (const auto& child : FNode.FList) {
            child->Builder(FCompiler)->f_node(ss, name, index++);
            // A coil's f_node writes its tag without touching result, so the incoming flow is ORed
            // in for it: a branch that holds an output conducts whenever it is powered.
            if (dynamic_cast<const TLadderCoil*>(child.get()))
                put(ss, 2, QStringLiteral("  result |= en;"));
        }
        put(ss, 2, QStringLiteral("return result;"));
        closeFunction(ss);
    }

    void f_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        const QString name = Fmt(QStringLiteral("%s_p%d"), APrefix, AIndex);
        // Outputs inside the block take the power flow; it goes on unchanged.
        if (!inParallel(FNode) && FNode.ContainOut())
            put(ss, 2, QStringLiteral("%s(en);"), name);
        else
            callInParent(ss, 2, FNode, name);
    }
};

class TContactBuilder : public TNodeBuilder<TLadderContact> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        const PLadderVar& var = FNode.LadderVar;
        openFunction(ss, Fmt(QStringLiteral("%s_c%d"), APrefix, AIndex));
        // A constant is declared as a local HVAR that holds its default value, so the VAR_ macros
        // can take its name.
        if (var && var->VarIsConst())
            put(ss, 2, QStringLiteral("const HVAR %s={%d};"), var->IOName(), var->IOItem()->DefaultValue);
        // An unpowered contact returns 0 without reading its tag.
        put(ss, 2, QStringLiteral("if (!en) return 0;"));
        // A contact without a variable never conducts.
        put(ss, 2, var ? readLine(var->IOName()) : QStringLiteral("return 0;"));
        closeFunction(ss);
    }

    void f_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        callInParent(ss, 2, FNode, Fmt(QStringLiteral("%s_c%d"), APrefix, AIndex));
    }

    QString Fault() const override
    {
        const QString fault = notATag(FNode.LadderVar);
        return fault.isEmpty() ? fault : QStringLiteral("a contact cannot read it: ") + fault;
    }

private:
    // The contact's return statement by kind; edge contacts set the rung edge
    // mode. The result is 0 or 1 whatever the tag holds: the rung ANDs it
    // into a BYTE, so a value of 2 or 256 would not conduct.
    QString readLine(const QString& V) const
    {
        // Kind 1 negates the value, kinds 2 and 3 test for a rising or a falling edge, and every
        // other kind reads the value.
        switch (FNode.ContactType) {
        case 1:
            return Fmt(QStringLiteral("return (!VAR_VALUE(%s));"), V);
        case 2:
            // Setting the mode here makes the next output coil of the same rung write a rising
            // pulse.
            FCompiler.RungEdgeMode = 1;
            return Fmt(QStringLiteral("return (VAR_FLAG_IS_RISING(%s)?1:0);"), V);
        case 3:
            FCompiler.RungEdgeMode = 2;
            return Fmt(QStringLiteral("return (VAR_FLAG_IS_FALLING(%s)?1:0);"), V);
        default:
            return Fmt(QStringLiteral("return (VAR_VALUE(%s)?1:0);"), V);
        }
    }
};

class TCoilBuilder : public TNodeBuilder<TLadderCoil> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        // Only output kinds, including kinds beyond KindCount, get a helper function; latch and
        // pulse kinds write their tag directly in f_node.
        if (!isOutput())
            return;
        const PLadderVar& var = FNode.LadderVar;
        put(ss, 0, QStringLiteral("static BYTE %s_coil%d(BYTE en)"), APrefix, AIndex);
        put(ss, 0, QStringLiteral("{"));
        if (var && var->VarIsConst())
            put(ss, 0, QStringLiteral("const HVAR %s={%d};"), var->IOName(), var->IOItem()->DefaultValue);
        // Kind 1 inverts the flow that it hands to the write.
        put(ss, 0, FNode.CoilType == 1 ? QStringLiteral("  return (!en);") : QStringLiteral("  return (en);"));
        closeFunction(ss);
    }

    void f_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        // Fault rejects latch and pulse coils without a variable, so only output coils get here;
        // the helper is called and its result goes unused.
        if (!FNode.LadderVar) {
            put(ss, 4, QStringLiteral("%s_coil%d(en);"), APrefix, AIndex);
            return;
        }
        const QString V = FNode.LadderVar->IOName();
        // buildLadder sets the flag style: it is on without a project, or when the project's
        // HMI_LD_VER is above 0.
        const bool flags = FCompiler.FlagStyle;
        switch (FNode.CoilType) {
        case 2:
            latch(ss, V, flags, QStringLiteral("SET"), 1);
            break;
        case 3:
            latch(ss, V, flags, QStringLiteral("RESET"), 0);
            break;
        case 4:
            put(ss, 4, flags ? QStringLiteral("VAR_P_PULSE(%s, en, true);") : QStringLiteral("if (en) { VAR_SET_PULSE(%s); }"), V);
            break;
        case 5:
            put(ss, 4, flags ? QStringLiteral("VAR_N_PULSE(%s, en, true);") : QStringLiteral("if (en) { VAR_SET_NOT_PULSE(%s); }"),
                V);
            break;
        default:
            output(ss, V, APrefix, AIndex);
        }
    }

    QString Fault() const override
    {
        // Indexed by CoilType - 2. That line runs only when isOutput is false, which means the
        // kind is 2 or more and below KindCount.
        static const char* const latchKinds[] = {"set", "reset", "positive pulse", "negative pulse"};
        const PLadderVar& var = FNode.LadderVar;
        if (!var && !isOutput())
            return Fmt(QStringLiteral("a %s coil has no variable"), latchKinds[FNode.CoilType - 2]);
        // A coil can never write a constant, whatever its kind.
        if (var && var->VarIsConst())
            return Fmt(QStringLiteral("a coil cannot write the constant %s"), var->DisplayName());
        const QString fault = notATag(var);
        return fault.isEmpty() ? fault : QStringLiteral("a coil cannot write it: ") + fault;
    }

private:
    // Output and negated output (kinds 0 and 1); the other kinds write their tag directly.
    bool isOutput() const { return FNode.CoilType < 2 || FNode.CoilType >= TLadderCoil::KindCount; }

    // In flag style, a SET on tag X gives "if (en || VAR_FLAG_IS_SET(X)) { VAR_SET_FLAG(X,
    // VAR_FLAG_SET); VAR_WRITE_DEVICE(X, 1); }". Once the flag is set, the write repeats on every
    // scan even without power. Without flags, the write happens only while en is set.
    static void latch(TFStrings& ss, const QString& V, bool flags, const QString& AState, int AValue)
    {
        if (flags) {
            put(ss, 4, QStringLiteral("if (en || VAR_FLAG_IS_%s(%s)) {"), AState, V);
            put(ss, 4, QStringLiteral("     VAR_SET_FLAG(%s, VAR_FLAG_%s);"), V, AState);
        } else {
            put(ss, 4, QStringLiteral("if (en) {"));
        }
        put(ss, 4, QStringLiteral("     VAR_WRITE_DEVICE(%s, %d);"), V, AValue);
        put(ss, 4, QStringLiteral("}"));
    }

    // The first output coil after an edge contact of the rung writes a pulse.
    void output(TFStrings& ss, const QString& V, const QString& APrefix, int AIndex) const
    {
        // Indexed by RungEdgeMode: 0 writes the value, 1 writes a rising pulse and 2 a falling
        // pulse. Any other mode reads as 0.
        static const char* const byEdgeMode[] = {"  VAR_WRITE_DEVICE(%s, %s_coil%d(%s));",
                                                 "  VAR_P_PULSE(%s, %s_coil%d(%s), false);",
                                                 "  VAR_N_PULSE(%s, %s_coil%d(%s), false);"};
        int& mode = FCompiler.RungEdgeMode;
        put(ss, 4, QString::fromLatin1(byEdgeMode[mode >= 0 && mode <= 2 ? mode : 0]), V, APrefix, AIndex,
            QStringLiteral("en"));
        // mode refers to the compiler's field, so resetting it makes later coils of the rung write
        // plain values.
        mode = 0;
    }
};

class TJumpBuilder : public TNodeBuilder<TLadderJump> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        put(ss, 0, QStringLiteral("static BYTE %s_jump%d(BYTE en)"), APrefix, AIndex);
        put(ss, 0, QStringLiteral("{"));
        // A target of -1 (label not found) makes g_NextRung negative, which ends the ladder's loop
        // after this rung.
        put(ss, 0, QStringLiteral("  if (en) g_NextRung = %d;"), target());
        put(ss, 0, QStringLiteral("  return en;"));
        closeFunction(ss);
    }

    void f_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        // The jump ORs into result, a variable that only a parallel block's function declares;
        // Fault demands that the jump stand in parallel.
        put(ss, 4, QStringLiteral("result |= %s_jump%d(en);"), APrefix, AIndex);
    }

    QString Fault() const override
    {
        return inParallel(FNode) ? QString()
                                 : QStringLiteral("a jump stands in series; it must stand in parallel with an output");
    }

private:
    // The rung table index of the labelled rung (comments have no entry), or -1.
    int target() const
    {
        // The jump's rung is found through GetHeadNode, and the list is that rung's owner.
        const TLadderRung* rung = FNode.GetHeadNode();
        const auto* list = rung ? dynamic_cast<const TLadderList*>(rung->Owner) : nullptr;
        const int k = list ? list->LabelIndex(FNode.JumpLabel) : -1;
        if (k < 0)
            return -1;
        int comments = 0;
        // For example, a label on list index 4 with one comment before it gives table index 3.
        for (int i = 0; i < k; ++i)
            comments += isComment(list->Items(i)) ? 1 : 0;
        return k - comments;
    }
};

class TFunctionBuilder : public TNodeBuilder<TLadderFunctionBlock> {
public:
    using TNodeBuilder::TNodeBuilder;

    void b_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        put(ss, 0, QStringLiteral("//@%s"), CCommentText(FNode.FunctionName));
        openFunction(ss, Fmt(QStringLiteral("%s_f%d"), APrefix, AIndex));
        // The body arrives as one text whose lines already end in CR LF, and it is written
        // unindented as a single entry.
        put(ss, 0, FunctionBlockBody(FNode, FCompiler));
        closeFunction(ss);
    }

    void f_node(TFStrings& ss, const QString& APrefix, int AIndex) override
    {
        callInParent(ss, 2, FNode, Fmt(QStringLiteral("%s_f%d"), APrefix, AIndex));
    }

    // Pins hand their variables' names to the block's code (constants their values).
    QString Fault() const override
    {
        // Constant pins are skipped because their values replace them in the code, so their names
        // never reach the C.
        for (int slot = 0; slot < FNode.PinList.Count(); ++slot) {
            const TLadderPin* pin = FNode.PinList.Items(slot);
            if (!pin || !pin->PinVar() || pin->PinVar()->VarIsConst())
                continue;
            if (const QString fault = CIdentifierFault(pin->PinVar()->IOName()); !fault.isEmpty())
                return Fmt(QStringLiteral("the pin %s of a function block cannot take its variable: the name \"%s\" %s"),
                           pin->PinName(), pin->PinVar()->IOName(), fault);
        }
        return QString();
    }
};

// ---- checks ------------------------------------------------------------------------

// Raises ELadderCompile for the first node whose C could not compile.
void checkLadder(TLadderList& AList, const QString& AName, TLadderCompiler& ACompiler)
{
    // Foreach walks every node of a top-level item, but Fault is called only until the first fault
    // is found.
    for (int n = 0; n < AList.Count(); ++n) {
        QString fault;
        AList.Items(n)->Foreach([&fault, &ACompiler](TLadderNode* node) {
            if (fault.isEmpty())
                fault = node->Builder(ACompiler)->Fault();
        });
        if (fault.isEmpty())
            continue;
        const auto* rung = dynamic_cast<const TLadderRung*>(AList.Items(n));
        // The rung number is 1-based and is followed by the head's trimmed label in parentheses,
        // for example "Rung 3 (Start): ...".
        const QString label = rung && rung->Head() ? rung->Head()->RungLabel.trimmed() : QString();
        throw ELadderCompile(Fmt(QStringLiteral("The ladder program %s cannot be compiled.\n\nRung %d%s: %s."), AName, n + 1,
                                 label.isEmpty() ? QString() : QStringLiteral(" (") + label + QLatin1Char(')'), fault));
    }
}

// The file names of the project's programs, checked: every one makes a C
// name of its own.
QStringList programFiles(const TProject* AProject, QStringList& AIdentifiers)
{
    QStringList files;
    if (!AProject)
        return files;
    // A second program with the same C identifier throws before any file is written.
    for (const auto& item : AProject->ProgramItems()->Items()) {
        const QString name = static_cast<const TProgramItem*>(item.get())->LadderName;
        const QString id = CheckedLadderIdentifier(name);
        if (AIdentifiers.contains(id))
            throw Exception(Fmt(QStringLiteral("Two ladder programs have the C name %s: rename one of them (%s)."), id,
                                Platform::StoredFileName(name)));
        // The identifiers are collected in project order; writeLadderMain uses the same order for
        // its declarations and calls.
        AIdentifiers << id;
        files << name;
    }
    return files;
}

// The folder where the generated files go.
QString outputFolder(const TLadderContext& AContext)
{
    // An empty output folder stops the compilation with an exception.
    if (AContext.OutputDir.isEmpty())
        throw Exception(QStringLiteral("The ladder programs cannot be compiled: the project has no folder yet."));
    return AContext.OutputDir;
}

// ladder.c declares each program's entry point and calls them all in project order, passing en and
// then returning 1.
void writeLadderMain(const QStringList& AIdentifiers, const QString& AFolder)
{
    TFStrings ss;
    ss.Add(QStringLiteral("#include \"velmaris.h\""));
    ss.NewLine();
    for (const QString& id : AIdentifiers)
        ss.Add(QStringLiteral("extern int ladder_%s(int);"), id);
    ss.NewLine();
    ss.NewLine();
    ss.Add(QStringLiteral("BYTE ladder_main(BYTE en)"));
    ss.Add(QStringLiteral("{"));
    for (const QString& id : AIdentifiers)
        ss.Add(QStringLiteral("  ladder_%s(en);"), id);
    ss.Add(QStringLiteral("  return 1;"));
    ss.Add(QStringLiteral("}"));
    ss.NewLine();
    ss.SaveToFile(AFolder + QStringLiteral("ladder.c"));
}

void buildLadder(TLadderCompiler& ACompiler, TFStrings& ss, const QString& ALadderName, TLadderList& ALadderList)
{
    // The list is optimized before the checks, so faults are reported for the tree that is
    // actually generated.
    ALadderList.Optimize();
    checkLadder(ALadderList, Platform::StoredFileName(ALadderName), ACompiler);
    const TProject* project = ACompiler.Context().Project;
    // The identifier and the flags must be set before the builders run, because the list, contact
    // and coil builders read them.
    ACompiler.LadderName = LadderIdentifier(ALadderName);
    ACompiler.RungEdgeMode = 0;
    ACompiler.FlagStyle = !project || project->HMI_LD_VER > 0;
    const PBuilder builder = ALadderList.Builder(ACompiler);
    // b_node defines every rung's functions first, and f_node then writes the rung table and the
    // entry function that refer to them.
    builder->b_node(ss, QString(), 0);
    builder->f_node(ss, QString(), 0);
    ss.setSpace(0);
    ss.NewLine();
}

void generateLadderFile(TLadderCompiler& ACompiler, TLadderList& ALadderList, const QString& ALadderFileName)
{
    // The identifier is checked before any generation, so an invalid program name throws before
    // its text is built.
    const QString id = CheckedLadderIdentifier(ALadderFileName);
    TFStrings ss;
    ss.Add(QStringLiteral("#include \"velmaris.h\""));
    ss.NewLine();
    ss.NewLine();
    buildLadder(ACompiler, ss, ALadderFileName, ALadderList);
    // The output folder is checked only after the text is built; the file is named
    // ladder_<identifier>.c.
    ss.SaveToFile(outputFolder(ACompiler.Context()) + QStringLiteral("ladder_") + id + QStringLiteral(".c"));
}

} // namespace

// ---- the nodes' builders -----------------------------------------------------------

namespace {

template <typename TBuilder, typename TNode>
PBuilder builderOf(const TNode& ANode, TLadderCompiler& ACompiler)
{
    // Each call makes a new builder bound to the given node and compiler.
    return std::make_shared<TBuilder>(ANode, ACompiler);
}

} // namespace

// The base node gets a builder that writes nothing.
PBuilder TLadderNode::Builder(TLadderCompiler&) const { return std::make_shared<TVoidBuilder>(); }
PBuilder TLadderComment::Builder(TLadderCompiler&) const { return std::make_shared<TCommentBuilder>(); }
PBuilder TLadderSeriesBlock::Builder(TLadderCompiler& c) const { return builderOf<TSeriesBuilder>(*this, c); }
PBuilder TLadderRung::Builder(TLadderCompiler& c) const { return builderOf<TRungBuilder>(*this, c); }
PBuilder TLadderParallelBlock::Builder(TLadderCompiler& c) const { return builderOf<TParallelBuilder>(*this, c); }
PBuilder TLadderList::Builder(TLadderCompiler& c) const { return builderOf<TLadderListBuilder>(*this, c); }
PBuilder TLadderContact::Builder(TLadderCompiler& c) const { return builderOf<TContactBuilder>(*this, c); }
PBuilder TLadderCoil::Builder(TLadderCompiler& c) const { return builderOf<TCoilBuilder>(*this, c); }
PBuilder TLadderJump::Builder(TLadderCompiler& c) const { return builderOf<TJumpBuilder>(*this, c); }
PBuilder TLadderFunctionBlock::Builder(TLadderCompiler& c) const { return builderOf<TFunctionBuilder>(*this, c); }

// ---- the compilation -------------------------------------------------------------

TLadderCompiler::TLadderCompiler(TLadderContext AContext) : FContext(std::move(AContext))
{
    // Without dialogs, the compiler owns a TBatchDialogs, and Dialogs() returns that instead.
    if (!FContext.Dialogs)
        FBatchDialogs = std::make_unique<TBatchDialogs>();
}

TLadderCompiler::~TLadderCompiler() = default;

IUserDialogs& TLadderCompiler::Dialogs() const { return FContext.Dialogs ? *FContext.Dialogs : *FBatchDialogs; }

QString TLadderCompiler::Text(const QString& AIdent) const
{
    // Without a language table, the identifier itself is returned as the text.
    return FContext.Lang ? FContext.Lang->LangStr(AIdent) : AIdent;
}

// ---- entry points ------------------------------------------------------------------

void BuildLadder(TFStrings& ss, const QString& ALadderName, TLadderList& ALadderList, const TLadderContext& AContext)
{
    // Each entry point creates its own compiler, so the shared state starts fresh for every call.
    TLadderCompiler compiler(AContext);
    buildLadder(compiler, ss, ALadderName, ALadderList);
}

void GenerateLadderFile(TLadderList& ALadderList, const QString& ALadderFileName, const TLadderContext& AContext)
{
    TLadderCompiler compiler(AContext);
    generateLadderFile(compiler, ALadderList, ALadderFileName);
}

void GenerateLadderSources(const TLadderContext& AContext)
{
    // outputFolder runs first, so a project without a folder throws before any program is read.
    const QString output = outputFolder(AContext);
    const QString folder = AContext.Project ? AContext.Project->ProjectDir() : QString();
    // One compiler serves every program, so its macro table carries over from one program to the
    // next.
    TLadderCompiler compiler(AContext);
    QStringList identifiers;
    for (const QString& name : programFiles(AContext.Project, identifiers)) {
        const QString file = Platform::ResolveIgnoringCase(folder + Platform::StoredFileName(name));
        TLadderList list;
        // A missing program file compiles as an empty list, which still produces a file with an
        // entry function that only returns 0.
        if (QFileInfo(file).isFile())
            list.LoadFromFile(file, AContext.Project);
        generateLadderFile(compiler, list, name);
    }
    // ladder.c is written only after every program file has been generated.
    writeLadderMain(identifiers, output);
}

TLadderContext MakeLadderContext(const TDataModule& ADataModule)
{
    TLadderContext context;
    context.Project = ADataModule.Project();
    context.FunctionBlocks = TFunctionBlockFolder(ADataModule.FBDir());
    context.Dialogs = &ADataModule.Dialogs();
    context.Lang = &SharedLang();
    // Generated files go into the project's own directory.
    context.OutputDir = ADataModule.ProjectDir();
    return context;
}
