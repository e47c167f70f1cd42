// "Select variable" on a small project: the scopes and tags of the browse
// page, the constant and handle pages, "Clear Selection", and the dialog as
// the editor of a widget's tag name (one undo step, Cancel changes nothing).
#include "test_ladder_designer_fixture.h"

#include "document/uFlexPanel.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "document/uFlexTextPushButton.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "ui/uValueEditors.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTabWidget>

namespace {

class SelectVarFormTest : public LadderProjectTest {
protected:
    // Builds the dialog on the project, optionally around a variable being edited. The filter is
    // cleared before showing because a filter typed in one dialog comes back in the next (see
    // TheScopeAndTheFilterAreRemembered); a leftover filter would narrow ShownTags. Tests that
    // type a filter clear it again before they end.
    std::unique_ptr<TSelectVarForm> open(const PLadderVar& var = nullptr)
    {
        auto form = std::make_unique<TSelectVarForm>(Tdm().Project(), var);
        child<QLineEdit>(*form, "edFilter")->clear();
        form->show();
        return form;
    }
    // Picks a scope by the text the box shows. "    Alarms" keeps its four leading spaces, so
    // callers must pass it exactly as listed.
    static void setScope(TSelectVarForm& f, const QString& scope)
    {
        auto* box = child<QComboBox>(f, "cbScope");
        box->setCurrentIndex(box->findText(scope));
    }
    // Finds a project tag by exact, case-sensitive name in the project's variable list. Every item
    // of that list is taken to be a TIOItem. Returns null when no tag has the name.
    TIOItem* tag(const QString& name) const
    {
        TItemList tags;
        Tdm().Project()->GetVarList(tags);
        for (const auto& [n, item] : tags)
            if (n == name)
                return static_cast<TIOItem*>(item);
        return nullptr;
    }
};

TEST_F(SelectVarFormTest, ScopesFilterAndSortTheTags)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), "Select variable");
    // The scopes come in this order: "(Global)" is index 0, "    Alarms" is index 2 and "Pump" is
    // index 3. The next test relies on these indexes.
    EXPECT_EQ(f->Scopes(), (QStringList{"(Global)", "(Virtual)", "    Alarms", "Pump"}));
    // The device's channels come with its state tags.
    const QStringList pump = f->ShownTags().mid(0, f->ShownTags().size() - 6);
    EXPECT_EQ(pump.value(0), "Pump_DI0");
    const QStringList virtuals = {"Start", "Stop", "Motor", "Lamp", "HighLevel", "MotorFault"};
    EXPECT_EQ(f->ShownTags(), pump + virtuals);
    // Each scope narrows the global list. "    Alarms" holds two of the virtual tags, and "Pump"
    // holds the device tags taken above.
    const struct {
        const char* scope;
        QStringList tags;
    } scopes[] = {
        {"(Virtual)", virtuals},
        {"    Alarms", {"HighLevel", "MotorFault"}},
        {"Pump", pump},
    };
    for (const auto& s : scopes) {
        setScope(*f, s.scope);
        EXPECT_EQ(f->ShownTags(), s.tags) << s.scope;
    }
    setScope(*f, "(Global)");
    // The filter ignores case: "mOTOR" keeps Motor and MotorFault and drops every other tag.
    QTest::keyClicks(child<QLineEdit>(*f, "edFilter"), "mOTOR");
    EXPECT_EQ(f->ShownTags(), (QStringList{"Motor", "MotorFault"}));
    child<QLineEdit>(*f, "edFilter")->clear();
    auto* grid = child<QTableWidget>(*f, "gridVars");
    // A click 5 px inside the first header section sorts by the tag column. The shown list then
    // matches the same set after QStringList::sort, which is case-sensitive.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    QStringList sorted = pump + virtuals;
    sorted.sort();
    EXPECT_EQ(f->ShownTags(), sorted);
}

TEST_F(SelectVarFormTest, TheScopeAndTheFilterAreRemembered)
{
    TIniObject& settings = *Tdm().Project()->INI();
    // A stored scope of 99 lies past the four entries, so the box falls back to index 0.
    settings.WriteInteger("SelectVar", "Scope", 99);
    EXPECT_EQ(child<QComboBox>(*open(), "cbScope")->currentIndex(), 0) << "a stored scope past the list";

    settings.WriteInteger("SelectVar", "Scope", 2);
    auto f = open();
    EXPECT_EQ(child<QComboBox>(*f, "cbScope")->currentText(), "    Alarms");
    setScope(*f, "Pump");
    QTest::keyClicks(child<QLineEdit>(*f, "edFilter"), "di0");
    EXPECT_EQ(f->ShownTags(), QStringList{"Pump_DI0"});
    click(*f, "btnOK");
    ASSERT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->Result()->IOItem(), tag("Pump_DI0")) << "the project's tag itself";
    // OK stores the scope chosen last: Pump, index 3, replaces the 2 read at opening.
    EXPECT_EQ(settings.ReadInteger("SelectVar", "Scope", -1), 3);

    // Built directly rather than through open(), so the stored filter "di0" is not cleared. It is
    // shown and already applied to the list.
    TSelectVarForm next(Tdm().Project(), nullptr);
    EXPECT_EQ(child<QLineEdit>(next, "edFilter")->text(), "di0");
    EXPECT_EQ(next.ShownTags(), QStringList{"Pump_DI0"});
    child<QLineEdit>(next, "edFilter")->clear();
}

// With the keys alone: the filter has the focus, Enter takes the first tag shown.
TEST_F(SelectVarFormTest, TypingFiltersAndEnterTakesTheFirstTag)
{
    auto f = open();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // Once the window is active the filter has the focus, so typing needs no click first.
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(*f, "edFilter"));
    // "highl" matches HighLevel ignoring case. Return then accepts with that first shown tag.
    QTest::keyClicks(QApplication::focusWidget(), "highl");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->Result()->IOItem(), tag("HighLevel"));
    child<QLineEdit>(*f, "edFilter")->clear();
}

TEST_F(SelectVarFormTest, ThePagesMakeTagsConstantsAndHandles)
{
    // The current variable is shown: its name in the caption, its row selected.
    PLadderVar var = TLadderVar::CreateRef(tag("Motor"));
    // The script entry answers the dialog that SelectLadderVar opens. The row is scrolled into
    // view first so the click at its rectangle lands on it.
    script = {[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Select variable - Motor");
        auto* grid = child<QTableWidget>(d, "gridVars");
        EXPECT_EQ(grid->item(grid->currentRow(), 0)->text(), "Motor");
        const QList<QTableWidgetItem*> rows = grid->findItems("HighLevel", Qt::MatchExactly);
        grid->scrollToItem(rows.value(0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(rows.value(0)).center());
        click(d, "btnOK");
        return d.result();
    }};
    // True after OK, and var is replaced in place: its IOName becomes the chosen tag's.
    ASSERT_TRUE(SelectLadderVar(Tdm().Project(), var, [this](QDialog& d) { return answer(d); }));
    EXPECT_EQ(var->IOName(), "HighLevel");

    const struct {
        const char* typed;
        int value;
    } constants[] = {{" 42 ", 42}, {"-7", -7}, {"abc", 0}};
    for (const auto& c : constants) {
        auto f = open(var);
        child<QTabWidget>(*f, "pages")->setCurrentIndex(TSelectVarForm::pgConstant);
        QTest::keyClicks(child<QLineEdit>(*f, "edConstant"), c.typed);
        click(*f, "btnOK");
        ASSERT_TRUE(f->Result()) << c.typed;
        EXPECT_TRUE(f->Result()->VarIsConst());
        EXPECT_EQ(f->Result()->DisplayName(), QString::number(c.value));
        // A constant's IOName is its unique name, not the typed text.
        EXPECT_EQ(f->Result()->IOName(), f->Result()->UniqIOName());
    }

    // A constant variable opens on the constant page with its value filled in.
    auto f = open(TLadderVar::CreateConst(5));
    EXPECT_EQ(child<QTabWidget>(*f, "pages")->currentIndex(), TSelectVarForm::pgConstant);
    EXPECT_EQ(child<QLineEdit>(*f, "edConstant")->text(), "5");
    child<QTabWidget>(*f, "pages")->setCurrentIndex(TSelectVarForm::pgHandle);
    auto* handles = child<QListWidget>(*f, "lstHandles");
    // The handle page lists exactly one handle, "eth", for this project.
    ASSERT_EQ(handles->count(), 1);
    EXPECT_EQ(handles->item(0)->text(), "eth");
    handles->setCurrentRow(0);
    click(*f, "btnOK");
    ASSERT_TRUE(f->Result());
    EXPECT_TRUE(f->Result()->VarIsHandle());
    EXPECT_EQ(f->Result()->IOName(), "eth");
}

TEST_F(SelectVarFormTest, ClearSelectionRemovesTheVariableAndCancelKeepsIt)
{
    PLadderVar var = TLadderVar::CreateRef(tag("Start"));
    auto exec = [this](QDialog& d) { return answer(d); };
    script = {[](QDialog& d) {
        click(d, "btnCancel");
        return d.result();
    }};
    // Cancel returns false and leaves the variable as it was.
    EXPECT_FALSE(SelectLadderVar(Tdm().Project(), var, exec));
    EXPECT_EQ(var->IOName(), "Start");
    script = {[](QDialog& d) {
        click(d, "btnClear");
        return d.result();
    }};
    // "Clear Selection" counts as a change: the call returns true and var becomes null.
    EXPECT_TRUE(SelectLadderVar(Tdm().Project(), var, exec));
    EXPECT_EQ(var, nullptr);
}

// A widget's tag: only the tag page; the name becomes the value in one step.
TEST_F(SelectVarFormTest, TheTagNameEditorWritesTheChosenNameAsOneStep)
{
    // These registrations let the tag-name property's Edit open this dialog, answered by the
    // script.
    RegisterStoredClassNames();
    RegisterFlexControls();
    RegisterValueEditors(Tdm(), [this](QDialog& d) { return answer(d); });
    TFlexPanel panel;
    panel.NewDocument();
    static_cast<TFlexScheme*>(panel.ActiveScheme())->setProgramStyle(ps_Ladder);
    auto* button = static_cast<TFlexTextPushButton*>(panel.CreateControl("TFlexTextPushButton", 0, 0, 60000, 30000));
    TTagNameProp* prop = button->TagNameProp();
    ASSERT_NE(prop, nullptr);
    // The value is set, and the history is cleared once active, so that only the edits below count
    // as actions.
    prop->setValue("motor");
    panel.PanelHistory()->setActive(true);
    panel.PanelHistory()->Clear();

    // Three answers, taken in order by the three Edit calls: Cancel, then choosing Lamp, then
    // Clear Selection.
    script = {[](QDialog& d) {
        EXPECT_FALSE(child<QTabWidget>(d, "pages")->isTabVisible(TSelectVarForm::pgConstant));
        EXPECT_FALSE(child<QTabWidget>(d, "pages")->isTabVisible(TSelectVarForm::pgHandle));
        // The stored "motor" is matched to the tag Motor ignoring case.
        EXPECT_EQ(d.windowTitle(), "Select variable - Motor") << "the tag is found ignoring case";
        click(d, "btnCancel");
        return d.result();
    }, chooseTag("Lamp"), [](QDialog& d) {
        click(d, "btnClear");
        return d.result();
    }};
    // Cancel returns false and records no history action.
    EXPECT_FALSE(prop->Edit());
    EXPECT_EQ(prop->Value(), "motor");
    EXPECT_EQ(panel.PanelHistory()->ActionCount(), 0);
    EXPECT_TRUE(prop->Edit());
    EXPECT_EQ(prop->Value(), "Lamp");
    EXPECT_EQ(panel.PanelHistory()->ActionCount(), 1);
    // Clear Selection writes an empty name as a second step, and undoing it brings back Lamp.
    EXPECT_TRUE(prop->Edit());
    EXPECT_EQ(prop->Value(), "");
    ASSERT_TRUE(panel.PanelHistory()->Undo());
    EXPECT_EQ(prop->Value(), "Lamp");
    UnregisterValueEditors();
}

} // namespace
