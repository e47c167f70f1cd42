// The inspector's rows: which properties are listed for one control and for
// several, how their cells are edited, and the model staying sound while the
// selection changes and controls go.
#include "InspectorFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// What the model tester reports, so that a complaint fails the test.
QStringList testerComplaints;
// Message handler that keeps every non-debug message logged under the "qt.modeltest" category; a
// null category is compared as an empty string, so uncategorised messages are never kept.
void collectComplaints(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && QLatin1String(context.category ? context.category : "") == QLatin1String("qt.modeltest"))
        testerComplaints << text;
}

// The handler is installed before the tester is built, so complaints raised while the tester first
// walks the model are caught too.
TEST_F(InspectorTest, ModelStaysSoundWhileTheSelectionChangesAndControlsGo)
{
    testerComplaints.clear();
    // The previous handler is put back before the final check, so messages logged by later tests
    // are not swallowed.
    const QtMessageHandler previous = qInstallMessageHandler(collectComplaints);
    // In Warning mode the tester logs what it finds under "qt.modeltest" instead of failing at
    // once, which is what collectComplaints keeps.
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    TFlexControl* box1 = create("TFlexBox");
    TFlexControl* box2 = create("TFlexBox", 30000);
    TFlexControl* ellipse = create("TFlexEllipse", 60000);

    select({box1});
    EXPECT_EQ(model()->Control(), box1);
    select({box1, box2, ellipse});
    EXPECT_GT(model()->rowCount(), 0);
    select({});
    // With an empty selection the model falls back to the frame rather than to nothing.
    EXPECT_EQ(model()->Control(), frame()) << "nothing selected: the frame is inspected";

    // The inspected control goes while inspected: no row may reach it, even
    // before the queued refresh runs.
    select({box2, box1});
    // Freeing box2 must empty the rows and the inspected control at once; only after the queued
    // refresh does box1, the one still selected, become inspected.
    box2->Free();
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(model()->Control(), nullptr);
    // qWaitFor keeps processing events until the refresh has run or its timeout ends; ASSERT stops
    // the test so later checks never run on stale rows.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !inspector->RefreshPending(); }));
    EXPECT_EQ(model()->Control(), box1);

    // A control selected with the inspected one goes.
    select({box1, ellipse});
    ellipse->Free();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !inspector->RefreshPending(); }));
    // Freeing a control that is only selected drops it from Controls() but keeps the rows, as the
    // "Name" row shows.
    EXPECT_EQ(model()->Controls(), std::vector<TFlexControl*>{box1});
    EXPECT_GE(row("Name"), 0);

    // Taking the frame editor away empties the model even though box1 is still alive.
    inspector->SetFrameEditor(nullptr);
    EXPECT_EQ(model()->rowCount(), 0);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(testerComplaints.isEmpty()) << testerComplaints.join("\n").toStdString();
}

// The frame editor goes with its document while a control is inspected.
TEST_F(InspectorTest, AnEditorThatGoesLeavesTheInspectorEmpty)
{
    TFlexControl* text = create("TFlexText");
    select({text});
    inspector->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    // A property row is made current first, so the editor goes while a cell is selected.
    ASSERT_TRUE(inspector->Inspector()->SelectProp("Alignment"));
    // Resetting the form destroys the editor, and with it the document.
    form.reset();
    EXPECT_EQ(inspector->FrameEditor(), nullptr);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_TRUE(inspector->ControlListTexts().isEmpty());
    // The short wait gives any refresh queued by the teardown a chance to run before checking that
    // none is left.
    QTest::qWait(20);
    EXPECT_FALSE(inspector->RefreshPending());
}

// The row shown before a rebuild is shown again when the new rows have it.
TEST_F(InspectorTest, TheCurrentRowIsKeptAcrossSelectionChanges)
{
    TFlexControl* box1 = create("TFlexBox");
    TFlexControl* box2 = create("TFlexBox", 30000);
    TFlexControl* text = create("TFlexText", 60000);
    select({box1});
    // The current row is matched by property name, so box2's "OutlineColor" is chosen; a text has
    // none, so row 0 is taken.
    ASSERT_TRUE(inspector->Inspector()->SelectProp("OutlineColor"));
    select({box2});
    EXPECT_EQ(inspector->Inspector()->SelectedProp(), prop(box2, "OutlineColor"));
    select({text});  // texts do not list it: the first row
    EXPECT_EQ(inspector->Inspector()->currentIndex().row(), 0);
}

TEST_F(InspectorTest, OneControlListsEveryVisiblePropertyInAlphabeticalOrder)
{
    TFlexControl* box = create("TFlexBox");
    select({box});
    const QStringList names = model()->PropNames();
    // The names must already be in case-insensitive order, so sorting a copy must leave it
    // unchanged.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names, sorted);
    for (int i = 0; i < box->Props()->Count(); ++i) {
        TCustomProp* p = box->Props()->Prop(i);
        // Checked both ways: a property is listed exactly when its style holds psVisible.
        EXPECT_EQ(names.contains(p->Name()), p->Style().contains(psVisible)) << p->Name().toStdString();
    }
    ASSERT_GE(row("ID"), 0);
    EXPECT_TRUE(model()->IsReadOnlyRow(row("ID")));
    EXPECT_FALSE(model()->flags(model()->index(row("ID"), TInspectorModel::ColValue)) & Qt::ItemIsEditable);
    // ApplyEdit refuses a read-only row and returns false, and the box's ID stays as it was.
    EXPECT_FALSE(model()->ApplyEdit(row("ID"), "999"));
    EXPECT_NE(box->ID(), 999u);
}

// One case: a trace label, the classes created in that order, names that must have a row and names
// that must not.
struct TFilterCase {
    const char* what;
    std::vector<const char*> classes;
    QStringList listed;
    QStringList missing;
};

TEST_F(InspectorTest, SeveralControlsListWhatTheyShare)
{
    // The last two cases hold the same classes in reverse order, so which control comes first
    // changes what is listed.
    const TFilterCase cases[] = {
        {"three boxes", {"TFlexBox", "TFlexBox", "TFlexBox"}, {"Name", "FillColor", "Left"}, {"ID"}},
        {"box and ellipse", {"TFlexBox", "TFlexEllipse"}, {"BrushStyle", "FillColor", "OutlineColor"}, {"Name", "ID"}},
        {"box and text", {"TFlexBox", "TFlexText"}, {"Left", "BrushStyle"}, {"FillColor", "Name", "Alignment"}},
        {"text and box (the first decides)", {"TFlexText", "TFlexBox"}, {"Left"}, {"Alignment", "Font", "Text"}},
    };
    for (const TFilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TFlexControl*> controls;
        for (const char* cls : c.classes)
            controls.push_back(create(cls, 30000 * qint32(controls.size())));
        select(controls);
        for (const QString& name : c.listed)
            EXPECT_GE(row(name), 0) << name.toStdString();
        for (const QString& name : c.missing)
            EXPECT_EQ(row(name), -1) << name.toStdString();
        // Each case frees its controls so the next case starts with only its own.
        for (TFlexControl* control : controls)
            control->Free();
    }
}

TEST_F(InspectorTest, CellsShowTheirEditingStyle)
{
    // An editor dialog registered for fonts gives their rows a button.
    RegisterPropEditor("TFontProp", [](TCustomProp*) { return false; });
    TFlexControl* text = create("TFlexText");
    select({text});

    const auto style = [this](const char* name) { return model()->EditStyle(row(name)); };
    const auto editable = [this](const char* name) {
        return bool(model()->flags(model()->index(row(name), TInspectorModel::ColValue)) & Qt::ItemIsEditable);
    };
    EXPECT_EQ(style("Name"), esText);
    EXPECT_TRUE(editable("Name"));
    EXPECT_EQ(style("Alignment"), esList);
    EXPECT_FALSE(editable("Alignment"));
    // EnumListRole returns the choices in alphabetical order, not in the enum's order.
    EXPECT_EQ(model()->index(row("Alignment"), 1).data(TInspectorModel::EnumListRole).toStringList(),
              QStringList({"Center", "Left", "Right"}));
    EXPECT_EQ(style("Font"), esEllipsis);
    EXPECT_FALSE(editable("Font"));
    // Column 0 shows the name; column 1 shows "(Font)" rather than the font's value.
    EXPECT_EQ(model()->index(row("Font"), 0).data().toString(), "Font");
    EXPECT_EQ(model()->index(row("Font"), 1).data().toString(), "(Font)");
    UnregisterPropEditor("TFontProp");
}

TEST_F(InspectorTest, ManySelectionChangesRebuildTheRowsOnce)
{
    std::vector<TFlexControl*> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.push_back(create("TFlexBox", 30000 * i));
    select({});
    // The spy is created after the empty selection, so only resets caused by the loop below are
    // counted.
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    for (TFlexControl* box : boxes) {
        panel()->UnselectAll();
        panel()->Select(box);
    }
    // Six selection changes queue one refresh and reset nothing until events are processed.
    EXPECT_TRUE(inspector->RefreshPending());
    EXPECT_EQ(resets.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !inspector->RefreshPending(); }));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model()->Control(), boxes.back());
}

TEST_F(InspectorTest, AChangedPropertyRepaintsOnlyItsRow)
{
    TFlexControl* box = create("TFlexBox");
    select({box});
    QSignalSpy changes(model(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    // A changed value emits one dataChanged whose top-left and bottom-right both lie on "Left"'s
    // row, with no reset.
    prop(box, "Left")->setDisplayValue("5");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), row("Left"));
    EXPECT_EQ(changes.at(0).at(1).toModelIndex().row(), row("Left"));
    EXPECT_EQ(model()->index(row("Left"), 1).data().toString(), "5");
    EXPECT_EQ(resets.count(), 0);
}

} // namespace
