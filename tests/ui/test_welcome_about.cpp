// The welcome dialog's choices and the about box.
#include "CaseName.h"
#include "TestInstall.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "ui/uFormAbout.h"
#include "ui/uMostRecentFiles.h"
#include "ui/uWelcomeForm.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture giving every welcome test a recent-files list stored in the data module's user config
// ini, with one project file that exists on disk and one that is never written, so both outcomes
// of opening a recent entry can be reached.
class WelcomeTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The list is built on the same ini that showWelcome reads, and it gets the dialogs
        // recorder so the messages it shows can be checked afterwards.
        mru = std::make_unique<TMostRecentFiles>(*Tdm().UserConfigIni(), 30, &dialogs);
        // Only recent.hxp is written, so missing.hxp stays absent on disk and becomes the entry
        // that raises the "no longer exists" message.
        WriteTestFile(workPath("recent.hxp"), "<project/>");
        // Shown as: 1 the first, 2 the missing one.
        mru->AddFile(workPath("missing.hxp"));
        // The order of the two AddFile calls matters: the row order asserted in the tests below
        // shows the file added last listed first.
        mru->AddFile(workPath("recent.hxp"));
    }
    void TearDown() override
    {
        // The list is released before the base tear-down, while the ini it was built on still
        // exists.
        mru.reset();
        DataModuleTest::TearDown();
    }
    // Looks the widget up by object name on each call, so each form built in a test is searched on
    // its own.
    QListWidget* list(TWelcomeForm& form) { return form.findChild<QListWidget*>("projectList"); }
    // The fallback is true, so an unset key counts as showing the welcome dialog on startup.
    bool showWelcome() { return Tdm().UserConfigIni()->ReadBool("System", "ShowWelcome", true); }

    std::unique_ptr<TMostRecentFiles> mru;
};

TEST_F(WelcomeTest, ListsOpenAnotherThenTheRecentProjects)
{
    TWelcomeForm form(nullptr, Tdm(), *mru);
    EXPECT_EQ(form.windowTitle(), "Welcome to " + Tdm().ApplicationTitle());
    QStringList rows;
    for (int i = 0; i < list(form)->count(); ++i)
        rows << list(form)->item(i)->text();
    // Row 0 is the fixed "Open another" entry, and the recent files follow it; the missing file is
    // still listed, because filling the list does not check whether a file exists.
    EXPECT_EQ(rows, QStringList({"<Open another project ...>", workPath("recent.hxp"), workPath("missing.hxp")}));
}

// One row of the open-choice table: Name labels the case for TNamedCase, row is the selection to
// make, choice and path are the expected outcome, and closes says whether the dialog accepts.
struct OpenCase {
    const char* Name;
    int row;
    TWelcomeForm::TChoice choice;
    const char* path;  // relative to the work folder
    bool closes;
};

class WelcomeOpen : public WelcomeTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(WelcomeOpen, ChoosesByTheSelectedEntry)
{
    TWelcomeForm form(nullptr, Tdm(), *mru);
    // Row -1 clears the selection, which is the case where OpenProject falls back to opening
    // another project.
    list(form)->setCurrentRow(GetParam().row);
    form.OpenProject();
    EXPECT_EQ(form.Choice(), GetParam().choice);
    // An empty path means no path is expected, so it is compared with an empty QString instead of
    // being passed to workPath.
    EXPECT_EQ(form.ChosenPath(), *GetParam().path ? workPath(GetParam().path) : QString());
    // For the missing file the result is not Accepted, so the form stays open and the user can
    // choose again.
    EXPECT_EQ(form.result() == QDialog::Accepted, GetParam().closes);
    // The information message is the only feedback for a missing file; the three closing cases
    // must show none at all.
    EXPECT_EQ(dialogs.texts("information"),
              GetParam().closes ? QStringList() : QStringList({"The project file no longer exists."}));
}

// Row 0 and no selection both give OpenOther, row 1 gives the existing recent file, and row 2
// gives the missing one, which yields no choice and keeps the form open.
INSTANTIATE_TEST_SUITE_P(
    Cases, WelcomeOpen,
    ::testing::Values(OpenCase{"OpenAnother", 0, TWelcomeForm::TChoice::OpenOther, "", true},
                      OpenCase{"NothingSelected", -1, TWelcomeForm::TChoice::OpenOther, "", true},
                      OpenCase{"Recent", 1, TWelcomeForm::TChoice::OpenRecent, "recent.hxp", true},
                      OpenCase{"RecentMissing", 2, TWelcomeForm::TChoice::None, "", false}),
    TNamedCase());

TEST_F(WelcomeTest, ADoubleClickOpensTheEntry)
{
    TWelcomeForm form(nullptr, Tdm(), *mru);
    QListWidget* projects = list(form);
    // The signal is emitted directly, so the form need not be shown; it must lead to the same
    // choice as selecting row 1 and calling OpenProject.
    emit projects->itemDoubleClicked(projects->item(1));
    EXPECT_EQ(form.Choice(), TWelcomeForm::TChoice::OpenRecent);
    EXPECT_EQ(form.ChosenPath(), workPath("recent.hxp"));
}

TEST_F(WelcomeTest, NewProjectRemembersTheCheckBox)
{
    // Both values are tried, so a form that always writes true or always writes false fails one of
    // the passes; each pass builds a fresh form.
    for (bool checked : {false, true}) {
        TWelcomeForm form(nullptr, Tdm(), *mru);
        form.findChild<QCheckBox*>("showOnStartup")->setChecked(checked);
        form.NewProject();
        EXPECT_EQ(form.Choice(), TWelcomeForm::TChoice::NewProject);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(showWelcome(), checked);
    }
}

TEST_F(WelcomeTest, TheCheckBoxStartsFromTheSetting)
{
    // false is written first, against the fallback of true, so the check shows that the box is
    // loaded from the setting and not left at its default.
    Tdm().UserConfigIni()->WriteBool("System", "ShowWelcome", false);
    TWelcomeForm form(nullptr, Tdm(), *mru);
    EXPECT_FALSE(form.findChild<QCheckBox*>("showOnStartup")->isChecked());
}

TEST_F(WelcomeTest, EscapeClosesWithoutAChoiceOrASetting)
{
    Tdm().UserConfigIni()->WriteBool("System", "ShowWelcome", true);
    TWelcomeForm form(nullptr, Tdm(), *mru);
    // The setting is true and the box is unchecked, so storing the box on Escape would show up as
    // false.
    form.findChild<QCheckBox*>("showOnStartup")->setChecked(false);
    form.show();
    // QDialog rejects on Escape; the setting stays true, so a rejected dialog does not store the
    // check box.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.Choice(), TWelcomeForm::TChoice::None);
    EXPECT_TRUE(showWelcome());
}

TEST_F(WelcomeTest, RemovingNonexistentFilesRefillsTheList)
{
    TWelcomeForm form(nullptr, Tdm(), *mru);
    auto* remove = form.findChild<QPushButton*>("removeNonexistentFiles");
    // Only missing.hxp is absent, so one entry goes and the fixed row plus recent.hxp remain.
    remove->click();
    EXPECT_EQ(list(form)->count(), 2);
    EXPECT_EQ(list(form)->item(1)->text(), workPath("recent.hxp"));
    // The removal reaches the shared recent-files list as well, not only the widget.
    EXPECT_EQ(mru->Files(), QStringList({workPath("recent.hxp")}));
    // Once no missing file is left, the button is disabled.
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(WelcomeTest, HoveringAPictureExplainsIt)
{
    TWelcomeForm form(nullptr, Tdm(), *mru);
    auto* status = form.findChild<QStatusBar*>();
    const std::pair<const char*, const char*> pictures[] = {{"newProject", "Create a new project"},
                                                            {"openProject", "Open an existing project"}};
    for (const auto& [name, text] : pictures) {
        auto* picture = form.findChild<QToolButton*>(name);
        // The three points give the same position inside the button; sending the event directly
        // needs no real cursor.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(picture, &enter);
        EXPECT_EQ(status->currentMessage(), text);
        // Leaving must clear the message, so no stale hint stays in the status bar.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(picture, &leave);
        EXPECT_EQ(status->currentMessage(), QString());
    }
}

// ---- about box ----------------------------------------------------------------------

class AboutTest : public DataModuleTest {};

TEST_F(AboutTest, ShowsTheProductAndTheMachine)
{
    TformAbout about(nullptr, Tdm());
    EXPECT_EQ(about.windowTitle(), "About Velmaris");
    auto text = [&](const char* name) { return about.findChild<QLabel*>(name)->text(); };
    // Each expected value comes from the same data module or Platform call the about box uses.
    EXPECT_EQ(text("applicationTitle"), Tdm().ApplicationTitle());
    EXPECT_TRUE(text("applicationTitle").startsWith("Velmaris STD "));
    EXPECT_EQ(text("version"), VELMARIS_VERSION);
    EXPECT_EQ(text("operatingSystem"), Platform::OSDescription());
    EXPECT_FALSE(text("processor").isEmpty());
    // The processor text must carry no leading or trailing blanks.
    EXPECT_EQ(text("processor"), text("processor").trimmed());
    // ASSERT, not EXPECT, because a zero memory size would make the next comparison meaningless.
    ASSERT_GT(Platform::PhysicalMemoryMB(), 0);
    EXPECT_EQ(text("memory"), QString::number(Platform::PhysicalMemoryMB()) + " MB");
    EXPECT_EQ(about.findChild<QPushButton*>("ok")->text(), "&Ok");
}

TEST_F(AboutTest, ClickingTheAddressesOpensThem)
{
    TformAbout about(nullptr, Tdm());
    QList<QUrl> opened;
    // OpenUrl is replaced so each click is recorded instead of starting a mail client or a
    // browser; returning true reports success.
    about.OpenUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    about.show();
    // Mouse clicks reach the labels only once the window is shown and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    for (const char* name : {"email", "webAddress"}) {
        auto* label = about.findChild<QLabel*>(name);
        // Clicks 4 pixels in from the left at mid-height, inside the label's text.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
    }
    // The two labels must open a mailto URL and a web URL, in the order they were clicked.
    EXPECT_EQ(opened, QList<QUrl>({QUrl("mailto:support@velmaris.example"), QUrl("https://velmaris.example")}));
}

}  // namespace
