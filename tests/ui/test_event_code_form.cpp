// The event-code editor as the inspector and a double click open it, on a
// copy of the Bottling project whose "Settings" frame is in "Standard"
// style: the handler it links the event to, the stub it writes into the
// frame's user header, and its editing, search and closing commands.
#include "TestInstall.h"

#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "document/uFlexWidget.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/uOpenProject.h"
#include "project/uPlatform.h"
#include "ui/uEventCodeApis.h"
#include "ui/uEventCodePropForm.h"
#include "ui/uChildWindows.h"
#include "ui/uFlexChildForm.h"
#include "ui/uScriptChildForm.h"
#include "ui/uValueEditors.h"
#include "MainWindowFixture.h"
#include "ValueEditorFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

class EventCodeFormTest : public ValueEditorTest<TEventCodePropForm> {
protected:
    void SetUp() override
    {
        ValueEditorTest::SetUp();
        // Message boxes go to the fixture's scripted dialogs, so a question is answered from
        // dialogs.answers and every text shown can be checked with dialogs.texts.
        Tdm().setDialogs(&dialogs);
        // The tests rewrite, rename and replace the example's headers, so they work on a copy in
        // the work folder and leave the source example untouched.
        ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
        OpenProjectFile(workPath("Bottling/Bottling.hxp"), &tree);
        panel.LoadFromFile(workPath("Bottling/Bottling.hwd"));
        settings = dynamic_cast<TFlexCustomScheme*>(panel.FindControl("Settings"));
        ASSERT_NE(settings, nullptr);
        panel.setActiveScheme(settings);
        // With the history active and then emptied, steps() counts only the actions a test's own
        // edit adds, such as the single step for linking a new handler.
        panel.PanelHistory()->setActive(true);
        panel.PanelHistory()->Clear();
    }
    void TearDown() override
    {
        Tdm().CloseProject();
        // Unhooks the dialogs before the fixture member they point to is destroyed, so later code
        // does not use it.
        Tdm().setDialogs(nullptr);
        ValueEditorTest::TearDown();
    }

    QString project(const QString& name) const { return workPath("Bottling/" + name); }
    // Uses EXPECT rather than ASSERT because a gtest ASSERT can only stand in a function returning
    // void; a missing property is reported and null is returned.
    TEventCodeProp* event(TFlexControl* c, const QString& name) const
    {
        auto* prop = dynamic_cast<TEventCodeProp*>(c->Props()->ByName(name));
        EXPECT_NE(prop, nullptr) << name.toStdString();
        return prop;
    }
    // A widget of class cls on a new "Standard" frame without a user header.
    TFlexControl* widgetOnNewFrame(const QString& cls)
    {
        // The new frame is named "Pumps", so the expectations look for its header as "__pumps.h",
        // a file the copied project does not have.
        auto* frame = TFlexControl::Create<TFlexScheme>(&panel, panel.Schemes());
        panel.BeginLoading();
        frame->setProgramStyle(ps_Standard_C);
        panel.EndLoading();
        frame->setName("Pumps");
        panel.setActiveScheme(frame);
        TFlexControl* widget = panel.CreateControl(cls, 10000, 10000, 80000, 40000, frame, nullptr, false);
        // Creating the frame and widget adds history actions; clearing them lets a test expect
        // exactly one step from the editor.
        panel.PanelHistory()->Clear();
        return widget;
    }
    // Opens the editor on prop; AUser plays the user and answers how it closed.
    bool edit(TCustomProp* prop, std::function<int(TEventCodePropForm&)> AUser)
    {
        // Stores the callback the fixture runs in place of the modal loop; it must close the form
        // and return its result, as cancelled does.
        user = std::move(AUser);
        return prop->Edit();
    }
    // Number of undoable actions in the panel's history since the last Clear.
    int steps() const { return panel.PanelHistory()->ActionCount(); }

    TMemoryTreeView tree;
    TFlexPanel panel;
    TFlexCustomScheme* settings = nullptr;
};

// A cancel on an unmodified text closes without a question, so tests that changed the editor call
// setModified(false) before this; otherwise the close would ask, as
// ClosingAChangedTextAsksAndNoKeepsItOpen shows.
int cancelled(TEventCodePropForm& f)
{
    f.CloseCancel();
    return f.result();
}

TEST_F(EventCodeFormTest, AnEmptyEventOfAFrameWithoutHeaderGetsTheStubAndItsName)
{
    TFlexControl* button = widgetOnNewFrame("TFlexTextPushButton");
    // The default handler name joins the widget's name, its ID and the event; a widget named B
    // with ID 7 gets "B7OnClick".
    const QString name = button->Name() + QString::number(button->ID()) + "OnClick";
    int line = -1, index = -1, virtualColumn = -1;
    QString caption;
    EXPECT_FALSE(edit(event(button, "OnClick"), [&](TEventCodePropForm& f) {
        caption = f.windowTitle();
        f.Editor->getCursorPosition(&line, &index);
        // Zero virtual space means the caret stands at column 0 itself, unlike the two spaces a
        // new stub gives in ANewEventPutsTheCaretInsideItsBraces.
        virtualColumn = int(f.Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL));
        // The stub is already on disk when the editor shows it, so the text opens unmodified and
        // cancelling asks nothing.
        EXPECT_FALSE(f.Editor->isModified());
        return cancelled(f);
    }));
    // Editing an empty event links it to the default name even though the dialog was cancelled.
    EXPECT_EQ(event(button, "OnClick")->Items(), QStringList{name});
    EXPECT_EQ(ReadTestFile(project("__pumps.h")),
              Bom + "void " + name.toUtf8() + "(tWidget *pWidget)\r\n{\r\n\r\n}\r\n\r\n");
    // Only the new frame's header is created, next to the header the copy already has, and its
    // name is the frame name in lower case.
    EXPECT_EQ(QDir(project("")).entryList({"__*.h"}, QDir::Files, QDir::Name), QStringList({"__pumps.h", "__settings.h"}));
    EXPECT_EQ(caption, QDir::toNativeSeparators(project("__pumps.h")));
    EXPECT_EQ(line, 0);  // the last line naming the handler
    EXPECT_EQ(index, 0);
    EXPECT_EQ(virtualColumn, 0);
    // Linking the handler is one undoable action in the panel's history.
    EXPECT_EQ(steps(), 1);
    // The expectations mark a closing with "+" when the header was written during that session and
    // with "-" when it was not.
    EXPECT_EQ(closed, QStringList{"__pumps.h+"});

    // Opening it again links the same function and writes nothing.
    const QByteArray written = ReadTestFile(project("__pumps.h"));
    // The event already names a function that exists in the header, so no stub is added and the
    // second closing is marked "-".
    EXPECT_FALSE(edit(event(button, "OnClick"), cancelled));
    EXPECT_EQ(event(button, "OnClick")->Items(), QStringList{name});
    EXPECT_EQ(ReadTestFile(project("__pumps.h")), written);
    EXPECT_EQ(closed.last(), "__pumps.h-");
}

// The header the render created in lower case, or the user in the frame's
// own spelling, is the one the editor opens.
TEST_F(EventCodeFormTest, TheHeaderIsFoundInAnyLetterCase)
{
    // The header gets the frame's own spelling; the editor must open this file instead of creating
    // a lower-case one.
    QFile::rename(project("__settings.h"), project("__Settings.h"));
    TFlexControl* spot = panel.FindControl("LogoSpot");
    QString shown;
    edit(event(spot, "OnClick"), [&](TEventCodePropForm& f) {
        shown = f.Editor->text();
        return cancelled(f);
    });
    // GoHome is the handler the copied example links to this spot's OnClick.
    EXPECT_TRUE(shown.contains("void GoHome(tWidget *pWidget)"));
    EXPECT_FALSE(QFileInfo::exists(project("__settings.h")));
}

TEST_F(EventCodeFormTest, AFunctionNamedOnlyInACommentIsKeptAndNothingIsWritten)
{
    // The header names MyHandler only in a comment, with no definition.
    WriteTestFile(project("__settings.h"), Bom + "// MyHandler moved to bottling.c\r\n");
    TEventCodeProp* onClick = event(panel.FindControl("LogoSpot"), "OnClick");
    // The padding shows that the linked name is trimmed when the editor opens.
    onClick->setItems({"  MyHandler "});
    panel.PanelHistory()->Clear();
    int line = -1, index = -1;
    edit(onClick, [&](TEventCodePropForm& f) {
        f.Editor->getCursorPosition(&line, &index);
        return cancelled(f);
    });
    // A linked name is kept even when the header has no definition of it.
    EXPECT_EQ(onClick->Items(), QStringList{"MyHandler"});
    EXPECT_EQ(ReadTestFile(project("__settings.h")), Bom + "// MyHandler moved to bottling.c\r\n");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(closed, QStringList{"__settings.h-"});
}

TEST_F(EventCodeFormTest, AHeaderThatCannotBeReadIsToldAndLeftAlone)
{
    TFlexControl* button = widgetOnNewFrame("TFlexTextPushButton");
    // A folder in place of the header makes reading and saving fail.
    ASSERT_TRUE(QDir().mkpath(project("__pumps.h")));  // not a file
    TEventCodeProp* onClick = event(button, "OnClick");
    onClick->setItems({"Mine"});
    edit(onClick, [&](TEventCodePropForm& f) {
        f.Editor->setText("int x;");
        // The failed save is the one error the test expects; a second failure would make the count
        // 2.
        f.action("SaveFile")->trigger();
        return cancelled(f);
    });
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    // After the failure the existing link stays, and no stub name takes its place.
    EXPECT_EQ(onClick->Items(), QStringList{"Mine"});
    EXPECT_TRUE(QFileInfo(project("__pumps.h")).isDir());
}

TEST_F(EventCodeFormTest, AnExistingDefaultHandlerIsLinkedWithoutAStub)
{
    TFlexControl* spot = panel.FindControl("LogoSpot");
    const QString name = "LogoSpot" + QString::number(spot->ID()) + "OnRelease";
    // A definition of the default name already exists, so opening must not append a second one.
    const QByteArray text = Bom + "void " + name.toUtf8() + "(tWidget *pWidget)\r\n{\r\n}\r\n";
    WriteTestFile(project("__settings.h"), text);
    edit(event(spot, "OnRelease"), cancelled);
    EXPECT_EQ(event(spot, "OnRelease")->Items(), QStringList{name});
    // The header is compared byte for byte, so even an added blank line would fail here.
    EXPECT_EQ(ReadTestFile(project("__settings.h")), text);
}

TEST_F(EventCodeFormTest, StubsFollowTheControlsKind)
{
    // Radio-group events get these explanatory comment lines inside the stub body, in place of the
    // single empty line the other kinds get.
    const char* radioComment[] = {
        "   //", "   // ucValue is the serial number of the selected RadioButton in the ",
        "   // RadioGroup which contains this Radio Button. The RadioButton which ",
        "   // triggers this OnRadioChange event handler is not necessarily the ",
        "   // same as the selected RadioButton. ", "   //"};
    QStringList radio{"void R(tWidget *pWidget, unsigned char ucValue)", "{"};
    for (const char* l : radioComment)
        radio << l;
    // Each stub ends with an empty entry, which gives the blank line after the closing brace that
    // the written files show.
    radio << "" << "}" << "";
    const struct {
        TFlexControl* control;
        QStringList stub;
    } cases[] = {
        {panel.FindControl("Recipe"), radio},
        {settings, {"void R()", "{", "", "}", ""}},
        {panel.FindControl("BatchSlider"), {"void R(tWidget *pWidget, long lValue)", "{", "", "}", ""}},
        {panel.FindControl("Trend"), {"void R(tWidget *pWidget, tContext *pContext)", "{", "", "}", ""}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(HandlerStubLines(*c.control, "R"), c.stub) << c.control->Name().toStdString();
    }
    // A frame's default name is built like a widget's, from its name, its ID and the event.
    EXPECT_EQ(DefaultHandlerName(*settings, "OnShow"), "Settings" + QString::number(settings->ID()) + "OnShow");
}

TEST_F(EventCodeFormTest, AFramesEventGetsAStubWithoutParameters)
{
    TEventCodeProp* onDestroy = event(settings, "OnDestroy");
    edit(onDestroy, cancelled);
    const QString name = "Settings" + QString::number(settings->ID()) + "OnDestroy";
    EXPECT_EQ(onDestroy->Items(), QStringList{name});
    // The stub is appended after the last closing brace already in the header, with no blank line
    // placed before it.
    EXPECT_TRUE(ReadTestFile(project("__settings.h")).endsWith("}\r\nvoid " + name.toUtf8() + "()\r\n{\r\n\r\n}\r\n\r\n"));
}

TEST_F(EventCodeFormTest, ANewEventPutsTheCaretInsideItsBraces)
{
    edit(event(settings, "OnShow"), [&](TEventCodePropForm& f) {
        f.Editor->setText("int x;");
        // NewEvent appends the stub and saves the text, which is why the editor is unmodified
        // afterwards and the file holds the same text at the end.
        f.NewEvent("Extra");
        EXPECT_EQ(f.Editor->text(), "int x;\r\nvoid Extra()\r\n{\r\n\r\n}\r\n\r\n");
        EXPECT_FALSE(f.Editor->isModified());
        int line = -1, index = -1;
        f.Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(std::pair(line, index), std::pair(3, 0));
        // Two columns of virtual space put the caret at the body's indentation without writing
        // spaces into the file.
        EXPECT_EQ(f.Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL), 2);
        f.show();
        QTest::keyClicks(f.Editor->viewport(), "y");
        // Typing turns the virtual space into real spaces, so the line reads two spaces and then
        // the character.
        EXPECT_EQ(f.Editor->text(3), "  y\r\n");
        // The typed character is dropped here, so the saved file must not contain it.
        f.Editor->setModified(false);
        return cancelled(f);
    });
    EXPECT_EQ(ReadTestFile(project("__settings.h")), Bom + "int x;\r\nvoid Extra()\r\n{\r\n\r\n}\r\n\r\n");
}

// Each selection command is one step of the editor's undo; uncommenting
// leaves lines without a comment as they are, blank lines included.
TEST_F(EventCodeFormTest, SelectionCommandsAreOneUndoStepEach)
{
    const struct {
        const char* name;
        const char* text;
        // With toLine -1 the command works on the caret's line only.
        int fromLine, fromIndex, toLine, toIndex;  // -1: no selection, caret at from
        void (TEventCodePropForm::*command)();
        const char* expected;
    } cases[] = {
        {"comment", "a\r\nb\r\nc\r\n", 0, 0, 2, 0, &TEventCodePropForm::CommentSelection, "//a\r\n//b\r\nc\r\n"},
        {"comment part", "a\r\nbc\r\n", 0, 0, 1, 1, &TEventCodePropForm::CommentSelection, "//a\r\n//bc\r\n"},
        {"comment caret line", "a\r\n  b\r\n", 1, 3, -1, -1, &TEventCodePropForm::CommentSelection, "a\r\n//  b\r\n"},
        {"uncomment", "  //a\r\n   \r\n\t// b\r\nc // d\r\n", 0, 0, 3, 6, &TEventCodePropForm::UncommentSelection,
         "  a\r\n   \r\n\t b\r\nc // d\r\n"},
        {"uncomment caret line", "//a\r\n//b\r\n", 1, 1, -1, -1, &TEventCodePropForm::UncommentSelection, "//a\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        edit(event(settings, "OnShow"), [&](TEventCodePropForm& f) {
            f.Editor->setText(c.text);
            // With the undo buffer emptied, the single undo below has to revert the whole command;
            // a command made of several steps would leave part of the change.
            f.Editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
            if (c.toLine < 0)
                f.Editor->setCursorPosition(c.fromLine, c.fromIndex);
            else
                f.Editor->setSelection(c.fromLine, c.fromIndex, c.toLine, c.toIndex);
            (f.*c.command)();
            EXPECT_EQ(f.Editor->text(), c.expected) << c.name;
            EXPECT_TRUE(f.Editor->isModified()) << c.name;
            // One undo must bring back the original text exactly.
            f.Editor->undo();
            EXPECT_EQ(f.Editor->text(), c.text) << c.name;
            f.Editor->setModified(false);
            return cancelled(f);
        });
    }
}

TEST_F(EventCodeFormTest, IndentMovesTheSelectedLinesAsOneStep)
{
    edit(event(settings, "OnShow"), [&](TEventCodePropForm& f) {
        f.Editor->setText("a\r\nb\r\nc\r\n");
        f.Editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        f.Editor->setSelection(0, 0, 2, 0);
        f.action("Indent")->trigger();
        EXPECT_EQ(f.Editor->text(), "  a\r\n  b\r\nc\r\n");
        f.action("Unindent")->trigger();
        EXPECT_EQ(f.Editor->text(), "a\r\nb\r\nc\r\n");
        // Undo reverts only the unindent, so each command is its own step.
        f.Editor->undo();
        EXPECT_EQ(f.Editor->text(), "  a\r\n  b\r\nc\r\n");
        f.Editor->setCursorPosition(2, 0);
        f.action("Indent")->trigger();  // nothing without a selection
        EXPECT_EQ(f.Editor->text(), "  a\r\n  b\r\nc\r\n");
        f.Editor->setModified(false);
        return cancelled(f);
    });
}

TEST_F(EventCodeFormTest, InsertingReplacesTheSelectionAndHonoursTheCaretMarker)
{
    edit(event(settings, "OnShow"), [&](TEventCodePropForm& f) {
        f.Editor->setText("ab\r\n");
        f.Editor->setSelection(0, 1, 0, 2);
        // "*|*" marks where the caret goes and is removed: "b" is replaced, the text becomes
        // "af();", and the caret lands at index 3, between the parentheses.
        f.InsertText("f(*|*);");
        EXPECT_EQ(f.Editor->text(), "af();\r\n");
        int line = 0, index = 0;
        f.Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(index, 3);
        // The next insert goes in at the caret, which moves the caret to index 4.
        f.InsertText("x");
        EXPECT_EQ(f.Editor->text(), "af(x);\r\n");
        f.Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(index, 4);
        f.Editor->setText("");
        f.action("CommentHeader")->trigger();
        // Both inserted dates use the system locale's short date format.
        const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        EXPECT_EQ(f.Editor->text(), "/*\r\n  Author: \r\n  Date: " + date + "\r\n  Description: \r\n*/\r\n");
        f.Editor->setText("");
        f.action("Date")->trigger();
        EXPECT_EQ(f.Editor->text(), "/*" + date + "*/");
        // A widget of the list, double-clicked.
        f.Editor->setText("");
        // The widget list starts with the frame's own unique name, and at least one widget follows
        // it.
        EXPECT_GT(f.lbWidgets->count(), 1);
        if (f.lbWidgets->count() > 1) {
            EXPECT_EQ(f.lbWidgets->item(0)->text(), settings->UniqName());
            QListWidgetItem* item = f.lbWidgets->item(1);
            // A double click inserts the item's text at the caret.
            emit f.lbWidgets->itemDoubleClicked(item);
            EXPECT_EQ(f.Editor->text(), item->text());
        }
        f.Editor->setModified(false);
        return cancelled(f);
    });
}

TEST_F(EventCodeFormTest, SavingWritesTheTextWithByteOrderMarkAndRefreshKeepsTheModifiedMark)
{
    edit(event(panel.FindControl("LogoSpot"), "OnClick"), [&](TEventCodePropForm& f) {
        f.Editor->setText("int x;\r\n");
        // Refresh writes the text to disk but leaves the modified mark set.
        f.action("Refresh")->trigger();
        EXPECT_EQ(ReadTestFile(project("__settings.h")), Bom + "int x;\r\n");
        EXPECT_TRUE(f.Editor->isModified());
        f.Editor->setText("int y;\r\n");
        // Only SaveFile clears the mark; the file then holds the newer text.
        f.action("SaveFile")->trigger();
        EXPECT_FALSE(f.Editor->isModified());
        EXPECT_EQ(ReadTestFile(project("__settings.h")), Bom + "int y;\r\n");
        return cancelled(f);
    });
    // A single closing is recorded, marked "+" because the header was written in this session.
    EXPECT_EQ(closed, QStringList{"__settings.h+"});
}

TEST_F(EventCodeFormTest, ClosingAChangedTextAsksAndNoKeepsItOpen)
{
    const QByteArray before = ReadTestFile(project("__settings.h"));
    int finished[2] = {-1, -1};
    // The first answer, No, keeps the form open; the second, Yes, closes it without saving, as the
    // unchanged file at the end shows.
    dialogs.answers = {TDialogAnswer::No, TDialogAnswer::Yes};
    edit(event(panel.FindControl("LogoSpot"), "OnClick"), [&](TEventCodePropForm& f) {
        int closings = 0;
        QObject::connect(&f, &QDialog::finished, &f, [&] { ++closings; });
        f.Editor->append("int z;\r\n");
        // The text is modified, so cancelling asks; with No, finished is never emitted.
        f.CloseCancel();
        finished[0] = closings;
        f.show();
        f.activateWindow();
        // The form has to be the active window so that the key press reaches the editor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Editor->setFocus();
        // Escape takes the same path as cancel: it asks again, and the Yes answer closes the form.
        QTest::keyClick(f.Editor->viewport(), Qt::Key_Escape);
        finished[1] = closings;
        return f.result();
    });
    EXPECT_EQ(finished[0], 0);
    EXPECT_EQ(finished[1], 1);
    EXPECT_EQ(dialogs.texts("question"), QStringList(2, LangStr("ProgrammingWindow.MsgNotSaveWantQuit")));
    EXPECT_EQ(ReadTestFile(project("__settings.h")), before);
}

TEST_F(EventCodeFormTest, OkSavesAndCloses)
{
    TEventCodeProp* onClick = event(panel.FindControl("LogoSpot"), "OnClick");
    EXPECT_TRUE(edit(onClick, [&](TEventCodePropForm& f) {
        f.Editor->append("int z;\r\n");
        // OK saves without asking, and the existing link GoHome stays as it was.
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        return f.result();
    }));
    EXPECT_TRUE(ReadTestFile(project("__settings.h")).endsWith("int z;\r\n"));
    EXPECT_TRUE(dialogs.texts("question").isEmpty());
    EXPECT_EQ(onClick->Items(), QStringList{"GoHome"});
}

TEST_F(EventCodeFormTest, SearchAndReplaceFollowTheirSettings)
{
    edit(event(settings, "OnShow"), [&](TEventCodePropForm& f) {
        f.Editor->setText("Abc abc abcd\r\nabc\r\n");
        f.Editor->setCursorPosition(0, 0);
        // The first search matches case and whole words only, so from (0,0) it skips "Abc" and
        // "abcd", leaving the matches at (0,4) and (1,0); after each match the caret stands past
        // its end, at (0,7) and then (1,3).
        f.Search = {"abc", "X", true, true, true};
        int line = 0, index = 0;
        EXPECT_TRUE(f.SearchAgain());
        f.Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(std::pair(line, index), std::pair(0, 7));
        EXPECT_TRUE(f.SearchAgain());
        f.Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(std::pair(line, index), std::pair(1, 3));
        // There is no match after (1,3), so the search fails.
        EXPECT_FALSE(f.SearchAgain());
        // SearchPrevious turns the direction upward and selects the match at (0,4), the one before
        // the caret.
        f.action("SearchPrevious")->trigger();
        int toLine = 0, toIndex = 0;
        f.Editor->getSelection(&line, &index, &toLine, &toIndex);
        EXPECT_EQ(std::pair(line, index), std::pair(0, 4));
        EXPECT_FALSE(f.Search.Down);
        // The selected match is replaced with "X".
        f.ReplaceOnce();
        EXPECT_EQ(f.Editor->text(), "Abc X abcd\r\nabc\r\n");
        f.Search.MatchCase = false;
        f.Search.WholeWord = false;
        EXPECT_EQ(f.ReplaceAll(), 3);
        EXPECT_EQ(f.Editor->text(), "X X Xd\r\nX\r\n");
        // A single undo reverts all three replacements.
        f.Editor->undo();
        EXPECT_EQ(f.Editor->text(), "Abc X abcd\r\nabc\r\n");
        f.Search.Text.clear();
        // A search with no text finds nothing.
        EXPECT_FALSE(f.SearchAgain(true));
        f.edLine->setText("2");
        // The line number is typed from 1, so "2" puts the caret on line index 1.
        QTest::keyClick(f.edLine, Qt::Key_Return);
        f.Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, 1);
        f.Editor->setModified(false);
        return cancelled(f);
    });
}

TEST_F(EventCodeFormTest, TheApiReferenceIsOpenedFromTheDocumentFolder)
{
    QStringList opened;
    const auto open = [&](TEventCodePropForm& f) {
        // Replacing the hook keeps any viewer from opening and records which file would be opened.
        f.OpenDocument = [&](const QString& file) {
            opened << file;
            return true;
        };
        f.action("ApiReference")->trigger();
        return cancelled(f);
    };
    edit(event(settings, "OnShow"), open);
    EXPECT_TRUE(opened.isEmpty());
    // The reference document does not exist yet, so a warning is shown and nothing is opened.
    EXPECT_EQ(dialogs.texts("warning"), QStringList{"The File Not Exist"});
    const QString document = QDir(Tdm().BinDir()).filePath("Document/Velmaris_API_Reference.pdf");
    // Any file at that path is enough; its contents are never read.
    WriteTestFile(document, "%PDF");
    edit(event(settings, "OnShow"), open);
    EXPECT_EQ(opened, QStringList{document});
}

TEST_F(EventCodeFormTest, TheFontSizeComesFromTheUserSettingsWithinItsRange)
{
    // Sizes 4 and 20 are accepted as stored, while 3 and 81 fall back to 12, so the accepted range
    // starts at or below 4 and ends somewhere from 20 up to 80.
    for (const auto& [stored, size] : {std::pair(20, 20), std::pair(3, 12), std::pair(81, 12), std::pair(4, 4)}) {
        Tdm().UserConfigIni()->WriteInteger("System", "CodeEditorFontSize", stored);
        int shown = 0;
        edit(event(settings, "OnShow"), [&](TEventCodePropForm& f) {
            // The size is read from the function list's font.
            shown = f.lbClasses->font().pointSize();
            return cancelled(f);
        });
        EXPECT_EQ(shown, size) << stored;
    }
}

TEST_F(EventCodeFormTest, TheApiTreeHoldsFifteenGroupsWithTheKitsPrototypes)
{
    // The API tree is read here through its free function, without opening the form.
    const std::vector<TApiNode>& tree = EventCodeApiTree();
    ASSERT_EQ(tree.size(), 15u);
    EXPECT_EQ(tree[0].Text, "1. GEOMETRY ");
    EXPECT_EQ(tree[13].Text, "14. QGX");
    EXPECT_EQ(tree[14].Text, "15. MISCELLANEOUS ");
    // A leaf the kit declares as a function reads as the kit declares it.
    QString kit;
    for (const QFileInfo& header : QDir(TTestInstall::sourceDir() + "/kit/include").entryInfoList({"*.h"}))
        kit += QString::fromUtf8(ReadTestFile(header.filePath()));
    // Collapsing every run of whitespace to one space lets a prototype written over several lines
    // in a kit header compare with a one-line tree text.
    kit.replace(QRegularExpression("\\s+"), " ");
    int checked = 0;
    std::function<void(const std::vector<TApiNode>&)> walk = [&](const std::vector<TApiNode>& nodes) {
        for (const TApiNode& n : nodes) {
            walk(n.Children);
            // Captures the function name of a leaf that reads as a prototype, as in "void f("
            // giving "f"; group nodes and texts without a parenthesis are skipped.
            const QRegularExpressionMatch m = QRegularExpression("^[\\w\\s\\*]*?\\b(\\w+)\\(").match(n.Text);
            if (!n.Children.empty() || !m.hasMatch())
                continue;
            // The declaration must follow the start of the text, a ";", a ")" or a "/" ending a
            // comment, and run to ");", so that a call inside some other code is not taken for it.
            const QRegularExpression declared("(^|;|\\)|/) ?([\\w\\s\\*]*\\b" + m.captured(1) + "\\([^;]*\\);)");
            const QRegularExpressionMatch d = declared.match(kit);
            if (!d.hasMatch())
                continue;
            ++checked;
            EXPECT_EQ(d.captured(2).trimmed(), n.Text);
        }
    };
    walk(tree);
    // Leaves with no declaration in the kit are skipped, so this lower bound keeps the check from
    // passing with almost nothing compared.
    EXPECT_GT(checked, 30);
    EXPECT_TRUE(EventCodeApiNames().contains("hmi_GotoFrameByName"));
    EXPECT_TRUE(EventCodeApiNames().contains("MQTTMessageHandler"));
}

TEST_F(EventCodeFormTest, DoubleClickingAWidgetOpensTheEditorOfItsMainProperty)
{
    TFlexChildForm editor(Tdm());
    ASSERT_TRUE(editor.LoadFromFile(project("Bottling.hwd")));
    TFlexPanel* document = editor.Document();
    document->setActiveScheme(dynamic_cast<TFlexCustomScheme*>(document->FindControl("Settings")));
    document->PanelHistory()->Clear();
    TFlexControl* button = document->FindControl("SaveRecipe");
    ASSERT_NE(button, nullptr);
    TEventCodeProp* onClick = event(button, "OnClick");
    // With the link cleared, the double click has to create and link the default handler.
    onClick->setItems({});
    document->PanelHistory()->Clear();
    QString title;
    user = [&](TEventCodePropForm& f) {
        title = f.windowTitle();
        return cancelled(f);
    };
    // The main property of a push button is its OnClick event, so its editor opens on the frame's
    // header.
    editor.EditMainProperty(button);
    EXPECT_EQ(title, QDir::toNativeSeparators(project("__settings.h")));
    EXPECT_EQ(onClick->Items(), QStringList{"SaveRecipe" + QString::number(button->ID()) + "OnClick"});
    // Linking again counts as one step in the document's own history.
    EXPECT_EQ(document->PanelHistory()->ActionCount(), 1);
    editor.EditMainProperty(document->FindControl("Lamps"));
    // The lists name each editor the fixture saw open; for Lamps it is the object list editor and
    // not the event editor.
    EXPECT_EQ(shown, QStringList({"EventCodePropForm", "ObjectListPropForm"}));
}

// ---- the function list (needs the C declaration parser)

TEST_F(EventCodeFormTest, TheHeadersFunctionsAreListedAndTheLinkedOneSelected)
{
    TFlexControl* spot = panel.FindControl("LogoSpot");
    QStringList names;
    QString selected, caretLine;
    edit(event(spot, "OnClick"), [&](TEventCodePropForm& f) {
        names = f.FunctionNames();
        selected = f.SelectedFunction();
        int line = 0, index = 0;
        f.Editor->getCursorPosition(&line, &index);
        caretLine = f.Editor->text(line).trimmed();
        return cancelled(f);
    });
    // The list follows the order of the definitions in the header, and the frame's generated
    // handlers use its ID, 5.
    EXPECT_EQ(names.mid(0, 4), QStringList({"ShowValues", "Settings5OnCreate", "Settings5OnShow", "Settings5OnHide"}));
    EXPECT_EQ(selected, "GoHome");
    // The caret is put on the line that defines the linked function.
    EXPECT_EQ(caretLine, "void GoHome(tWidget *pWidget)");
    EXPECT_EQ(event(spot, "OnClick")->Items(), QStringList{"GoHome"});
}

TEST_F(EventCodeFormTest, ChoosingAnotherFunctionAsksBeforeRelinking)
{
    TEventCodeProp* onClick = event(panel.FindControl("LogoSpot"), "OnClick");
    // The same double click is tried once with No and once with Yes.
    for (TDialogAnswer answer : {TDialogAnswer::No, TDialogAnswer::Yes}) {
        dialogs.answers = {answer};
        dialogs.calls.clear();
        EXPECT_TRUE(edit(onClick, [&](TEventCodePropForm& f) {
            const QList<QListWidgetItem*> found = f.lbClasses->findItems("EverySecond", Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1);
            if (!found.isEmpty())
                emit f.lbClasses->itemDoubleClicked(found.first());
            // The form closes with an accepted result for both answers, so edit returns true
            // either time.
            return f.result();
        }));
        EXPECT_EQ(dialogs.texts("question"),
                  QStringList{LangStr("ProgrammingWindow.MsgReplaceEventLink", "GoHome", "\n", "EverySecond", "\n", "\n")});
        // Only Yes changes the link.
        EXPECT_EQ(onClick->Items(), QStringList{answer == TDialogAnswer::Yes ? "EverySecond" : "GoHome"});
    }
}

// ---- in the main window

class EventCodeMainWindowTest : public MainWindowTest {};

// A code editor open on the frame's header shows what the event editor wrote.
TEST_F(EventCodeMainWindowTest, AnOpenCodeEditorOnTheHeaderIsReloaded)
{
    ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
    ASSERT_TRUE(form->OpenProject(workPath("Bottling/Bottling.hxp")));
    // The header is opened in a code editor before the event editor writes to it.
    form->Children().ActivateFile(workPath("Bottling/__settings.h"), 1);
    auto* script = dynamic_cast<TScriptChildForm*>(form->Children().Active());
    ASSERT_NE(script, nullptr);
    TFlexChildForm* editor = form->Children().FrameEditor();
    ASSERT_NE(editor, nullptr);
    TFlexPanel* document = editor->Document();
    document->setActiveScheme(dynamic_cast<TFlexCustomScheme*>(document->FindControl("Settings")));
    // Stands in for running the modal dialog: it adds a line and accepts, which saves the header.
    form->execDialog = [](QDialog& d) {
        auto* f = dynamic_cast<TEventCodePropForm*>(&d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        f->Editor->append("int added;\r\n");
        f->OkClick();
        return f->result();
    };
    editor->EditMainProperty(document->FindControl("LogoSpot"));
    // The open code editor reloads the saved header and shows it unmodified, without keeping a
    // copy of its own.
    EXPECT_TRUE(script->Editor()->text().endsWith("int added;\r\n"));
    EXPECT_FALSE(script->isModified());
}

TEST_F(EventCodeFormTest, TypingAWordPrefixOffersTheFunctionsAndTheRunTimesNames)
{
    edit(event(settings, "OnShow"), [&](TEventCodePropForm& f) {
        f.show();
        f.Editor->setText("void Handler(void) {}\r\n");
        f.SaveFile();
        f.Editor->setCursorPosition(1, 0);
        // Typing a prefix of a runtime name opens the completion list.
        QTest::keyClicks(f.Editor->viewport(), "hmi_Goto");
        EXPECT_TRUE(f.Editor->isListActive());
        // The list is cancelled before the form is closed, so it does not stay open.
        f.Editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        f.Editor->setModified(false);
        return cancelled(f);
    });
}

} // namespace
