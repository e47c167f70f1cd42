// The new-project wizard as the user fills it in.
#include "TestInstall.h"

#include "project/uDM.h"
#include "project/uIniObject.h"
#include "ui/uNewProjectForm.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Each test starts with the data module's location set to the work folder's "Projects"; the wizard
// shows it as the default location.
class NewProjectFormTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Tdm().setLocation(workPath("Projects"));
    }
    // Looks up a named child of type W. A missing child is reported by EXPECT_NE but null is still
    // returned, so a caller that uses it stops there.
    template <typename W>
    static W* child(const QWidget& form, const char* name)
    {
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The radio button for an orientation is named "rb" followed by OrientName(o).
    static QRadioButton* orient(const QWidget& form, THMIOrient o)
    {
        return child<QRadioButton>(form, ("rb" + OrientName(o)).toLatin1().constData());
    }
    static bool okEnabled(const QWidget& form) { return child<QPushButton>(form, "btnOK")->isEnabled(); }
    // Unlike setText, keyClicks sends key events one character at a time, the way a user types.
    static void typeName(const QWidget& form, const QString& name)
    {
        QLineEdit* edit = child<QLineEdit>(form, "edProjectName");
        edit->clear();
        QTest::keyClicks(edit, name);
    }
    // The model must be listed exactly once. A click at the centre of its row selects it the way a
    // mouse would. ASSERT_EQ in this void helper returns only from the helper, not from the test.
    static void clickModel(const QWidget& form, const QString& model)
    {
        QListWidget* list = child<QListWidget>(form, "lbModels");
        const auto found = list->findItems(model, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << model.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    }
    // Writes to the NewProject section of the user settings, where the wizard reads its starting
    // choices when it is built.
    void setUserDefault(const char* key, const char* value)
    {
        Tdm().UserConfigIni()->WriteString("NewProject", key, value);
    }
};

TEST_F(NewProjectFormTest, ShowsTheStoredChoices)
{
    // The stored driver selects the ZNV family and its model. The stored orientation is taken as
    // it is, and programming type 0 gives style 0.
    setUserDefault("Driver", "ZNV-4300");
    setUserDefault("Orientation", "Portrait");
    Tdm().setProgrammingType(0);
    TNewProjectForm form(nullptr, Tdm());
    form.show();
    EXPECT_TRUE(child<QPushButton>(form, "btnZNV")->isChecked());
    EXPECT_EQ(child<QListWidget>(form, "lbModels")->count(), 4);  // the current ZNV models
    EXPECT_EQ(form.DocType(), "ZNV-4300");
    EXPECT_EQ(form.Orient(), hoPortrait);
    EXPECT_EQ(form.Location(), workPath("Projects"));
    EXPECT_EQ(form.ProgrammingStyle(), 0);
    // OK stays disabled until a name is typed.
    EXPECT_FALSE(okEnabled(form));  // no name yet
    typeName(form, "Pump");
    EXPECT_TRUE(okEnabled(form));
}

TEST_F(NewProjectFormTest, DiscontinuedStoredModelStaysListed)
{
    // A stored model that is no longer sold is still selected, under its ZNT family.
    setUserDefault("Driver", "ZNT-3500");
    TNewProjectForm form(nullptr, Tdm());
    EXPECT_TRUE(child<QPushButton>(form, "btnZNT")->isChecked());
    EXPECT_EQ(form.DocType(), "ZNT-3500");
}

TEST_F(NewProjectFormTest, PortraitOnlyModelMovesTheOrientation)
{
    TNewProjectForm form(nullptr, Tdm());
    form.show();
    // With no stored choice the wizard starts in Landscape.
    ASSERT_EQ(form.Orient(), hoLandscape);
    // ZNT-2800 allows only the two portrait orientations, so the landscape ones are disabled and
    // the choice moves to Portrait.
    clickModel(form, "ZNT-2800");
    EXPECT_EQ(form.DocType(), "ZNT-2800");
    EXPECT_FALSE(orient(form, hoLandscape)->isEnabled());
    EXPECT_FALSE(orient(form, hoLandscapeFlip)->isEnabled());
    EXPECT_TRUE(orient(form, hoPortraitFlip)->isEnabled());
    EXPECT_TRUE(orient(form, hoPortrait)->isChecked());
    EXPECT_EQ(form.Orient(), hoPortrait);

    QTest::mouseClick(orient(form, hoPortraitFlip), Qt::LeftButton);
    // A model that allows the current choice leaves it alone, so PortraitFlip stays after
    // ZNT-7000.
    clickModel(form, "ZNT-7000");  // every orientation: the choice stays
    EXPECT_TRUE(orient(form, hoLandscape)->isEnabled());
    EXPECT_EQ(form.Orient(), hoPortraitFlip);
}

TEST_F(NewProjectFormTest, OkNeedsAModel)
{
    TNewProjectForm form(nullptr, Tdm());
    form.show();
    typeName(form, "Pump");
    ASSERT_TRUE(okEnabled(form));
    // Switching to the ZNV family drops the ZNT-7000 choice. The model and driver become empty and
    // OK is disabled.
    QTest::mouseClick(child<QPushButton>(form, "btnZNV"), Qt::LeftButton);  // the ZNT model is not listed
    EXPECT_EQ(form.DocType(), "");
    EXPECT_EQ(form.DriverName(), "");
    EXPECT_FALSE(okEnabled(form));
    // Calling accept() directly, past the disabled button, still leaves the result Rejected.
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    clickModel(form, "ZNV-3500");
    EXPECT_TRUE(okEnabled(form));
}

TEST_F(NewProjectFormTest, ConfirmedNameBecomesAnIdentifier)
{
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {{"my pump", "my_pump"}, {"9lives ", "_lives"}};
    for (const auto& c : cases) {
        TNewProjectForm form(nullptr, Tdm());
        form.show();
        typeName(form, c.typed);
        QTest::mouseClick(child<QPushButton>(form, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(child<QLineEdit>(form, "edProjectName")->text(), c.name);
        EXPECT_EQ(form.ProjectName(), c.name);
        EXPECT_EQ(form.FullProjectName(), workPath("Projects") + "/" + c.name + "/" + c.name + ".hxp");
        EXPECT_EQ(form.DocType(), "ZNT-7000");
    }
    // The name is corrected in the edit itself, with no message to the user.
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(NewProjectFormTest, BadLocationKeepsTheWizardOpen)
{
    TNewProjectForm form(nullptr, Tdm());
    form.show();
    typeName(form, "Pump");
    // A location containing "&" is refused. One error is shown, the wizard stays open and the data
    // module's location is left as it was.
    child<QLineEdit>(form, "edLocation")->setText(workPath("a&b"));
    QTest::mouseClick(child<QPushButton>(form, "btnOK"), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.texts("error").size(), 1u);
    EXPECT_EQ(Tdm().Location(), workPath("Projects"));
}
