// The object-list editor as the inspector opens it: the library groups of
// the installation's "Images" folder, the entries of the list, adding,
// deleting and dragging entries, and OK writing them as one undo step.
#include "ValueEditorFixture.h"

#include "document/uFlexHistory.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexRegistration.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "ui/uObjectListPropForm.h"
#include "ui/uValueEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>

namespace {

// The fixture behind the object-list editor tests: a panel holding one object list, and the form
// driven through ValueEditorTest.
class ObjectListFormTest : public ValueEditorTest<TObjectListPropForm> {
protected:
    void SetUp() override
    {
        // An "Images/Lamps" group is made from three copies of an existing drawing. The copies are
        // named out of order, so the sorted listing reads Amber, Green, Red.
        ValueEditorTest::SetUp();
        const QDir images(Tdm().BinDir() + "Images");
        QDir().mkpath(images.filePath("Lamps"));
        for (const char* name : {"Red.hwd", "Green.hwd", "Amber.hwd"})
            QFile::copy(images.filePath("Button(M)/CancelMF1.hwd"), images.filePath(QString("Lamps/") + name));
        panel.NewDocument();
        // The static_cast depends on CreateControl building the class it is named; the 32000 x
        // 32000 size is in document units.
        list = static_cast<TFlexObjectList*>(panel.CreateControl("TFlexObjectList", 0, 0, 32000, 32000));
        list->Objects()->setItems({"Lamps\\Green.hwd", "Button(M)\\CancelMF1.hwd"});
        // History is switched on and emptied after setup, so steps() counts only what the dialog
        // itself records.
        panel.PanelHistory()->setActive(true);
        panel.PanelHistory()->Clear();
    }
    // Keeps AUser in the fixture's `user` member and opens the editor of `prop`, or of the list's
    // Objects property when none is given. The callback acts for the user inside the dialog and
    // returns its result code.
    bool edit(std::function<int(TObjectListPropForm&)> AUser, TCustomProp* prop = nullptr)
    {
        user = std::move(AUser);
        return (prop ? prop : list->Objects())->Edit();
    }
    int steps() const { return panel.PanelHistory()->ActionCount(); }
    static QStringList shown(const QListWidget* w)
    {
        QStringList texts;
        for (int i = 0; i < w->count(); ++i)
            texts << w->item(i)->text();
        return texts;
    }
    static QList<int> selected(const QListWidget* w)
    {
        QList<int> rows;
        for (int i = 0; i < w->count(); ++i)
            if (w->item(i)->isSelected())
                rows << i;
        return rows;
    }
    // setCurrentRow is given the Current flag so it moves the focus row without changing the
    // selection just made. An empty list only clears the selection.
    static void select(QListWidget* w, const QList<int>& rows)
    {
        w->clearSelection();
        for (int r : rows)
            w->item(r)->setSelected(true);
        if (!rows.isEmpty())
            w->setCurrentRow(rows.first(), QItemSelectionModel::Current);
    }

    TFlexPanel panel;
    TFlexObjectList* list = nullptr;
};

TEST_F(ObjectListFormTest, OpeningShowsTheGroupsTheEntriesAndTheOptions)
{
    // The dialog's check boxes must start from the control's properties. HiColor is false and
    // ForceCompile is true here, while FitToWidget keeps its own value.
    list->Props()->ByName("HiColor")->setDisplayValue("False");
    list->Props()->ByName("ForceCompile")->setDisplayValue("True");
    // Even with "default" deleted, it is still offered as a group, and the dialog creates the
    // folder again.
    QDir(Tdm().BinDir() + "Images/default").removeRecursively();
    edit([&](TObjectListPropForm& f) {
        EXPECT_EQ(f.windowTitle(), LangStr("ObjectList.ObjectList"));
        EXPECT_EQ(f.Groups(), QStringList({"Button(M)", "default", "Lamps"}));
        // The dialog opens on the group of the first entry. Entries are shown as "index: path".
        EXPECT_EQ(f.cbGroups->currentText(), "Lamps");
        EXPECT_EQ(shown(f.lbItems), QStringList({"Amber.hwd", "Green.hwd", "Red.hwd"}));
        EXPECT_EQ(shown(f.lbEntries), QStringList({"0: Lamps\\Green.hwd", "1: Button(M)\\CancelMF1.hwd"}));
        EXPECT_TRUE(f.chFitToWidget->isChecked());
        EXPECT_FALSE(f.chHiColor->isChecked());
        EXPECT_TRUE(f.chForceCompile->isChecked());
        EXPECT_TRUE(f.rbAppend->isChecked());
        f.selectGroup("Button(M)");
        EXPECT_EQ(shown(f.lbItems), QStringList{"CancelMF1.hwd"});
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(QFileInfo(Tdm().BinDir() + "Images/default").isDir());
}

TEST_F(ObjectListFormTest, DoubleClickedItemsAreAppendedOrInsertedBeforeTheSelectedEntry)
{
    const struct {
        const char* name;
        bool insert;
        QList<int> selectedBefore;
        QStringList entries;
        QList<int> selectedAfter;
    } cases[] = {
        {"append", false, {0}, {"Lamps\\Green.hwd", "Button(M)\\CancelMF1.hwd", "Lamps\\Red.hwd"}, {0}},
        {"insert", true, {1}, {"Lamps\\Green.hwd", "Lamps\\Red.hwd", "Button(M)\\CancelMF1.hwd"}, {2}},
        {"insert without selection", true, {}, {"Lamps\\Green.hwd", "Button(M)\\CancelMF1.hwd", "Lamps\\Red.hwd"}, {}},
    };
    for (const auto& c : cases) {
        edit([&](TObjectListPropForm& f) {
            (c.insert ? f.rbInsert : f.rbAppend)->setChecked(true);
            select(f.lbEntries, c.selectedBefore);
            emit f.lbItems->itemDoubleClicked(f.lbItems->item(2));  // Red.hwd
            EXPECT_EQ(f.Entries(), c.entries) << c.name;
            EXPECT_EQ(selected(f.lbEntries), c.selectedAfter) << c.name;
            // Labels are renumbered after each change, so row 2 is shown as "2: " plus its entry.
            EXPECT_EQ(f.lbEntries->item(2)->text(), "2: " + c.entries.at(2)) << c.name;
            return int(QDialog::Rejected);
        });
    }
    // Every case is rejected, so the property keeps its two entries and no step is recorded.
    EXPECT_EQ(list->Objects()->Items(), QStringList({"Lamps\\Green.hwd", "Button(M)\\CancelMF1.hwd"}));
    EXPECT_EQ(steps(), 0);
}

TEST_F(ObjectListFormTest, OkWritesEntriesAndOptionsAsOneStep)
{
    EXPECT_TRUE(edit([&](TObjectListPropForm& f) {
        select(f.lbEntries, {0});
        // Double-clicking an entry removes the selected one. Double-clicking item 0 of the sorted
        // Lamps list then appends Amber.
        emit f.lbEntries->itemDoubleClicked(f.lbEntries->item(0));  // removes the selected entry
        EXPECT_EQ(f.Entries(), QStringList{"Button(M)\\CancelMF1.hwd"});
        emit f.lbItems->itemDoubleClicked(f.lbItems->item(0));
        f.chFitToWidget->setChecked(false);
        f.chForceCompile->setChecked(true);
        QTest::mouseClick(f.findChild<QWidget*>("btnOK"), Qt::LeftButton);
        return f.result();
    }));
    EXPECT_EQ(list->Objects()->Items(), QStringList({"Button(M)\\CancelMF1.hwd", "Lamps\\Amber.hwd"}));
    EXPECT_FALSE(list->FitToWidget());
    EXPECT_TRUE(list->HiColor());
    EXPECT_TRUE(list->ForceCompile());
    // Entries and all three options go into the history as a single step. One Undo gives back both
    // the old list and the old options.
    EXPECT_EQ(steps(), 1);
    panel.PanelHistory()->Undo();
    EXPECT_EQ(list->Objects()->Items(), QStringList({"Lamps\\Green.hwd", "Button(M)\\CancelMF1.hwd"}));
    EXPECT_TRUE(list->FitToWidget());
    EXPECT_FALSE(list->ForceCompile());
}

// The drop point is the centre of row "d". Only the editor's own MIME type is accepted; foreign
// text is refused at drag enter and the list is unchanged.
TEST_F(ObjectListFormTest, SelectedEntriesAreDraggedToTheEntryUnderTheDropPoint)
{
    list->Objects()->setItems({"a", "b", "c", "d", "e"});
    edit([&](TObjectListPropForm& f) {
        f.show();
        select(f.lbEntries, {0, 2});
        QListWidget* entries = f.lbEntries;
        const QPoint onD = entries->visualItemRect(entries->item(3)).center();
        const auto dropOnD = [&](const QMimeData& data) {
            QDragEnterEvent enter(onD, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(entries->viewport(), &enter);
            QDropEvent drop(QPointF(onD), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(entries->viewport(), &drop);
            return enter.isAccepted();
        };
        QMimeData foreign;
        foreign.setText("x");
        EXPECT_FALSE(dropOnD(foreign));
        EXPECT_EQ(f.Entries(), QStringList({"a", "b", "c", "d", "e"}));
        QMimeData own;
        own.setData("application/x-velmaris-objectlist-rows", "2");
        EXPECT_TRUE(dropOnD(own));
        // Rows 0 and 2 ("a", "c") move together in order. "b", "d", "e" remain, and the moved pair
        // ends up after them at rows 3 and 4, the same as MoveEntries(entries, {0, 2}, 3).
        EXPECT_EQ(f.Entries(), QStringList({"b", "d", "e", "a", "c"}));
        EXPECT_EQ(selected(entries), QList<int>({3, 4}));
        EXPECT_EQ(shown(entries).first(), "0: b");
        return int(QDialog::Rejected);
    });
    // The dialog was rejected, so the property keeps its original order.
    EXPECT_EQ(list->Objects()->Items(), QStringList({"a", "b", "c", "d", "e"}));
}

// The moved rows are taken in ascending order whatever order they are given in. They are removed
// first, then inserted at `target` in the remaining list, clamped to its end. For example, {4, 0}
// at 2 leaves b,c,d and inserts a,e at 2, giving "bcaed". `movedTo` gets their new rows; an empty
// row list changes nothing.
TEST_F(ObjectListFormTest, MovingEntriesKeepsTheirOrder)
{
    const struct {
        QList<int> rows;
        int target;
        const char* expected;
        QList<int> movedTo;
    } cases[] = {
        {{0}, 2, "bcade", {2}},     {{3}, 1, "adbce", {1}},   {{1, 3}, 0, "bdace", {0, 1}},
        {{0, 1}, 5, "cdeab", {3, 4}}, {{4, 0}, 2, "bcaed", {2, 3}}, {{}, 1, "abcde", {}},
    };
    const QStringList entries{"a", "b", "c", "d", "e"};
    for (const auto& c : cases) {
        QList<int> movedTo;
        EXPECT_EQ(MoveEntries(entries, c.rows, c.target, &movedTo).join(""), c.expected) << c.target;
        EXPECT_EQ(movedTo, c.movedTo) << c.target;
    }
}

TEST_F(ObjectListFormTest, ThePreviewShowsTheClickedDrawingAndKeepsItForAMissingFile)
{
    list->Objects()->setItems({"Lamps\\Missing.hwd"});
    edit([&](TObjectListPropForm& f) {
        EXPECT_TRUE(f.Description().isEmpty());
        // Clicking a library item fills the description with its size. Clicking an entry whose
        // file is missing keeps the last description instead of clearing it.
        emit f.lbItems->itemClicked(f.lbItems->item(0));
        const QString description = f.Description();
        EXPECT_TRUE(description.startsWith("Size: ")) << description.toStdString();
        emit f.lbEntries->itemClicked(f.lbEntries->item(0));
        EXPECT_EQ(f.Description(), description);
        return int(QDialog::Rejected);
    });
}

TEST_F(ObjectListFormTest, AListPropertyOfAnotherControlLeavesTheDialogEmpty)
{
    // An object-list property on a box, not on an object list: the dialog has no ObjectList, and
    // its lists stay empty.
    TFlexControl* box = panel.CreateControl("TFlexBox", 0, 0, 10000, 10000);
    auto* prop = new TObjectListProp(box->Props(), "Pictures");
    prop->setItems({"Lamps\\Red.hwd"});
    panel.PanelHistory()->Clear();
    // Accepting that empty dialog still returns true. It leaves the property's items as they were
    // and records no history step.
    EXPECT_TRUE(edit(
        [&](TObjectListPropForm& f) {
            EXPECT_EQ(f.ObjectList(), nullptr);
            EXPECT_EQ(f.lbEntries->count(), 0);
            EXPECT_EQ(f.cbGroups->count(), 0);
            return int(QDialog::Accepted);
        },
        prop));
    EXPECT_EQ(prop->Items(), QStringList{"Lamps\\Red.hwd"});
    EXPECT_EQ(steps(), 0);
}

} // namespace
