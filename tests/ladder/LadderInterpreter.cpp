/*
 * Runs a ladder program's rungs against a table of named integer tags, one scan per call to
 * scan(), so tests can check what the ladder writes. The constructor keeps the rungs and their
 * labels, and marks which output coils follow an edge contact. Then scan() takes edges in
 * scanBegin, evaluates the rungs in order while jumps move FNextRung, and ages pulses in scanEnd.
 * Evaluation descends through series and parallel blocks, carrying the power flow, and coils, pins
 * and function blocks all change tags through write(). Block state lives in FBlocks and coil modes
 * in FCoilModes, both keyed by node address, and FFlagStyle picks between two latch and pulse
 * rules.
 */
#include "LadderInterpreter.h"

#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "ladder/uLadderNode.h"
#include "project/uIOItem.h"

#include <algorithm>
#include <climits>

namespace {

// Null when the node is not a T, which lets the evaluators try node kinds in a fixed order.
template <typename T>
const T* as(const TLadderNode& ANode)
{
    return dynamic_cast<const T*>(&ANode);
}

// Integer arithmetic of the panel: 32 bits that wrap around.
int wrapped(long long AValue) { return int(static_cast<unsigned int>(AValue)); }

} // namespace

// Named tags start in their default state. Rungs are found by cast, so other list items are
// skipped. FLabels stays index-aligned with FRungs, holding an empty label for a rung without a
// head, which evalJump relies on. The edge state starts at zero for each rung, so an edge contact
// never marks a coil in a later rung.
TLadderInterpreter::TLadderInterpreter(const TLadderList& AList, const QStringList& ATags, bool AFlagStyle)
    : FFlagStyle(AFlagStyle)
{
    for (const QString& name : ATags)
        FTags.insert(name, TTag());
    for (int n = 0; n < AList.Count(); ++n) {
        const auto* rung = dynamic_cast<const TLadderRung*>(AList.Items(n));
        if (!rung)
            continue;
        FRungs.push_back(rung);
        FLabels << (rung->Head() ? rung->Head()->RungLabel.trimmed() : QString());
        int edge = 0;
        markEdgeCoils(*rung, edge, true);
    }
}

// Goes through write(), so an unknown name is created first.
void TLadderInterpreter::set(const QString& ATag, int AValue) { write(tag(ATag), AValue); }

// Looks up a copy: an unknown name yields a default TTag's value and adds nothing, unlike tag().
int TLadderInterpreter::value(const QString& ATag) const { return FTags.value(ATag).value; }

// Creates a tag in default state on first use, so coils and pins may name tags the constructor was
// not given.
TLadderInterpreter::TTag& TLadderInterpreter::tag(const QString& AName)
{
    auto it = FTags.find(AName);
    if (it == FTags.end())
        it = FTags.insert(AName, TTag());
    return *it;
}

// ---- the scan ------------------------------------------------------------------------

void TLadderInterpreter::scan(unsigned long ATick)
{
    // The tick is stored before any rung runs, so every timer in the scan measures from the same
    // value.
    FTick = ATick;
    scanBegin();
    FNextRung = 0;
    // FNextRung advances before its rung runs, so a jump inside the rung can replace it. A -1 from
    // an unknown label, or an index past the end, ends the scan.
    while (FNextRung >= 0 && FNextRung < int(FRungs.size()))
        evalRung(*FRungs[FNextRung++]);
    scanEnd();
}

void TLadderInterpreter::scanBegin()
{
    // Edges compare the current value with the value at the previous scan's start. A tag set and
    // cleared between two scans therefore shows no edge.
    for (TTag& t : FTags) {
        t.rising = t.value && !t.scanValue;
        t.falling = !t.value && t.scanValue;
        t.scanValue = t.value;
    }
}

// A pulse started in a scan stays on through the next one and goes off at its
// end; a negative pulse starts at the end of the first scan without request.
void TLadderInterpreter::scanEnd()
{
    // A pulse started during scan k is marked aged at the end of k. It is written back to 0 at the
    // end of scan k+1.
    for (TTag& t : FTags) {
        if (t.pulse && t.pulseAged) {
            t.pulse = t.pulseAged = false;
            write(t, 0);
        } else if (t.pulse) {
            t.pulseAged = true;
        }
        // A negative request present last scan and absent now means the flow dropped. The pulse
        // starts already aged, so it ends with the next scan.
        if (t.nRequestLast && !t.nRequest) {
            startPulse(t);
            t.pulseAged = true;
        }
        // This scan's requests become last scan's, and are cleared so the next scan gathers them
        // anew.
        t.pRequestLast = t.pRequest;
        t.nRequestLast = t.nRequest;
        t.pRequest = t.nRequest = false;
    }
}

// Restarting a running pulse clears its age, so it again lasts through the next scan.
void TLadderInterpreter::startPulse(TTag& ATag)
{
    ATag.pulse = true;
    ATag.pulseAged = false;
    write(ATag, 1);
}

// With AEdge, a positive pulse starts when the flow goes from 0 to 1 and a negative one when it
// goes from 1 to 0. Without it, any call with flow starts one. Flows 0, 1, 1 with a positive edge
// start a pulse on the second call only.
void TLadderInterpreter::flagPulse(TTag& ATag, bool AFlow, bool AEdge, bool APositive)
{
    bool start = AFlow;
    if (AEdge)
        start = APositive ? AFlow && !ATag.flowLast : !AFlow && ATag.flowLast;
    ATag.flowLast = AFlow;
    if (start)
        startPulse(ATag);
}

// ---- the tree ------------------------------------------------------------------------

// Contacts that test an edge turn the first output coil written after them
// in the rung into a pulse; coils are written once their whole block is.
void TLadderInterpreter::markEdgeCoils(const TLadderNode& ANode, int& AEdge, bool AIsRung)
{
    // Types 2 and 3 are the rising and falling contacts read in evalContact. Either leaves AEdge
    // nonzero, which is all markEdgeCoilUse tests.
    if (const auto* contact = as<TLadderContact>(ANode)) {
        if (contact->LadderVar && contact->ContactType == 2)
            AEdge = 1;
        if (contact->LadderVar && contact->ContactType == 3)
            AEdge = 2;
        return;
    }
    const auto* block = as<TLadderBlockList>(ANode);
    if (!block)
        return;
    // All of a block's descendants are walked before its direct coils are marked. A contact
    // anywhere inside the block therefore arms AEdge before its first coil takes it.
    for (int i = 0; i < block->Count(); ++i)
        markEdgeCoils(*block->Items(i), AEdge, false);
    // The rung's own items take no mode; only coils inside its blocks do.
    if (AIsRung)
        return;
    for (int i = 0; i < block->Count(); ++i)
        markEdgeCoilUse(*block->Items(i), AEdge);
}

void TLadderInterpreter::markEdgeCoilUse(const TLadderNode& ANode, int& AEdge)
{
    // Only types 0 and 1, the plain and inverted outputs of evalCoil's default case, take a mode.
    // The first such coil after an edge becomes a pulse and clears AEdge, so later coils write
    // plainly.
    const auto* coil = as<TLadderCoil>(ANode);
    if (!coil || !coil->LadderVar || coil->CoilType > 1)
        return;
    FCoilModes[coil] = AEdge ? cmPulse : cmWrite;
    AEdge = 0;
}

bool TLadderInterpreter::evalRung(const TLadderRung& ARung)
{
    // A rung without contacts has power, and one without coils returns its contact result.
    const bool en = ARung.ContactSeries() ? evalSeries(*ARung.ContactSeries(), true) : true;
    return ARung.CoilSeries() ? evalSeries(*ARung.CoilSeries(), en) : en;
}

// Every element runs on every scan, whatever the power flow.
bool TLadderInterpreter::evalSeries(const TLadderNode& ABlock, bool en)
{
    // Each child sees the flow left by earlier children. Once the flow is false it stays false,
    // yet every later child is still evaluated, so coils write 0 and blocks that keep edge state
    // see the flow drop.
    const auto& block = static_cast<const TLadderBlockList&>(ABlock);
    for (int i = 0; i < block.Count(); ++i) {
        const TLadderNode& child = *block.Items(i);
        if (const auto* coil = as<TLadderCoil>(child)) {
            evalCoil(*coil, en);
        } else if (const auto* jump = as<TLadderJump>(child)) {
            evalJump(*jump, en);
        } else if (as<TLadderParallelBlock>(child) && child.ContainOut()) {
            evalParallel(child, en);  // outputs take the flow; it goes on unchanged
        } else if (const auto* contact = as<TLadderContact>(child)) {
            en = evalContact(*contact, en) && en;
        } else if (const auto* fb = as<TLadderFunctionBlock>(child)) {
            en = evalBlock(*fb, en) && en;
        } else if (as<TLadderParallelBlock>(child)) {
            en = evalParallel(child, en) && en;
        } else if (as<TLadderSeriesBlock>(child)) {
            en = evalSeries(child, en) && en;
        }
    }
    return en;
}

bool TLadderInterpreter::evalParallel(const TLadderNode& ABlock, bool en)
{
    const auto& block = static_cast<const TLadderBlockList&>(ABlock);
    // Every branch gets the same incoming flow and the result is their OR. A coil branch passes
    // the flow on, and no branch is skipped once one is true.
    bool result = false;
    for (int i = 0; i < block.Count(); ++i) {
        const TLadderNode& child = *block.Items(i);
        bool flow = false;
        if (const auto* coil = as<TLadderCoil>(child)) {
            evalCoil(*coil, en);
            flow = en;
        } else if (const auto* jump = as<TLadderJump>(child)) {
            flow = evalJump(*jump, en);
        } else if (const auto* contact = as<TLadderContact>(child)) {
            flow = evalContact(*contact, en);
        } else if (const auto* fb = as<TLadderFunctionBlock>(child)) {
            flow = evalBlock(*fb, en);
        } else if (as<TLadderParallelBlock>(child)) {
            flow = evalParallel(child, en);
        } else if (as<TLadderSeriesBlock>(child)) {
            flow = evalSeries(child, en);
        }
        result = result || flow;
    }
    return result;
}

bool TLadderInterpreter::evalContact(const TLadderContact& AContact, bool en)
{
    const PLadderVar& var = AContact.LadderVar;
    // Without flow a contact is false, even a normally closed or edge contact.
    if (!en || !var)
        return false;
    // A constant reads its default value: type 1 is true for 0 and every other type for nonzero.
    // Edge types therefore act as normally open on constants.
    if (var->VarIsConst()) {
        const int v = var->IOItem()->DefaultValue;
        return AContact.ContactType == 1 ? v == 0 : v != 0;
    }
    const TTag& t = tag(var->IOName());
    // Type 1 is normally closed, 2 is rising, 3 is falling and any other is normally open. The
    // edges are the ones taken in scanBegin.
    switch (AContact.ContactType) {
    case 1:
        return t.value == 0;
    case 2:
        return t.rising;
    case 3:
        return t.falling;
    default:
        return t.value != 0;
    }
}

void TLadderInterpreter::evalCoil(const TLadderCoil& ACoil, bool en)
{
    if (!ACoil.LadderVar)
        return;
    TTag& t = tag(ACoil.LadderVar->IOName());
    // Writes when powered. In flag style the latch also records its state and keeps writing while
    // unpowered. A set coil powered once then writes 1 each later scan, until a powered reset coil
    // switches the latch to lReset.
    const auto latch = [&](TLatch AState, int AValue) {
        if (en || (FFlagStyle && t.latch == AState)) {
            if (FFlagStyle)
                t.latch = AState;
            write(t, AValue);
        }
    };
    switch (ACoil.CoilType) {
    case 2:
        latch(lSet, 1);
        break;
    case 3:
        latch(lReset, 0);
        break;
    case 4:
        if (FFlagStyle) {
            flagPulse(t, en, true, true);
        } else if (en) {  // the first request after a scan without one starts the pulse
            if (!t.pRequest && !t.pRequestLast)
                startPulse(t);
            t.pRequest = true;
        }
        break;
    // Without flag style the request is only recorded, and scanEnd starts the pulse at the first
    // scan without it.
    case 5:
        if (FFlagStyle)
            flagPulse(t, en, true, false);
        else if (en)
            t.nRequest = true;
        break;
    default: {
        // Type 1 inverts the flow. A coil marked as a pulse restarts its pulse on every scan whose
        // output is on, since flagPulse runs here without edge detection.
        const bool out = ACoil.CoilType == 1 ? !en : en;
        if (FCoilModes[&ACoil] == cmPulse)
            flagPulse(t, out, false, true);
        else
            write(t, out);
    }
    }
}

bool TLadderInterpreter::evalJump(const TLadderJump& AJump, bool en)
{
    if (en) {
        const QString label = AJump.JumpLabel.trimmed();
        // Labels match after trimming and ignoring case, and empty labels never match. The
        // labelled rung itself runs next. An unknown label gives -1, which ends the scan once the
        // current rung finishes.
        const auto at = std::find_if(FLabels.begin(), FLabels.end(),
                                     [&](const QString& l) { return !l.isEmpty() && l.compare(label, Qt::CaseInsensitive) == 0; });
        FNextRung = at == FLabels.end() ? -1 : int(at - FLabels.begin());
    }
    // The flow passes through unchanged.
    return en;
}

// ---- function blocks -----------------------------------------------------------------

int TLadderInterpreter::pin(const TLadderFunctionBlock& ABlock, const QString& APin)
{
    // The first pin with this name and a variable wins: a constant gives its default value and a
    // tag its current value. With no such pin it reads 0.
    for (int slot = 0; slot < ABlock.PinList.Count(); ++slot) {
        const TLadderPin* p = ABlock.PinList.Items(slot);
        if (!p || p->PinName() != APin || !p->PinVar())
            continue;
        return p->PinVar()->VarIsConst() ? p->PinVar()->IOItem()->DefaultValue : tag(p->PinVar()->IOName()).value;
    }
    return 0;
}

void TLadderInterpreter::writePin(const TLadderFunctionBlock& ABlock, const QString& APin, int AValue)
{
    for (int slot = 0; slot < ABlock.PinList.Count(); ++slot) {
        const TLadderPin* p = ABlock.PinList.Items(slot);
        // Unlike pin(), every matching pin is written.
        if (p && p->PinName() == APin && p->PinVar())
            write(tag(p->PinVar()->IOName()), AValue);
    }
}

// The rung ANDs a block's result with the power flow into it, so a block
// whose output can be on without that power flow writes it to its output pin
// (Q, Q1 or QU) and passes the power flow on.
bool TLadderInterpreter::output(const TLadderFunctionBlock& ABlock, bool AQ, bool en)
{
    // Only slots from Rows on are searched, and the first Q, Q1 or QU pin takes the result.
    for (int slot = ABlock.Rows; slot < ABlock.PinList.Count(); ++slot) {
        const TLadderPin* p = ABlock.PinList.Items(slot);
        if (p && QStringList{"Q", "Q1", "QU"}.contains(p->PinName())) {
            writePin(ABlock, p->PinName(), AQ);
            return en;
        }
    }
    // With no such pin, the block's result itself becomes the flow.
    return AQ;
}

bool TLadderInterpreter::evalBlock(const TLadderFunctionBlock& ABlock, bool en)
{
    const QString& name = ABlock.FunctionName;
    // Created on first use and keyed by node address, so each block instance keeps its own state
    // across scans.
    TBlockState& s = FBlocks[&ABlock];
    if (ABlock.Category == QLatin1String("Timer"))
        return output(ABlock, evalTimer(name, s, ABlock, en), en);
    if (ABlock.Category == QLatin1String("Counter"))
        return output(ABlock, evalCounter(name, s, ABlock, en), en);
    if (name == QLatin1String("R_TRIG") || name == QLatin1String("F_TRIG")) {
        // R_TRIG is on in the scan the flow rises and F_TRIG in the scan it falls. s.last keeps
        // the previous flow.
        const bool q = name == QLatin1String("R_TRIG") ? en && !s.last : !en && s.last;
        s.last = en;
        return output(ABlock, q, en);
    }
    // SR is set-dominant: flow sets it, and R clears it only while it is unpowered.
    if (name == QLatin1String("SR"))
        return output(ABlock, s.q = en || (s.q && !pin(ABlock, QStringLiteral("R"))), en);
    // RS is reset-dominant: R1 clears it even while flow is on.
    if (name == QLatin1String("RS"))
        return output(ABlock, s.q = !pin(ABlock, QStringLiteral("R1")) && (en || s.q), en);
    if (ABlock.Category == QLatin1String("Compare")) {
        const int a = pin(ABlock, QStringLiteral("IN1"));
        const int b = pin(ABlock, QStringLiteral("IN2"));
        // All six comparisons are computed and the block's name picks one. at() throws
        // std::out_of_range for any other name in this category.
        const std::map<QString, bool> holds = {{"GT", a > b}, {"GE", a >= b}, {"EQ", a == b},
                                               {"NE", a != b}, {"LE", a <= b}, {"LT", a < b}};
        // A true comparison passes the flow only when the block is powered.
        return en && holds.at(name);
    }
    return evalArithmetic(name, ABlock, en);
}

// Times in ms on the 10 ms tick; ET stops at PT.
bool TLadderInterpreter::evalTimer(const QString& AName, TBlockState& s, const TLadderFunctionBlock& ABlock, bool en)
{
    // A negative PT counts as 0. Elapsed time is ticks times 10 ms: timing from tick 100 with PT
    // 70, tick 107 gives 70 and TON turns on.
    const unsigned long pt = unsigned(std::max(0, pin(ABlock, QStringLiteral("PT"))));
    const auto elapsed = [&] { return (FTick - s.start) * 10UL; };
    const auto startTiming = [&] {
        if (!s.timing)
            s.start = FTick;
        s.timing = true;
    };
    const QString ET = QStringLiteral("ET");
    if (AName == QLatin1String("TON")) {  // Q after IN has been on for PT
        // TON restarts from zero whenever its power drops.
        if (!en) {
            s.timing = false;
            writePin(ABlock, ET, 0);
            return false;
        }
        startTiming();
        writePin(ABlock, ET, int(std::min(elapsed(), pt)));
        return elapsed() >= pt;
    }
    if (AName == QLatin1String("TOF")) {  // Q until IN has been off for PT
        if (en) {
            s.q = true;
            s.timing = false;
            writePin(ABlock, ET, 0);
            return true;
        }
        // Before its first powered scan, TOF stays off and does not time.
        if (!s.q)
            return false;
        startTiming();
        writePin(ABlock, ET, int(std::min(elapsed(), pt)));
        s.q = elapsed() < pt;
        return s.q;
    }
    // TP: a pulse of PT from a rising edge of IN, not retriggered
    if (en && !s.last && !s.q) {
        s.q = true;
        s.start = FTick;
    }
    s.last = en;
    // The pulse ends once PT has passed, even while power stays on. A new pulse needs power to
    // drop and rise again after it ends.
    if (s.q && elapsed() >= pt)
        s.q = false;
    // ET reads the elapsed time during the pulse, PT after it while power holds, and 0 otherwise.
    writePin(ABlock, ET, int(s.q ? elapsed() : en ? pt : 0));
    return s.q;
}

// The count lives in the CV tag; counting is on rising edges.
bool TLadderInterpreter::evalCounter(const QString& AName, TBlockState& s, const TLadderFunctionBlock& ABlock, bool en)
{
    // CTU and CTUD count up on a rising flow. CTD counts down on a rising flow, while CTUD counts
    // down on a rising CD pin, tracked in lastDown.
    int cv = pin(ABlock, QStringLiteral("CV"));
    const int pv = pin(ABlock, QStringLiteral("PV"));
    const bool up = AName != QLatin1String("CTD") && en && !s.last;
    const bool downFlow = AName == QLatin1String("CTD") ? en : pin(ABlock, QStringLiteral("CD")) != 0;
    const bool down = downFlow && !(AName == QLatin1String("CTD") ? s.last : s.lastDown);
    // R wins over LD, and either replaces counting for this scan. The count stops at the int
    // limits.
    if (pin(ABlock, QStringLiteral("R")))
        cv = 0;
    else if (pin(ABlock, QStringLiteral("LD")))
        cv = pv;
    else {
        if (up && cv < INT_MAX)
            ++cv;
        if (down && cv > INT_MIN)
            --cv;
    }
    // Edge memory is updated even on reset or load, so a flow held through a reset counts no extra
    // edge.
    s.last = en;
    s.lastDown = downFlow;
    writePin(ABlock, QStringLiteral("CV"), cv);
    if (AName == QLatin1String("CTUD"))
        writePin(ABlock, QStringLiteral("QD"), cv <= 0);
    // CTD is done at zero or below and the others at PV or above. CTUD also writes QD while cv is
    // 0 or below.
    return AName == QLatin1String("CTD") ? cv <= 0 : cv >= pv;
}

bool TLadderInterpreter::evalArithmetic(const QString& AName, const TLadderFunctionBlock& ABlock, bool en)
{
    // The inputs are widened to long long, so ADD, SUB and MUL compute exactly before wrapped()
    // cuts the result to 32 bits.
    const long long a = pin(ABlock, QStringLiteral("IN1"));
    const long long b = pin(ABlock, QStringLiteral("IN2"));
    // An unpowered block, or DIV by zero, leaves OUT as it was and stops the flow.
    if (!en || (AName == QLatin1String("DIV") && b == 0))
        return false;
    long long out = 0;
    // LIMIT clamps IN to MN first and then to MX, so with MN above MX the result is MX. An
    // unlisted name writes 0.
    if (AName == QLatin1String("MOVE"))
        out = pin(ABlock, QStringLiteral("IN"));
    else if (AName == QLatin1String("ADD"))
        out = a + b;
    else if (AName == QLatin1String("SUB"))
        out = a - b;
    else if (AName == QLatin1String("MUL"))
        out = a * b;
    else if (AName == QLatin1String("DIV"))
        out = a / b;
    else if (AName == QLatin1String("LIMIT"))
        out = std::min(std::max(pin(ABlock, QStringLiteral("IN")), pin(ABlock, QStringLiteral("MN"))),
                       pin(ABlock, QStringLiteral("MX")));
    // DIV of INT_MIN by -1 gives 2147483648 in long long, which wraps back to INT_MIN.
    writePin(ABlock, QStringLiteral("OUT"), wrapped(out));
    return true;
}
