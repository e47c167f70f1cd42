// Widgets of the test project's frames driven by touches through the main
// loop: handlers, tag writes, redraws and frame switches.
#include "KitTest.h"

namespace {

// Pixel colours as 0xRRGGBB.
const unsigned long kWhite = 0xFFFFFF, kSilver = 0xC0C0C0, kGrey = 0x808080, kBlack = 0, kNavy = 0x000080;

using WidgetTest = ProjectTest;

TEST_F(WidgetTest, FirstFrameIsPaintedWithItsWidgets)
{
    // At fixture start frame 1 is shown, painted and flushed.
    EXPECT_EQ(g_hmi_CurrentFrame, 1);
    EXPECT_EQ(Pixel(300, 100), kWhite) << "frame background";
    EXPECT_EQ(Pixel(12, 22), kSilver) << "button fill";
    EXPECT_EQ(Pixel(10, 20), kBlack) << "button outline";
    // Inside the radio group's area the frame background shows.
    EXPECT_EQ(Pixel(100, 10), kWhite) << "a radio group's container is not drawn";
    EXPECT_EQ(Pixel(300, 2), 0xFF0000UL) << "picture";
    EXPECT_GT(hmi_DisplayFlushCount(), 0UL);
}

TEST_F(WidgetTest, ButtonWritesItsTagWhilePressed)
{
    // Motor is 1 only while the press lasts, and the fill turns grey meanwhile.
    press(50, 40);
    EXPECT_EQ(VAR_VALUE(Motor), 1);
    EXPECT_EQ(Pixel(12, 22), kGrey) << "pressed fill";
    release();
    EXPECT_EQ(VAR_VALUE(Motor), 0);
    EXPECT_EQ(Pixel(12, 22), kSilver);
}

TEST_F(WidgetTest, ReleaseOutsideStillReleasesTheButton)
{
    // The pointer moves off the button before lifting, and Motor still goes back to 0.
    press(50, 40);
    hmi_HostTouchSet(1, 300, 200);
    step();
    release();
    EXPECT_EQ(VAR_VALUE(Motor), 0);
}

TEST_F(WidgetTest, CircularButtonTakesOnlyPressesInsideItsCircle)
{
    // 237,62 lies inside the circle's bounding square but outside the circle, and 250,75 lies
    // inside the circle.
    press(237, 62);
    release();
    EXPECT_EQ(VAR_VALUE(Stop), 0) << "corner of the square around the circle";
    press(250, 75);
    EXPECT_EQ(VAR_VALUE(Stop), 1);
    release();
}

TEST_F(WidgetTest, SliderFollowsThePointerAndTheTag)
{
    // Pressing at 110 gives 50, and dragging to 400 stops at the range's end of 100.
    press(110, 90);
    EXPECT_EQ(VAR_VALUE(Level), 50);
    hmi_HostTouchSet(1, 400, 90);
    step();
    EXPECT_EQ(VAR_VALUE(Level), 100) << "dragging past the end";
    release();
    // The tag drives the slider too: at 25 the value side reaches past x 55 but not x 70.
    VAR_SET(Level, 25);
    step();
    EXPECT_EQ(SliderValueGet(&Level4), 25);
    EXPECT_EQ(Pixel(55, 85), kBlack) << "value side";
    EXPECT_EQ(Pixel(70, 85), kWhite) << "the rest";
    // The tag keeps 500, while the slider shows its end of 100.
    VAR_SET(Level, 500);
    EXPECT_EQ(SliderValueGet(&Level4), 100) << "a tag value beyond the range shows the end";
}

TEST_F(WidgetTest, CheckBoxTogglesOnTap)
{
    // Toggles against the starting value, whatever the project sets it to.
    int before = CheckBoxValueGet(&Lamp5);
    tap(50, 120);
    EXPECT_EQ(CheckBoxValueGet(&Lamp5), !before);
    EXPECT_EQ(VAR_VALUE(Lamp), !before);
    tap(50, 120);
    EXPECT_EQ(VAR_VALUE(Lamp), before);
}

TEST_F(WidgetTest, CheckBoxWithPicturesShowsItsTag)
{
    // The checked picture shows green, and the unchecked one red.
    VAR_SET(Pump, 1);
    step();
    EXPECT_EQ(Pixel(121, 111), 0x00FF00UL);
    tap(125, 115);
    EXPECT_EQ(VAR_VALUE(Pump), 0);
    EXPECT_EQ(Pixel(121, 111), 0xFF0000UL);
}

TEST_F(WidgetTest, RadioButtonsOfAGroupExcludeEachOther)
{
    // Mode is the selected button's index, so tapping the third button writes 2 and clears the
    // other two.
    EXPECT_EQ(RadioButtonGroupValueGet(&R7), 1) << "the tag's initial value selects the second button";
    tap(50, 200);
    EXPECT_EQ(VAR_VALUE(Mode), 2);
    EXPECT_EQ(RadioButtonSelectedGet(&R9), 1);
    EXPECT_EQ(RadioButtonSelectedGet(&R7) + RadioButtonSelectedGet(&R8), 0);
    VAR_SET(Mode, 0);
    step();
    EXPECT_EQ(RadioButtonSelectedGet(&R7), 1);
    EXPECT_EQ(RadioButtonSelectedGet(&R8) + RadioButtonSelectedGet(&R9), 0);
}

TEST_F(WidgetTest, LabelsShowTheirTagsValue)
{
    // Speed shows one decimal, so -1234 becomes -123.4.
    VAR_SET(Speed, -1234);
    VAR_SET(Count, 42);
    step();
    EXPECT_STREQ(Speed10.pcText, "-123.4");
    EXPECT_STREQ(Count11.pcText, "42");
}

TEST_F(WidgetTest, HotSpotSwitchesFrames)
{
    // Hot is 1 while pressed. The switch to frame 2 shows after the release and one more step.
    press(260, 115);
    EXPECT_EQ(VAR_VALUE(Hot), 1);
    release();
    step();
    EXPECT_EQ(VAR_VALUE(Hot), 0);
    EXPECT_EQ(g_hmi_CurrentFrame, 2);
    EXPECT_EQ(Pixel(300, 230), kNavy);
    // After the switch, the old button's place no longer writes Motor, since its widget and tag
    // displays are gone.
    EXPECT_FALSE(WidgetIsInTree(&Start3.sBase)) << "the first frame's widgets are gone";
    EXPECT_EQ(Level.display, nullptr) << "and so are its tag displays";
    press(50, 40);
    release();
    EXPECT_EQ(VAR_VALUE(Motor), 0);
}

TEST_F(WidgetTest, UnknownFrameNameStaysOnTheFrame)
{
    // An unknown name leaves frame 1 shown.
    hmi_GotoFrameByName("Nowhere");
    step();
    EXPECT_EQ(g_hmi_CurrentFrame, 1);
}

class SetupFrameTest : public ProjectTest {
protected:
    // Each test starts on frame 2, after the fixture's own setup.
    void SetUp() override
    {
        ProjectTest::SetUp();
        gotoFrame(2);
    }
};

TEST_F(SetupFrameTest, FrameEventsRun)
{
    // Leaving the frame runs its event, which lowers the counter by one.
    int shown = setup_Shown();
    gotoFrame(1);
    EXPECT_EQ(setup_Shown(), shown - 1);
}

TEST_F(SetupFrameTest, PaintBoxDrawsWithinItself)
{
    // Green is counted over a window larger than the paint box, which spans x 100 to 149 and y 10
    // to 49. Any green outside that rectangle fails the test.
    EXPECT_GT(setup_Plots(), 0);
    int inside = 0, outside = 0;
    for (long y = 0; y < 100; ++y)
        for (long x = 60; x < 200; ++x)
            if (Pixel(x, y) == 0x00FF00UL)
                ++(x >= 100 && x < 150 && y >= 10 && y < 50 ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(SetupFrameTest, TimerRunsItsHandlerEveryInterval)
{
    // The tick handler runs no tick within 49 steps and two within 100. It runs none while the
    // timer is disabled for another 100.
    int ticks = setup_Ticks();
    step(49);
    EXPECT_EQ(setup_Ticks(), ticks);
    step(51);
    EXPECT_EQ(setup_Ticks(), ticks + 2);
    TimerDisable(&Tick21);
    step(100);
    TimerEnable(&Tick21);
    EXPECT_EQ(setup_Ticks(), ticks + 2);
}

TEST_F(SetupFrameTest, HeldButtonRepeats)
{
    int clicks = setup_BackClicks();
    // The button is held through 60 steps with no release.
    press(50, 25);
    step(60);
    EXPECT_EQ(setup_BackClicks(), clicks + 5) << "the press, then at 300, 400, 500 and 600 ms";
    release();
    step();
    EXPECT_EQ(g_hmi_CurrentFrame, 1) << "its release goes back";
}

TEST_F(SetupFrameTest, StandardHandlersGetTheirValues)
{
    // A vertical slider reads 10 at its top and 0 at its bottom, the reverse of screen y.
    press(170, 10);
    release();
    EXPECT_EQ(setup_SliderValue(), 10) << "top of a vertical slider";
    press(170, 110);
    release();
    EXPECT_EQ(setup_SliderValue(), 0);
    long checked = setup_Checked();
    tap(40, 70);
    EXPECT_NE(setup_Checked(), checked);
    // The third radio button of this frame has index 1 in its own group.
    tap(50, 125);
    EXPECT_EQ(setup_Radio(), 1);
    int hot = setup_HotClicks();
    tap(220, 170);
    EXPECT_EQ(setup_HotClicks(), hot + 1);
}

} // namespace
