// The binding dialog on a small project: its scopes and tables, filters,
// binding by drops on the left table (synthesized as the window hands them
// on), clearing, and what OK writes into the project file.
#include "TestInstall.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/uOpenProject.h"
#include "project/uProject.h"
#include "ui/uBindVarForm.h"
#include "ui/uMainActions.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Two devices and the virtual tags, with a folder. "Shared" is a device tag
// and a virtual tag; the devices' switches are constants.
const char* const BindProjectText = R"xml(<?xml version="1.0"?>
<xml>
<Project Version ="1.4">
  <Devices>
    <Device Name="Pump" Connection="" Series="User_Define(MTCPM)" Model="" NetID="1" Timeout="200" ScanTime="100" WriteAOM="0">
      <IO Type="DO" Name="Pump_DO0" RawName="DO0" Binding="Speed" />
      <IO Type="DI" Name="Pump_DI0" RawName="DI0" />
      <IO Type="Virtual" Name="Pump_ENABLE_DI" RawName="ENABLE_DI" Const="1" />
      <IO Type="Virtual" Name="Pump_ENABLE_DO" RawName="ENABLE_DO" Const="1" />
      <IO Type="Virtual" Name="Pump_ENABLE_DEVICE" Default="1" RawName="ENABLE_DEVICE" Const="1" />
      <IO Type="Virtual" Name="Shared" RawName="ERROR" />
    </Device>

    <Device Name="Tank" Connection="" Series="User_Define(MTCPM)" Model="" NetID="2" Timeout="200" ScanTime="100" WriteAOM="0">
      <IO Type="AI" Name="Tank_AI0" RawName="AI0" />
      <IO Type="Virtual" Name="Tank_ENABLE_AI" RawName="ENABLE_AI" Const="1" />
      <IO Type="Virtual" Name="Tank_ENABLE_DEVICE" Default="1" RawName="ENABLE_DEVICE" Const="1" />
      <IO Type="Virtual" Name="Tank_ERROR" RawName="ERROR" />
    </Device>

  </Devices>

  <Virtual>
      <IO Type="Virtual" Name="Speed" Default="60" />
      <IO Type="Virtual" Name="Shared" />
      <IO Type="Virtual" Name="speedLimit" Default="90" Comment="Bottles per minute" />
    <Folder Name="Alarms">
      <IO Type="Virtual" Name="HighLevel" Binding="Pump_DO0" />
      <IO Type="Virtual" Name="LowLevel" Comment="Tank empty" />
    </Folder>
  </Virtual>
</Project>
</xml>
)xml";

// The tags part of a project file: from the devices to the end of the virtual tags.
QString TagsPart(const QString& text)
{
    // Takes the text from the first "  <Devices>" up to the first "</Virtual>", leaving out the
    // "</Virtual>" itself. If either marker is missing it gives an empty string, so a saved file
    // without them compares unequal to any expected part.
    const qsizetype from = text.indexOf("  <Devices>");
    const qsizetype to = text.indexOf("</Virtual>");
    return from < 0 || to < 0 ? QString() : text.mid(from, to - from);
}

// The scope entries as both combo boxes list them: index 0 global, 1 the virtual tags, 2 their
// folder (indented by four blanks), 3 and 4 the devices. The tests pick scopes by these indices.
const QStringList AllScopes = {"(Global)", "(Virtual)", "    Alarms", "Pump", "Tank"};

// A table column's texts, separated by blanks.
std::string Column(const QTableWidget* table, int column)
{
    // Reads every row, hidden or not, so this helper depends on each row having an item in the
    // column.
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, column)->text();
    return out.join(' ').toStdString();
}

// Gives the first row whose column 0 text equals the name, or -1 if none does. For a name listed
// twice, such as "Shared", it is the earlier row.
int RowOf(const QTableWidget* table, const QString& name)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == name)
            return row;
    return -1;
}

// Each case starts from the project file written under the work path and opened into the memory
// tree. The project is then marked saved, so a case can tell whether OK changed anything.
class BindVarFormTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        WriteTestFile(workPath("B/B.hxp"), BindProjectText);
        OpenProjectFile(workPath("B/B.hxp"), &tree);
        Tdm().isSaved = true;
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while the project it was built on is still open.
        form.reset();
        Tdm().CloseProject();
        DataModuleTest::TearDown();
    }

    // Each call builds a new dialog, and assigning it to form destroys the previous one. A case
    // that opens several times therefore reads the stored settings afresh. Waiting for exposure
    // gives the tables and headers real geometry for the point-based helpers.
    TBindVarForm& open()
    {
        form = std::make_unique<TBindVarForm>(nullptr, Tdm());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }
    // Finds a descendant by object name and records a failure naming it when there is none. It
    // still returns the null pointer, so the caller goes on.
    template <typename W>
    W* child(const char* name) const
    {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget* left() const { return child<QTableWidget>("gridLeft"); }
    QTableWidget* right() const { return child<QTableWidget>("gridRight"); }
    // The left table as "name=binding" entries, separated by blanks.
    std::string leftRows() const
    {
        // A row with no binding shows as "Name=".
        QStringList out;
        for (int row = 0; row < left()->rowCount(); ++row)
            out << left()->item(row, 0)->text() + "=" + left()->item(row, 1)->text();
        return out.join(' ').toStdString();
    }
    // Any side other than "left" selects the right combo box. Changing the index makes the dialog
    // refill that side's table.
    void setScope(const char* side, int index) const
    {
        child<QComboBox>(side == std::string("left") ? "cbScopeLeft" : "cbScopeRight")->setCurrentIndex(index);
    }

    // Selects the names in the right table, as the user does before dragging.
    void selectRight(const QStringList& names) const
    {
        // Whole rows are selected, which is the selection the form turns into drag data. A failed
        // ASSERT here returns only from this helper, not from the calling test.
        QTableWidget* table = right();
        table->clearSelection();
        for (const QString& name : names) {
            const int row = RowOf(table, name);
            ASSERT_GE(row, 0) << name.toStdString();
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Sends the drag of the right table's selection over the left table's
    // point and drops it there; whether the drop was taken.
    bool dropAt(const QPoint& at) const
    {
        // The drag data comes from the form itself, from the right table's current selection, just
        // as a real drag gets it.
        std::unique_ptr<QMimeData> mime = form->CreateDragData();
        EXPECT_NE(mime, nullptr);
        return mime && sendDrop(at, *mime);
    }
    bool dropOnRow(const QString& leftName, const QStringList& dragged) const
    {
        selectRight(dragged);
        // The drop point is the centre of the row's binding cell in column 1. For example,
        // "LowLevel" in the global scope is the last row.
        const int row = RowOf(left(), leftName);
        EXPECT_GE(row, 0) << leftName.toStdString();
        return dropAt(left()->visualItemRect(left()->item(row, 1)).center());
    }
    bool sendDrop(const QPoint& at, const QMimeData& mime) const
    {
        QWidget* viewport = left()->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // Without an accepted move the drop would never be delivered, so the drop counts as
        // refused.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();  // as the window hands a drop on to its widgets
        QCoreApplication::sendEvent(viewport, &drop);
        // The result is whether the table's drop handling accepted the event, which the ignore
        // above reset.
        return drop.isAccepted();
    }
    void clickTitle(QTableWidget* table, int section) const
    {
        QHeaderView* header = table->horizontalHeader();
        // Five pixels into the section and halfway down the header, so the click lands on that
        // column's title and not on a section edge.
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Searches the project's variable list in order. occurrence counts matches and is decremented
    // after each comparison, so occurrence 0 gives the first match and tag("Shared", 1) gives the
    // second "Shared" (the virtual one after the device one).
    TIOItem* tag(const QString& name, int occurrence = 0) const
    {
        TItemList tags;
        Tdm().Project()->GetVarList(tags);
        for (const auto& [n, item] : tags)
            if (n == name && occurrence-- == 0)
                return static_cast<TIOItem*>(item);
        return nullptr;
    }
    // The tags part of the saved project file.
    std::string savedTags() const
    {
        // The project is saved first, so the file reflects what OK wrote into the tags.
        Tdm().SaveProjectFiles();
        return TagsPart(QString::fromUtf8(ReadTestFile(workPath("B/B.hxp")))).toStdString();
    }

    // The memory tree the project is opened into; it lives as long as the fixture.
    TMemoryTreeView tree;
    std::unique_ptr<TBindVarForm> form;
};

TEST_F(BindVarFormTest, ShowsTheScopesAndTheTagsWithTheLanguageCaptions)
{
    open();
    EXPECT_EQ(form->windowTitle(), LangStr("SelectTag.SelectTag"));
    EXPECT_EQ(child<QLabel>("lbDescription")->text(), LangStr("SelectTag.MsgDescription"));
    EXPECT_EQ(child<QPushButton>("btnClearBinding")->text(), LangStr("SelectTag.ClearBinding"));
    EXPECT_EQ(left()->horizontalHeaderItem(0)->text(), LangStr("SelectTag.NameToBind"));
    EXPECT_EQ(left()->horizontalHeaderItem(1)->text(), LangStr("SelectTag.Binding"));
    EXPECT_EQ(right()->horizontalHeaderItem(0)->text(), LangStr("SelectTag.Name"));
    for (const char* scope : {"cbScopeLeft", "cbScopeRight"}) {
        QComboBox* box = child<QComboBox>(scope);
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        EXPECT_EQ(entries, AllScopes);
        EXPECT_EQ(box->currentIndex(), 0);
    }
    // The constant switches are on neither side; "Shared" shows as often as it occurs.
    const std::string global =
        "Pump_DO0 Pump_DI0 Shared Tank_AI0 Tank_ERROR Speed Shared speedLimit HighLevel LowLevel";
    EXPECT_EQ(Column(left(), 0), global);
    EXPECT_EQ(Column(right(), 0), global);
    // The bindings already in the file: Pump_DO0 is bound to Speed, and HighLevel is bound to
    // Pump_DO0.
    EXPECT_EQ(leftRows(), "Pump_DO0=Speed Pump_DI0= Shared= Tank_AI0= Tank_ERROR= Speed= Shared= speedLimit= "
                          "HighLevel=Pump_DO0 LowLevel=");
    EXPECT_EQ(left()->currentRow(), 0);

    // Right-hand scope index and the names it lists. The virtual scope (1) includes its folder's
    // tags, the folder (2) lists only its own, and a device lists only its non-constant tags.
    const std::vector<std::pair<int, std::string>> scopes = {
        {1, "Speed Shared speedLimit HighLevel LowLevel"},
        {2, "HighLevel LowLevel"},
        {3, "Pump_DO0 Pump_DI0 Shared"},
        {4, "Tank_AI0 Tank_ERROR"},
    };
    for (const auto& [index, names] : scopes) {
        SCOPED_TRACE(index);
        setScope("right", index);
        EXPECT_EQ(Column(right(), 0), names);
        EXPECT_EQ(Column(left(), 0), global) << "the other side stays";
    }
}

TEST_F(BindVarFormTest, BothSidesStartAtTheStoredScopeWhenItIsAnEntry)
{
    // Stored scope text and the index both sides open at. Only "3" and "4" name entries among the
    // five (indices 0 to 4). An empty text, "5", "99", "-1" and "two" all fall back to the global
    // scope.
    const std::vector<std::pair<QString, int>> cases = {
        {"", 0}, {"3", 3}, {"4", 4}, {"5", 0}, {"99", 0}, {"-1", 0}, {"two", 0},
    };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored.toStdString());
        // Written into the project's settings before opening, since the dialog reads it when it is
        // built.
        Tdm().Project()->INI()->WriteString("SelectVar", "Scope", stored);
        open();
        EXPECT_EQ(child<QComboBox>("cbScopeLeft")->currentIndex(), shown);
        EXPECT_EQ(child<QComboBox>("cbScopeRight")->currentIndex(), shown);
        // The left table is filled even when the stored value fell back.
        EXPECT_FALSE(Column(left(), 0).empty());
    }
}

TEST_F(BindVarFormTest, FiltersIgnoreCaseAndAreKeptForTheNextOpening)
{
    open();
    // Each filter keeps names containing it in any case. "eEd" matches Speed and speedLimit and
    // nothing else.
    for (const char* filter : {"speed", "SPEED", "eEd"}) {
        SCOPED_TRACE(filter);
        child<QLineEdit>("edFilterRight")->setText(filter);
        EXPECT_EQ(Column(right(), 0), "Speed speedLimit");
    }
    child<QLineEdit>("edFilterLeft")->setText("level");
    EXPECT_EQ(Column(left(), 0), "HighLevel LowLevel");
    // Rejecting still keeps both filters: Filter2 holds the left one and Filter3 the right one.
    form->reject();
    EXPECT_EQ(Tdm().sSelectVar_Filter2, "level");
    EXPECT_EQ(Tdm().sSelectVar_Filter3, "eEd");

    // A new dialog shows the kept filters and has already applied them to its tables.
    open();
    EXPECT_EQ(child<QLineEdit>("edFilterLeft")->text(), "level");
    EXPECT_EQ(Column(left(), 0), "HighLevel LowLevel");
    EXPECT_EQ(Column(right(), 0), "Speed speedLimit");
    child<QLineEdit>("edFilterRight")->clear();
    form->accept();
    // Accepting keeps a cleared filter as an empty string.
    EXPECT_EQ(Tdm().sSelectVar_Filter3, "");
}

TEST_F(BindVarFormTest, ADropBindsTheRowUnderThePointAndOkWritesIt)
{
    open();
    // Row 0 is made current first, so a move of the current row can only come from the drop.
    left()->setCurrentCell(0, 0);
    EXPECT_TRUE(dropOnRow("LowLevel", {"Tank_AI0"}));
    EXPECT_EQ(left()->currentRow(), RowOf(left(), "LowLevel")) << "the drop row becomes current";
    EXPECT_EQ(left()->item(RowOf(left(), "LowLevel"), 1)->text(), "Tank_AI0");
    EXPECT_EQ(tag("LowLevel")->IOBinding, "") << "nothing is written before OK";
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // An accepted change of binding marks the project unsaved.
    EXPECT_FALSE(Tdm().isSaved);
    // As it was read, in the file's line ends, the new binding aside.
    QString expected = TagsPart(BindProjectText).replace("\n", "\r\n");
    // Only one difference is expected from what was read: LowLevel gains a Binding attribute,
    // placed before its Comment. The line ends become CRLF, as in the file written above.
    expected.replace(R"(Name="LowLevel" Comment)", R"(Name="LowLevel" Binding="Tank_AI0" Comment)");
    EXPECT_EQ(savedTags(), expected.toStdString());
}

TEST_F(BindVarFormTest, SeveralDraggedTagsBindTheRowsFromTheDropRowDown)
{
    open();
    // The virtual scope; after sorting, the three dragged names bind in the order HighLevel,
    // LowLevel, Speed.
    setScope("right", 1);
    clickTitle(right(), 0);  // the right table's order is the dragged order
    ASSERT_EQ(Column(right(), 0), "HighLevel LowLevel Shared Speed speedLimit");
    // Onto the rows Tank_AI0, Tank_ERROR and Speed: Speed is not bound to itself.
    EXPECT_TRUE(dropOnRow("Tank_AI0", {"Speed", "LowLevel", "HighLevel"}));
    EXPECT_EQ(leftRows(), "Pump_DO0=Speed Pump_DI0= Shared= Tank_AI0=HighLevel Tank_ERROR=LowLevel "
                          "Speed= Shared= speedLimit= HighLevel=Pump_DO0 LowLevel=");
    // From the last but one row: the tag past the table's end binds nothing.
    EXPECT_TRUE(dropOnRow("HighLevel", {"LowLevel", "Shared", "Speed"}));
    // A name listed twice shows its binding in both rows.
    EXPECT_TRUE(dropOnRow("Shared", {"HighLevel"}));
    EXPECT_EQ(leftRows(), "Pump_DO0=Speed Pump_DI0= Shared=HighLevel Tank_AI0=HighLevel Tank_ERROR=LowLevel "
                          "Speed= Shared=HighLevel speedLimit= HighLevel=LowLevel LowLevel=Shared");
    form->accept();
    EXPECT_EQ(tag("Tank_AI0")->IOBinding, "HighLevel");
    EXPECT_EQ(tag("Tank_ERROR")->IOBinding, "LowLevel");
    // The skipped self-binding leaves Speed unbound after OK.
    EXPECT_EQ(tag("Speed")->IOBinding, "");
    EXPECT_EQ(tag("HighLevel")->IOBinding, "LowLevel");
    EXPECT_EQ(tag("LowLevel")->IOBinding, "Shared");
    // A name in a device and in the virtual tags gets the binding in both places.
    EXPECT_EQ(tag("Shared", 0)->IOBinding, "HighLevel");
    EXPECT_EQ(tag("Shared", 1)->IOBinding, "HighLevel");
}

TEST_F(BindVarFormTest, DropsOutsideTheRowsOrOfOtherDataAreRefused)
{
    open();
    // With "Level" only HighLevel and LowLevel remain, so 20 pixels below row 1 there is no row to
    // take the drop.
    child<QLineEdit>("edFilterLeft")->setText("Level");
    selectRight({"Speed"});
    const QPoint belowRows(10, left()->visualItemRect(left()->item(1, 0)).bottom() + 20);
    EXPECT_FALSE(dropAt(belowRows));
    // Plain text without the tag-names format of the form's drag data is refused, even over a row.
    QMimeData text;
    text.setText("Speed");
    EXPECT_FALSE(sendDrop(left()->visualItemRect(left()->item(0, 0)).center(), text));
    EXPECT_EQ(leftRows(), "HighLevel=Pump_DO0 LowLevel=");
}

TEST_F(BindVarFormTest, ATagDroppedOnItselfOrChangedBackIsNotWritten)
{
    open();
    EXPECT_TRUE(dropOnRow("Speed", {"Speed"}));
    EXPECT_EQ(left()->item(RowOf(left(), "Speed"), 1)->text(), "");
    // Pump_DO0 goes to Tank_AI0 and back to Speed.
    EXPECT_TRUE(dropOnRow("Pump_DO0", {"Tank_AI0"}));
    EXPECT_TRUE(dropOnRow("Pump_DO0", {"Speed"}));
    // The tag's element text before OK, to show that OK leaves it untouched when the binding ends
    // where it started.
    const QString before = tag("Pump_DO0")->ElementText();
    form->accept();
    // A net change of nothing writes nothing and keeps the project saved.
    EXPECT_TRUE(Tdm().isSaved);
    EXPECT_EQ(tag("Pump_DO0")->ElementText(), before);
}

TEST_F(BindVarFormTest, CancelChangesNoTag)
{
    open();
    EXPECT_TRUE(dropOnRow("Speed", {"Pump_DI0"}));
    // Both the drop and the clearing stay in the dialog; rejecting discards them.
    child<QPushButton>("btnClearBinding")->click();
    form->reject();
    EXPECT_EQ(tag("Speed")->IOBinding, "");
    EXPECT_EQ(tag("Pump_DO0")->IOBinding, "Speed");
    EXPECT_TRUE(Tdm().isSaved);
}

TEST_F(BindVarFormTest, ClearBindingEmptiesEveryTagOfTheLeftScopeEvenFilteredOnes)
{
    open();
    EXPECT_TRUE(dropOnRow("Speed", {"Pump_DI0"}));
    setScope("left", 1);
    // The filter hides every virtual tag but LowLevel, yet the clearing also reaches the hidden
    // rows. That includes HighLevel's binding from the file and Speed's binding from the drop.
    child<QLineEdit>("edFilterLeft")->setText("low");
    child<QPushButton>("btnClearBinding")->click();
    EXPECT_EQ(leftRows(), "LowLevel=");
    child<QLineEdit>("edFilterLeft")->clear();
    EXPECT_EQ(leftRows(), "Speed= Shared= speedLimit= HighLevel= LowLevel=");
    form->accept();
    EXPECT_EQ(tag("HighLevel")->IOBinding, "");
    EXPECT_EQ(tag("Speed")->IOBinding, "");
    EXPECT_EQ(tag("Pump_DO0")->IOBinding, "Speed") << "outside the left scope";
    // Clearing bindings that were stored is a change, so the project becomes unsaved.
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(BindVarFormTest, ADoubleClickEmptiesTheRowsBinding)
{
    open();
    const int row = RowOf(left(), "HighLevel");
    const QRect cell = left()->visualItemRect(left()->item(row, 0));
    // A single click first, then the double click on the name cell; the name stays and only the
    // binding column empties.
    QTest::mouseClick(left()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(left()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(left()->item(row, 1)->text(), "");
    EXPECT_EQ(left()->item(row, 0)->text(), "HighLevel");
    form->accept();
    EXPECT_EQ(tag("HighLevel")->IOBinding, "");
    EXPECT_EQ(tag("Pump_DO0")->IOBinding, "Speed");
}

TEST_F(BindVarFormTest, ClickingAColumnTitleSortsByName)
{
    open();
    // The left side shows Pump's three tags, and the right side shows the virtual tags.
    setScope("left", 3);
    setScope("right", 1);
    clickTitle(right(), 0);
    EXPECT_EQ(Column(right(), 0), "HighLevel LowLevel Shared Speed speedLimit");
    clickTitle(right(), 0);
    // A second click on the same title reverses the order.
    EXPECT_EQ(Column(right(), 0), "speedLimit Speed Shared LowLevel HighLevel");
    // Sorting the right table leaves the left one as it was.
    EXPECT_EQ(leftRows(), "Pump_DO0=Speed Pump_DI0= Shared=");
    // The binding column's title also sorts by name: Pump_DI0, Pump_DO0, Shared, then reversed on
    // the next click.
    clickTitle(left(), 1);
    EXPECT_EQ(leftRows(), "Pump_DI0= Pump_DO0=Speed Shared=");
    clickTitle(left(), 1);
    EXPECT_EQ(leftRows(), "Shared= Pump_DO0=Speed Pump_DI0=");
}

TEST_F(BindVarFormTest, PressingAndMovingOnTheRightTableDragsItsSelection)
{
    open();
    std::vector<QStringList> drags;
    // The hook replaces the drag loop, so the test records the newline-separated names of the drag
    // data instead of starting a real drag.
    form->execDrag = [&](QDrag& drag) {
        drags.push_back(QString::fromUtf8(drag.mimeData()->data("application/x-velmaris-tag-names")).split('\n'));
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The folder scope lists HighLevel and LowLevel, so row 1 is LowLevel.
    setScope("right", 2);
    QTableWidget* table = right();
    const QPoint from = table->visualItemRect(table->item(1, 0)).center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, from);
    // Four moves of 10 by 3 pixels each, reaching 40 by 12, each reporting the left button as
    // held.
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = from + QPointF(step * 10, step * 3);
        QMouseEvent move(QEvent::MouseMove, at, table->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &move);
    }
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, from);
    // The moves start exactly one drag.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].join(' ').toStdString(), "LowLevel");

    // Selected as LowLevel then HighLevel, the data still lists them in table order.
    selectRight({"LowLevel", "HighLevel"});
    EXPECT_EQ(QString::fromUtf8(form->CreateDragData()->data("application/x-velmaris-tag-names")),
              "HighLevel\nLowLevel");
}

// ---- the main window's entry ---------------------------------------------------

class BindTagsEntryTest : public MainWindowTest {};

TEST_F(BindTagsEntryTest, BindTagsOpensTheDialogOnAnOpenProject)
{
    QAction* entry = form->Actions().action("BindTags");
    std::vector<QString> opened;
    // The hook records the title of each binding dialog the entry opens and answers Rejected, so
    // no dialog waits for a user.
    form->execDialog = [&](QDialog& dialog) {
        if (dynamic_cast<TBindVarForm*>(&dialog))
            opened.push_back(dialog.windowTitle());
        return int(QDialog::Rejected);
    };
    // Without an open project the entry is disabled, and triggering it opens nothing.
    EXPECT_FALSE(entry->isEnabled());
    entry->trigger();
    EXPECT_TRUE(opened.empty());

    WriteTestFile(workPath("B/B.hxp"), BindProjectText);
    // Once a project is open the entry is enabled, and it opens exactly one dialog, which bears
    // the language's title.
    ASSERT_TRUE(form->OpenProject(workPath("B/B.hxp")));
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], LangStr("SelectTag.SelectTag"));
}

} // namespace
