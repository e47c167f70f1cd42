// Tag run time: values, change, edge, write, latch and pulse states across
// ladder scans, and display callbacks.
#include "KitTest.h"

#include <functional>

namespace {

// scanWith brackets its body with the scan's begin and end, the way one ladder scan does, so flags
// are checked within a scan.
class TagTest : public ProjectTest {
protected:
    // One ladder scan: its start, what runs in it, its end.
    void scanWith(const std::function<void()>& body = [] {})
    {
        hmi_VarScanBegin();
        body();
        hmi_VarScanEnd();
    }
};

// Filled by CountDisplay for the display-callback test.
int g_iDisplayCalls;
PVAR g_pDisplayed;
void CountDisplay(PVAR pv)
{
    g_iDisplayCalls++;
    g_pDisplayed = pv;
}

TEST_F(TagTest, AChangeIsSeenUntilTheScanAfterTheOneThatFollowsIt)
{
    // The first empty scan settles the scan state, so E1's later change is measured against it.
    scanWith();
    VAR_SET(E1, 5);
    EXPECT_EQ(VAR_VALUE(E1), 5);
    EXPECT_TRUE(VAR_IS_CHANGED(E1));
    scanWith([] { EXPECT_TRUE(VAR_IS_CHANGED(E1)); });
    scanWith([] { EXPECT_FALSE(VAR_IS_CHANGED(E1)); });
    // Setting the value E1 already holds leaves its change flag unset.
    VAR_SET(E1, 5);
    EXPECT_FALSE(VAR_IS_CHANGED(E1)) << "writing the same value is no change";
}

TEST_F(TagTest, EdgesLastExactlyOneScan)
{
    // Edges are taken at the scan's start from the value at the previous scan, so each lasts
    // exactly one scan.
    scanWith();
    VAR_SET(E1, 1);
    scanWith([] {
        EXPECT_TRUE(VAR_FLAG_IS_RISING(E1));
        EXPECT_FALSE(VAR_FLAG_IS_FALLING(E1));
    });
    scanWith([] { EXPECT_FALSE(VAR_FLAG_IS_RISING(E1)); });
    VAR_SET(E1, 0);
    scanWith([] { EXPECT_TRUE(VAR_FLAG_IS_FALLING(E1)); });
    scanWith([] { EXPECT_FALSE(VAR_FLAG_IS_FALLING(E1)); });
    // On and off again between two scans is no edge.
    VAR_SET(E1, 1);
    // Set and cleared before the next scan starts, so that scan sees the same value as before.
    VAR_SET(E1, 0);
    scanWith([] { EXPECT_FALSE(VAR_FLAG_IS_RISING(E1) || VAR_FLAG_IS_FALLING(E1)); });
}

TEST_F(TagTest, DisplayCallbackRunsOncePerChange)
{
    // 3 is a change and 3 again is not, while the device write of 4 is. That makes two calls.
    g_iDisplayCalls = 0;
    E1.display = CountDisplay;
    VAR_SET(E1, 3);
    VAR_SET(E1, 3);
    VAR_WRITE_DEVICE(E1, 4);
    // Cleared again so later tests do not call into this test's counter.
    E1.display = 0;
    EXPECT_EQ(g_iDisplayCalls, 2);
    EXPECT_EQ(g_pDisplayed, &E1);
}

TEST_F(TagTest, DeviceWritesArePendingUntilTaken)
{
    // VAR_SET counts as a value from the device: it is not pending, yet its bit 3 is still copied
    // into bits as 0x08.
    char bits = 0;
    VAR_SET(M1_DO1, 1);
    EXPECT_EQ(VAR_GET_WRITE_BYTE(&bits, M1_DO1, 3), 0) << "a value read from the device is not written back";
    EXPECT_EQ(bits, 0x08);
    // A device write is pending once. The first take returns 1 and clears the bit, and the second
    // returns 0.
    VAR_WRITE_DEVICE(M1_DO1, 0);
    EXPECT_EQ(VAR_GET_WRITE_BYTE(&bits, M1_DO1, 3), 1);
    EXPECT_EQ(bits, 0x00);
    EXPECT_EQ(VAR_GET_WRITE_BYTE(&bits, M1_DO1, 3), 0);
    // VAR_FLAG_IS_WRITE takes the pending write, so it is true once, while the force-write tag
    // answers true every time.
    VAR_WRITE_DEVICE(N1_AO0, 7);
    EXPECT_TRUE(VAR_FLAG_IS_WRITE(N1_AO0));
    EXPECT_FALSE(VAR_FLAG_IS_WRITE(N1_AO0));
    EXPECT_TRUE(VAR_FLAG_IS_WRITE(Forced)) << "a force-write tag is always written";
    EXPECT_TRUE(VAR_FLAG_IS_WRITE(Forced));
}

TEST_F(TagTest, ValuesFollowTheSourceType)
{
    // Speed keeps 16 signed bits, so 0x18000 becomes 0x8000, which is -32768, and 0xFFFF becomes
    // -1. N1_AO0 keeps 16 unsigned bits, so -1 becomes 65535 and 0x12345 becomes 0x2345. E1 keeps
    // the full -70000.
    struct Case {
        HVAR* tag;
        int written, kept;
    } cases[] = {
        {&Speed, 0x18000, -32768}, {&Speed, 0xFFFF, -1}, {&N1_AO0, -1, 65535}, {&N1_AO0, 0x12345, 0x2345},
        {&E1, -70000, -70000},
    };
    for (const Case& c : cases) {
        PVAR_SET(c.tag, c.written);
        EXPECT_EQ(PVAR_GET(c.tag), c.kept) << c.written;
    }
}

TEST_F(TagTest, LatchIsSetOrReset)
{
    VAR_SET_FLAG(L1, VAR_FLAG_SET);
    EXPECT_TRUE(VAR_FLAG_IS_SET(L1));
    EXPECT_FALSE(VAR_FLAG_IS_RESET(L1));
    VAR_SET_FLAG(L1, VAR_FLAG_RESET);
    EXPECT_FALSE(VAR_FLAG_IS_SET(L1));
    EXPECT_TRUE(VAR_FLAG_IS_RESET(L1));
}

// The tag's value after each scan, with the power flow of each scan.
std::vector<int> PulseTrace(const std::function<void(int)>& coil, const std::vector<int>& flow, PVAR tag)
{
    // Each flow value is one scan. The value is read after the scan's end, when pulses have aged.
    std::vector<int> trace;
    for (int en : flow) {
        hmi_VarScanBegin();
        coil(en);
        hmi_VarScanEnd();
        trace.push_back(PVAR_GET(tag));
    }
    return trace;
}

TEST_F(TagTest, PulsesStartOnTheirEdgeAndLastUntilTheNextScanEnds)
{
    // An empty scan first, so the traces start from settled state.
    hmi_VarScanBegin();
    hmi_VarScanEnd();
    const std::vector<int> flow = {0, 1, 1, 1, 0, 0, 1, 0};
    // Flow 0,1,1,1,0,0,1,0 pulses on scan 2 and again on scan 7 only. Holding the request on scans
    // 3 and 4 starts nothing new.
    EXPECT_EQ(PulseTrace([](int en) { if (en) { VAR_SET_PULSE(P2); } }, flow, &P2),
              (std::vector<int>{0, 1, 0, 0, 0, 0, 1, 0}));
    // The negative pulse is on after the scans where the flow drops, 5 and 8.
    EXPECT_EQ(PulseTrace([](int en) { if (en) { VAR_SET_NOT_PULSE(N2P); } }, flow, &N2P),
              (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 1}));
    // With edge detection the pulse coils give the same traces as the two set-pulse calls above.
    EXPECT_EQ(PulseTrace([](int en) { VAR_P_PULSE(P1, en, true); }, flow, &P1),
              (std::vector<int>{0, 1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(PulseTrace([](int en) { VAR_N_PULSE(N1P, en, true); }, flow, &N1P),
              (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 1}));
    // Without edge detection the flow itself starts the pulse.
    EXPECT_EQ(PulseTrace([](int en) { VAR_P_PULSE(Z1, en, false); }, {1, 0, 0}, &Z1), (std::vector<int>{1, 0, 0}));
}

TEST_F(TagTest, APulseIsWrittenToTheDeviceOnAndOff)
{
    // The pulse start is written to the device as 1.
    char bits = 0;
    scanWith([] { VAR_P_PULSE(M1_DO2, 1, true); });
    EXPECT_EQ(VAR_GET_WRITE_BYTE(&bits, M1_DO2, 0), 1);
    EXPECT_EQ(bits, 1);
    // The pulse ends at this scan's end, and the 0 is pending for the device as well.
    scanWith([] { VAR_P_PULSE(M1_DO2, 1, true); });
    EXPECT_EQ(VAR_GET_WRITE_BYTE(&bits, M1_DO2, 0), 1);
    EXPECT_EQ(bits, 0);
}

// The ladder program of the test project, run by the main loop.
using LadderTest = ProjectTest;

TEST_F(LadderTest, ContactDrivesCoil)
{
    // In the test project's ladder, X1 drives both Y1 and Z1.
    VAR_SET(X1, 1);
    scan();
    EXPECT_EQ(VAR_VALUE(Y1), 1);
    EXPECT_EQ(VAR_VALUE(Z1), 1);
    VAR_SET(X1, 0);
    scan();
    EXPECT_EQ(VAR_VALUE(Y1), 0);
}

TEST_F(LadderTest, JumpSkipsTheRungsBeforeItsLabel)
{
    // J1 on jumps past Z1's rung, leaving Z1 at 0 while Y1 still follows X1.
    VAR_SET(J1, 1);
    VAR_SET(X1, 1);
    scan();
    EXPECT_EQ(VAR_VALUE(Y1), 1);
    EXPECT_EQ(VAR_VALUE(Z1), 0);
}

TEST_F(LadderTest, RisingContactPulsesItsCoilOnce)
{
    // A settled scan first, so E1 going to 1 is a rising edge.
    scan();
    VAR_SET(E1, 1);
    scan();
    EXPECT_EQ(VAR_VALUE(P1), 1);
    scan();
    EXPECT_EQ(VAR_VALUE(P1), 0);
    scan();
    EXPECT_EQ(VAR_VALUE(P1), 0);
    VAR_SET(E1, 0);
    scan();
    EXPECT_EQ(VAR_VALUE(N1P), 1) << "the falling contact pulses its coil";
}

TEST_F(LadderTest, SetCoilHoldsItsTagUntilAResetCoil)
{
    // Clearing L1 by hand is undone by the next scan, because the latch stays set.
    VAR_SET(S1, 1);
    scan();
    VAR_SET(S1, 0);
    VAR_SET(L1, 0);
    scan();
    EXPECT_EQ(VAR_VALUE(L1), 1) << "the latched set coil writes its tag again";
    VAR_SET(R1, 1);
    scan();
    EXPECT_EQ(VAR_VALUE(L1), 0);
}

TEST_F(LadderTest, FunctionBlockTimerAndBindings)
{
    // The timer is not done after the first scan. It is done within 8 more, by which time its
    // elapsed time has reached at least 70.
    VAR_SET(TIN, 1);
    scan();
    EXPECT_EQ(VAR_VALUE(TQ), 0);
    for (int i = 0; i < 8 && !VAR_VALUE(TQ); ++i)
        scan();
    EXPECT_EQ(VAR_VALUE(TQ), 1);
    EXPECT_GE(VAR_VALUE(TET), 70);
    // Bind2 follows Bind1 in the same scan.
    VAR_SET(Bind1, 9);
    scan();
    EXPECT_EQ(VAR_VALUE(Bind2), 9) << "a bound tag is copied after the ladder";
}

} // namespace
