// Touching the Bottling example on the headless runner: buttons, the slider
// and the check box write their tags, and the navigation goes to the other
// frames.
#include "BottlingRunFixture.h"
#include "CaseName.h"

namespace {

// A script after the first pass (the Overview frame), and tags with the
// values that the tag file then shows.
struct TTouchCase {
    const char* Name;
    const char* script;
    std::vector<std::pair<const char*, const char*>> tags;
};

// The ladder scans every tenth pass: what it does with a tag that a widget
// sets shows when the widget holds it for ten passes. With the stop push
// button (normally closed) and the emergency stop released, Start latches
// Running, which runs the conveyor; Stop ends it.
const char* const LineReady = "set LineIO_DI1 1\nset LineIO_DI4 1\n";

const TTouchCase TouchCases[] = {
    // Overview, a "SoftPLC" frame: the widgets write their tags.
    {"Start is 1 while pressed", "press 90 378", {{"StartCmd", "1"}}},
    {"Start is 0 after the release", "tap 90 378", {{"StartCmd", "0"}}},
    {"a press beside Start leaves it", "press 158 378", {{"StartCmd", "0"}}},
    {"the circular Stop at its centre", "press 194 378", {{"StopCmd", "1"}}},
    {"Jog, a bit button, while pressed", "press 283 378", {{"ConveyorJog", "1"}}},
    // The slider spans 219 pixels from 344 for 0 to 120: 73 pixels are 40.
    {"the slider dragged to a third", "press 350 380\nmove 417 380\nrelease", {{"LineSpeed", "40"}}},
    {"the slider dragged past its end", "press 350 380\nmove 700 380\nrelease", {{"LineSpeed", "120"}}},
    {"the Auto check box tapped turns AutoMode off", "tap 680 362", {{"AutoMode", "0"}}},
    {"Start held for a scan runs the line",
     "press 90 378\nrun 10\nrelease\nrun 10",
     {{"StartCmd", "0"}, {"Running", "1"}, {"LineIO_DO0", "1"}}},
    {"Stop held for a scan halts it",
     "press 90 378\nrun 10\nrelease\npress 194 378\nrun 10\nrelease\nrun 10",
     {{"StopCmd", "0"}, {"Running", "0"}, {"LineIO_DO0", "0"}}},
    // Settings, a "Standard" frame: the user's handlers write the tag.
    {"Lamp while pressed", "goto Settings\npress 722 362", {{"LampTest", "1"}}},
    {"Lamp after the release", "goto Settings\ntap 722 362", {{"LampTest", "0"}}},
};

// A navigation: after the first pass, a script that should show a frame,
// checked against the frame reached by "goto".
struct TNavigationCase {
    const char* Name;
    const char* script;
    const char* frame;
};

const TNavigationCase NavigationCases[] = {
    {"the Filler button of Overview (its target frame)", "tap 405 452", "Filler"},
    {"the Settings button of Filler", "goto Filler\ntap 525 452", "Settings"},
    {"the logo's hot spot on Settings (the user's handler)", "goto Settings\ntap 70 28", "Overview"},
};

class BottlingTouchTest : public BottlingRunTest, public ::testing::WithParamInterface<TTouchCase> {};
class BottlingNavigationTest : public BottlingRunTest, public ::testing::WithParamInterface<TNavigationCase> {};

} // namespace

TEST_P(BottlingTouchTest, WidgetsWriteTheirTags)
{
    const TProgramRun run =
        runScript("run 1\n" + QByteArray(LineReady) + GetParam().script + "\ntags after.txt\n");
    ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Text().toStdString();
    for (const auto& [tag, value] : GetParam().tags)
        EXPECT_EQ(tagValue(QStringLiteral("after.txt"), QString::fromLatin1(tag)), QString::fromLatin1(value)) << tag;
}

INSTANTIATE_TEST_SUITE_P(Bottling, BottlingTouchTest, ::testing::ValuesIn(TouchCases), TNamedCase());

// The frame a touch leads to is drawn as the frame that "goto" shows (the
// frame the touch was made on looks different).
TEST_P(BottlingNavigationTest, TheButtonShowsTheOtherFrame)
{
    const QByteArray frame = GetParam().frame;
    const TProgramRun run = runScript("run 1\n" + QByteArray(GetParam().script) +
                                      "\nrun 10\npng touched.png\ngoto " + frame + "\nrun 10\npng reached.png\n");
    ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Text().toStdString();
    const QImage touched = picture(QStringLiteral("touched.png"));
    ASSERT_FALSE(touched.isNull());
    EXPECT_EQ(touched, picture(QStringLiteral("reached.png")));
}

INSTANTIATE_TEST_SUITE_P(Bottling, BottlingNavigationTest, ::testing::ValuesIn(NavigationCases), TNamedCase());
