// The reminder of a backlight that never turns off, over the stored
// reminder date and the user's answers.
#include "TestInstall.h"

#include "project/uBacklightReminder.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/uProject.h"

class BacklightReminderTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Tdm().InitProject(&tree);
    }
    TMemoryTreeView tree;
};

TEST_F(BacklightReminderTest, AskedFromTheReminderDateAndPostponedByTheAnswers)
{
    const QDate today(2026, 12, 13);
    struct Case {
        const char* stored;  // the reminder date in the settings ("" none)
        int autoOff;
        std::vector<TDialogAnswer> answers;
        int questions;
        bool configuration;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"", 30, {}, 0, false, ""},                                                    // the backlight turns off
        {"", 0, {TDialogAnswer::Yes}, 1, true, ""},                                    // due: 9 days ago by default
        {"", 0, {TDialogAnswer::No, TDialogAnswer::Yes}, 2, false, "2027/03/13"},     // postponed by 90 days
        {"", 0, {TDialogAnswer::No, TDialogAnswer::No}, 2, false, "2026/12/13"},      // asked again from today
        {"2026/12/10", 0, {TDialogAnswer::No}, 1, false, "2026/12/10"},               // 3 days: no second question
        {"2026/12/14", 0, {}, 0, false, "2026/12/14"},                                 // not due yet
        {"garbage", 0, {TDialogAnswer::No, TDialogAnswer::Yes}, 2, false, "2027/03/13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + std::to_string(c.autoOff));
        TIniObject& settings = *Tdm().UserConfigIni();
        settings.WriteString("System", "CheckLcdAutoOff", c.stored);
        Tdm().Project()->iCfgLcdAutoOff = c.autoOff;
        dialogs.calls.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(RemindOfBacklight(*Tdm().Project(), settings, dialogs, today), c.configuration);
        EXPECT_EQ(int(dialogs.texts("question").size()), c.questions);
        EXPECT_EQ(settings.ReadString("System", "CheckLcdAutoOff", ""), c.storedAfter);
    }
}
