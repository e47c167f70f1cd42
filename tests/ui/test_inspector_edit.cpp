// Changes made in the inspector: each is one undo step "Change control(s)
// properties", carried over to every other selected control, undone as a
// whole; typing the shown value again changes nothing; failures are told.
#include "InspectorFixture.h"

#include "document/uFlexWidget.h"
#include "project/uErrors.h"

#include <QLineEdit>

namespace {

// One case per row: a property name, the text typed for it, and the starting value of each
// control.
struct TMultiEditCase {
    const char* what;
    // Each control's class and the value it starts with.
    std::vector<std::pair<const char*, QString>> controls;
    const char* prop;
    const char* text;
};

// Every control starts with a value of its own, so that undo has to restore
// each one separately.
TEST_F(InspectorTest, AnEditReachesEverySelectedControlAndUndoesInOneStep)
{
    const TMultiEditCase cases[] = {
        {"three boxes", {{"TFlexBox", "0x000001"}, {"TFlexBox", "0x000002"}, {"TFlexBox", "0x000003"}}, "FillColor", "0x0000ff"},
        {"box and ellipse", {{"TFlexBox", "0x000001"}, {"TFlexEllipse", "0x000002"}}, "OutlineColor", "0x00ff00"},
        {"box and text", {{"TFlexBox", "1"}, {"TFlexText", "2"}}, "Top", "44"},
        {"box and button", {{"TFlexBox", "0x000001"}, {"TFlexTextPushButton", "0x000002"}}, "FillColor", "0xff0000"},
        {"texts", {{"TFlexText", "Left"}, {"TFlexText", "Center"}}, "Alignment", "Right"},
    };
    for (const TMultiEditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TFlexControl*> controls;
        QStringList before;
        for (const auto& [cls, start] : c.controls) {
            controls.push_back(create(cls, 30000 * qint32(controls.size())));
            prop(controls.back(), c.prop)->setDisplayValue(start);
            // The value is read back after setting it, so the undo comparison uses the property's
            // own formatting.
            before << value(controls.back(), c.prop);
        }
        select(controls);
        // Clearing makes the edit the only step in the history.
        history()->Clear();

        ASSERT_GE(row(c.prop), 0);
        // setData on the value column goes through the same path as a user's edit.
        EXPECT_TRUE(model()->setData(model()->index(row(c.prop), TInspectorModel::ColValue), QString(c.text)));
        for (TFlexControl* control : controls)
            EXPECT_EQ(value(control, c.prop), c.text) << control->Name().toStdString();
        ASSERT_EQ(history()->ActionCount(), 1);
        EXPECT_EQ(history()->Action(0)->Caption(), "Change control(s) properties");

        ASSERT_TRUE(panel()->PanelHistory()->Undo());
        QStringList after;
        for (TFlexControl* control : controls)
            after << value(control, c.prop);
        EXPECT_EQ(after, before);
        // The controls are freed so the next case starts from the same empty frame.
        for (TFlexControl* control : controls)
            control->Free();
    }
}

TEST_F(InspectorTest, TypingTheShownValueAgainRecordsNoStep)
{
    TFlexControl* box1 = create("TFlexBox");
    TFlexControl* box2 = create("TFlexBox", 30000);
    prop(box2, "FillColor")->setDisplayValue("0x00ff00");
    select({box1, box2});
    history()->Clear();
    const int fill = row("FillColor");
    // The row shows box1's value. Typing it again returns false, and box2's different value is not
    // overwritten.
    EXPECT_FALSE(model()->ApplyEdit(fill, value(box1, "FillColor")));
    EXPECT_EQ(history()->ActionCount(), 0);
    EXPECT_EQ(value(box2, "FillColor"), "0x00ff00") << "an unchanged value is not carried over";
    // A text the property refuses changes nothing either.
    TFlexControl* text = create("TFlexText", 60000);
    select({text});
    history()->Clear();
    // "Sideways" is not one of the property's items, so the edit is refused.
    EXPECT_FALSE(model()->ApplyEdit(row("Alignment"), "Sideways"));
    EXPECT_EQ(history()->ActionCount(), 0);
}

TEST_F(InspectorTest, TypedValueIsAppliedThroughTheLineEditor)
{
    TFlexControl* box = create("TFlexBox");
    select({box});
    inspector->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    history()->Clear();
    TFlexInspector* view = inspector->Inspector();
    const QModelIndex name = model()->index(row("Name"), TInspectorModel::ColValue);
    view->setCurrentIndex(name);
    // Opening the editor creates the in-place QLineEdit named "inplaceEdit".
    view->edit(name);
    auto* line = view->findChild<QLineEdit*>("inplaceEdit");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), box->Name());
    line->selectAll();
    QTest::keyClicks(line, "Pump");
    QTest::keyClick(line, Qt::Key_Return);
    // The delegate commits after the key event.
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->Name() == "Pump"; }));
    EXPECT_EQ(history()->ActionCount(), 1);
    EXPECT_EQ(model()->index(row("Name"), 1).data().toString(), "Pump");
}

TEST_F(InspectorTest, DoubleClickingAListRowTakesTheNextItemWrapping)
{
    TFlexControl* text = create("TFlexText");
    prop(text, "Alignment")->setDisplayValue("Left");
    select({text});
    inspector->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    TFlexInspector* view = inspector->Inspector();
    const auto doubleClick = [&] {
        // Each double click on the name column moves Alignment to its next item, and each move
        // records one step: two in all.
        const QRect cell = view->visualRect(model()->index(row("Alignment"), TInspectorModel::ColName));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    history()->Clear();
    doubleClick();
    EXPECT_EQ(value(text, "Alignment"), "Right");
    doubleClick();
    EXPECT_EQ(value(text, "Alignment"), "Center");
    EXPECT_EQ(history()->ActionCount(), 2);
}

TEST_F(InspectorTest, DeleteClearsReferencesAndTagNamesInOneStep)
{
    TFlexScheme* second = TFlexControl::Create<TFlexScheme>(panel(), panel()->Schemes());
    TFlexControl* button = create("TFlexTextPushButton");
    inspector->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    for (const char* name : {"GoToFrame", "TagName"}) {
        SCOPED_TRACE(name);
        // GoToFrame is pointed at the second frame and TagName is set to a text, so both start
        // with a non-empty value that Delete must clear.
        if (QString(name) == "GoToFrame")
            static_cast<TRefProp*>(prop(button, name))->setTarget(second);
        else
            static_cast<TStrProp*>(prop(button, name))->setValue("Level");
        const QString before = value(button, name);
        ASSERT_FALSE(before.isEmpty());
        select({button});
        history()->Clear();
        ASSERT_TRUE(inspector->Inspector()->SelectProp(name));
        inspector->Inspector()->setFocus();
        // Delete on the selected row empties it, and a single undo brings the value back.
        QTest::keyClick(inspector->Inspector(), Qt::Key_Delete);
        EXPECT_EQ(value(button, name), "");
        ASSERT_EQ(history()->ActionCount(), 1);
        panel()->PanelHistory()->Undo();
        EXPECT_EQ(value(button, name), before);
    }
    // Other rows stay as they are.
    select({button});
    ASSERT_TRUE(inspector->Inspector()->SelectProp("Name"));
    const QString name = button->Name();
    // Delete on the Name row leaves the name unchanged.
    QTest::keyClick(inspector->Inspector(), Qt::Key_Delete);
    EXPECT_EQ(button->Name(), name);
}

TEST_F(InspectorTest, TheEllipsisEditsInOneStepForEverySelectedControl)
{
    // The registered callback stands in for the font dialog. Returning true reports that the edit
    // was made.
    RegisterPropEditor("TFontProp", [](TCustomProp* p) {
        auto* font = static_cast<TFontProp*>(p);
        font->setFontName("Charis SIL");
        font->setInHMI(true);
        return true;
    });
    TFlexControl* text1 = create("TFlexText");
    TFlexControl* text2 = create("TFlexText", 30000);
    select({text1, text2});
    history()->Clear();
    // One form edit on the Font row sets both selected texts, as a single step.
    EXPECT_TRUE(model()->EditByForm(row("Font")));
    for (TFlexControl* text : {text1, text2}) {
        auto* font = static_cast<TFontProp*>(prop(text, "Font"));
        EXPECT_EQ(font->FontName(), "Charis SIL");
        EXPECT_TRUE(font->InHMI());
    }
    EXPECT_EQ(history()->ActionCount(), 1);
    // Unregistering keeps this editor away from later tests.
    UnregisterPropEditor("TFontProp");
}

TEST_F(InspectorTest, AFailedChangeIsToldAndTheRowKeepsItsValue)
{
    // The callback throws, so the change fails and the error is reported.
    RegisterPropEditor("TFontProp", [](TCustomProp*) -> bool { throw Exception("The editor failed"); });
    TFlexControl* text = create("TFlexText");
    select({text});
    EXPECT_FALSE(model()->EditByForm(row("Font")));
    EXPECT_EQ(dialogs.texts("error"), QStringList({"The editor failed"}));
    // The row still shows "(Font)" after the failure.
    EXPECT_EQ(model()->index(row("Font"), 1).data().toString(), "(Font)");
    UnregisterPropEditor("TFontProp");
}

} // namespace
