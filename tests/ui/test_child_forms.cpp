// The main window's child windows: the frame editor showing a frame document
// and the code editor, as a user loads, changes, saves and closes them.
#include "TestInstall.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFlexChildForm.h"
#include "ui/uFrameTabBar.h"
#include "ui/uScriptChildForm.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWheelEvent>

namespace {

class ChildFormTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the stored class names are registered, so every test
        // here starts with both in place.
        DataModuleTest::SetUp();
        RegisterStoredClassNames();  // as the program does at start: frame files name the stored classes
    }

    // Bottling's frame document (frames Overview, Filler, Settings) in the scratch folder.
    QString bottling()
    {
        // The copy goes to the scratch folder, so tests can change and save it while the example
        // under the source folder stays as it is.
        const QString path = workPath("Bottling.hwd");
        // Each call copies again, so a case that saved a new frame order does not carry it into
        // the next case that calls this.
        TTestInstall::copyFromSource("examples/Bottling/Bottling.hwd", path);
        return path;
    }

    // Bottling in a frame editor shown at a size.
    void showBottling(TFlexChildForm& form, QSize size)
    {
        // An ASSERT in this void helper returns only from the helper, which is why callers wrap it
        // in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(form.LoadFromFile(bottling()));
        form.resize(size);
        form.show();
        // Waiting until the window is exposed gives the tab bar and the canvas viewport real
        // geometry before tests click tabs or grab pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Reads the frame names in document order from the scheme collection, not from the tab bar, so
    // tests can check the document and the tabs separately.
    QStringList frameNames(const TFlexChildForm& form) const
    {
        QStringList names;
        for (int i = 0; i < form.Document()->Schemes()->Count(); ++i)
            names << form.Document()->Schemes()->Control(i)->Name();
        return names;
    }

    // Reads the tab captions left to right, for comparison with the document's frame order.
    QStringList tabTexts(const TFlexChildForm& form) const
    {
        QStringList texts;
        for (int i = 0; i < form.TabSet1()->count(); ++i)
            texts << form.TabSet1()->tabText(i);
        return texts;
    }

    // Presses the left button on one tab and lets it go over another.
    void dragTab(TFrameTabBar* tabs, int from, int to)
    {
        // Presses and releases at tab centres, so the drop point lies inside the target tab
        // whatever the tab widths are.
        const QPoint start = tabs->tabRect(from).center();
        const QPoint end = tabs->tabRect(to).center();
        QTest::mousePress(tabs, Qt::LeftButton, {}, start);
        // The move halfway gives the tab bar motion between press and release, as a real drag
        // would, instead of a jump straight to the end.
        QTest::mouseMove(tabs, (start + end) / 2);
        QTest::mouseMove(tabs, end);
        QTest::mouseRelease(tabs, Qt::LeftButton, {}, end);
    }
};

// The pixels of a widget that differ from the colour at its top left corner,
// as a bounding rectangle, and how many of them are not white.
struct TPainted {
    // Starts as a null QRect; uniting a null rectangle with a one-pixel rectangle gives that
    // pixel, so the first differing pixel seeds the bounds.
    QRect bounds;
    // Counts only differing pixels that are not pure white, so an empty white frame gives bounds
    // but a count near zero.
    int nonWhite = 0;
};

// Grabs the widget, treats the top left pixel as the backdrop colour and scans every pixel; a
// frame painted over that corner would therefore be counted as backdrop.
TPainted paintedArea(QWidget* widget)
{
    // Converting to RGB32 lets the pixels be compared as whole QRgb values, whatever format the
    // grab produced.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb backdrop = image.pixel(0, 0);
    TPainted result;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == backdrop)
                continue;
            // A frame of 800 by 480 differing pixels starting at (100, 60) gives bounds from (100,
            // 60) of size 800 by 480.
            result.bounds |= QRect(x, y, 1, 1);
            if (p != qRgb(255, 255, 255))
                ++result.nonWhite;
        }
    return result;
}

}

TEST_F(ChildFormTest, CodeEditorSavesWhatItLoadedAsUtf8WithByteOrderMark)
{
    // The three UTF-8 byte order mark bytes that every saved file is expected to start with.
    const QByteArray bom("\xEF\xBB\xBF");
    // Each case pairs the bytes on disk with the bytes expected after a save: a file that already
    // has the mark and CR LF comes back unchanged, an LF file gains only the mark, no line end is
    // added at the end, and an empty file saves as the mark alone.
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray saved;
    } cases[] = {
        {"with mark and CR LF", bom + "/* F\xC3\xBCller */\r\nint level = 3;\r\n", bom + "/* F\xC3\xBCller */\r\nint level = 3;\r\n"},
        {"without mark, LF", "int main(void)\n{\n}\n", bom + "int main(void)\n{\n}\n"},
        {"no line end at the end", "x = 1;", bom + "x = 1;"},
        {"empty", "", bom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes in.c afresh and opens it in a new editor, so no case sees another's
        // state.
        WriteTestFile(workPath("in.c"), c.file);
        TScriptChildForm form(Tdm());
        ASSERT_TRUE(form.LoadFromFile(workPath("in.c")));
        EXPECT_FALSE(form.isModified());
        EXPECT_FALSE(form.NewDocument());
        // Filename is the name without its folder, while the title also drops the extension.
        EXPECT_EQ(form.Filename(), "in.c");
        EXPECT_EQ(form.windowTitle(), "in");
        // Saving to a second file leaves the input in place, so the check covers only what the
        // save writes.
        ASSERT_TRUE(form.SaveToFile(workPath("out.c")));
        EXPECT_EQ(ReadTestFile(workPath("out.c")), c.saved);
    }
}

TEST_F(ChildFormTest, CodeEditorMarksItsTitleWhileChanged)
{
    WriteTestFile(workPath("main.c"), "int a;\r\n");
    TScriptChildForm form(Tdm());
    ASSERT_TRUE(form.LoadFromFile(workPath("main.c")));
    form.Editor()->setCursorPosition(1, 0);
    form.Editor()->insert("int b;");
    EXPECT_TRUE(form.isModified());
    EXPECT_EQ(form.windowTitle(), "main*");

    // The document has a name, so SaveChanges(false) writes it under that name, and the star
    // leaves the title.
    ASSERT_TRUE(form.SaveChanges(false));
    EXPECT_FALSE(form.isModified());
    EXPECT_EQ(form.windowTitle(), "main");
    EXPECT_EQ(ReadTestFile(workPath("main.c")), "\xEF\xBB\xBFint a;\r\nint b;");
}

TEST_F(ChildFormTest, GotoLinePutsTheCaretOnTheLine)
{
    WriteTestFile(workPath("lines.c"), "a\nb\nc\nd\ne\n");
    TScriptChildForm form(Tdm());
    ASSERT_TRUE(form.LoadFromFile(workPath("lines.c")));
    struct Case {
        int line;
        int expectedLine;  // 0-based
        const char* status;
    } cases[] = {{3, 2, "L=3:C=1"}, {1, 0, "L=1:C=1"}, {99, 5, "L=6:C=1"}, {0, 0, "L=1:C=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The caret starts off column 0, so each case shows that GotoLine also moves the caret to
        // the line start.
        form.Editor()->setCursorPosition(1, 1);
        form.GotoLine(c.line);
        int line = -1, index = -1;
        form.Editor()->getCursorPosition(&line, &index);
        EXPECT_EQ(line, c.expectedLine);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(form.CaretText(), c.status);
    }
}

TEST_F(ChildFormTest, SavingANewOrRenamedDocumentAsksForTheName)
{
    TScriptChildForm form(Tdm());
    form.Editor()->setText("int x;");
    QStringList asked;
    QString answer;
    // The hook replaces the save dialog, records the suggested path and returns the current
    // answer; an empty answer stands for a cancelled dialog.
    form.SaveNameDialog = [&](const QString& suggested, const TSaveDialogKind& kind) {
        asked << suggested;
        EXPECT_EQ(kind.DefaultSuffix, "c");
        return answer;
    };

    // A form that loaded no file is a new document and has no name to save under.
    ASSERT_TRUE(form.NewDocument());
    // With the empty answer the save fails, one question was asked and the text stays marked as
    // changed.
    EXPECT_FALSE(form.SaveChanges(false)) << "cancelled dialog";
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(form.isModified());

    answer = workPath("first.c");
    ASSERT_TRUE(form.SaveChanges(false));
    EXPECT_EQ(form.Filename(), "first.c");
    EXPECT_EQ(form.FullName(), workPath("first.c"));
    EXPECT_FALSE(form.NewDocument());

    // The append changes the text again; since the document now has a name, the save below asks
    // nothing, so the count stays at 2.
    form.Editor()->append(" ");
    ASSERT_TRUE(form.SaveChanges(false));
    EXPECT_EQ(asked.size(), 2) << "a saved document is saved under its name without asking";

    answer = workPath("second.c");
    // With askName true the dialog opens even for a named document and suggests its current full
    // path; the file first.c keeps what the previous save wrote, which here equals the new
    // content.
    ASSERT_TRUE(form.SaveChanges(true));
    EXPECT_EQ(asked.last(), workPath("first.c"));
    EXPECT_EQ(form.Filename(), "second.c");
    EXPECT_EQ(ReadTestFile(workPath("second.c")), "\xEF\xBB\xBFint x; ");
    EXPECT_EQ(ReadTestFile(workPath("first.c")), "\xEF\xBB\xBFint x; ");
}

// Closing a changed window asks; the answer decides whether it closes and whether it saves.
TEST_F(ChildFormTest, ClosingAChangedWindowFollowsTheAnswer)
{
    struct Case {
        const char* name;
        bool frameEditor;
        TDialogAnswer answer;
        bool closes;
        bool saves;
    } cases[] = {
        {"code, Cancel", false, TDialogAnswer::Cancel, false, false},
        {"code, Yes", false, TDialogAnswer::Yes, true, true},
        {"code, No", false, TDialogAnswer::No, true, false},
        {"frame, Cancel", true, TDialogAnswer::Cancel, false, false},
        {"frame, Yes", true, TDialogAnswer::Yes, true, true},
        {"frame, No", true, TDialogAnswer::No, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log and queues exactly one answer, for the close question each case expects.
        dialogs.calls.clear();
        dialogs.answers = {c.answer};
        QPointer<TBaseChildForm> form;
        QString path;
        QString question;
        if (c.frameEditor) {
            path = bottling();
            // Made on the heap because a window that closes deletes itself; the QPointer becomes
            // null when that happens.
            auto* flex = new TFlexChildForm(Tdm());
            ASSERT_TRUE(flex->LoadFromFile(path));
            // Moving a frame marks the frame document as changed, so closing has something to ask
            // about.
            flex->MoveFrame(2, 0);
            form = flex;
            // The expected question names the file with its extension, unlike the window title.
            question = LangStr("Frame.MsgSaveChange", QString("Bottling.hwd"));
        } else {
            path = workPath("code.c");
            WriteTestFile(path, "int a;");
            auto* script = new TScriptChildForm(Tdm());
            ASSERT_TRUE(script->LoadFromFile(path));
            script->Editor()->append("\nint b;");
            form = script;
            question = LangStr("GeneralProgrammingWindow.MsgSaveChange", QString("code.c"));
        }
        const QByteArray before = ReadTestFile(path);
        ASSERT_TRUE(form->isModified());

        // close() returns whether the window closed; Cancel keeps it open, Yes and No close it.
        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(dialogs.texts("question"), QStringList{question});
        // A save is detected by comparing the file bytes before and after the close.
        EXPECT_EQ(ReadTestFile(path) != before, c.saves);
        if (c.closes) {
            // QTRY_VERIFY runs the event loop until the deferred deletion of the closed window has
            // happened.
            QTRY_VERIFY(form.isNull());
        } else {
            // Delivering any pending deferred deletions first makes the following check prove that
            // a cancelled close did not schedule the window's deletion.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(form.isNull());
            EXPECT_TRUE(form->isModified()) << "the changes stay in the window";
            // A window that stayed open is deleted here, since nothing else would delete it.
            delete form.data();
        }
    }
}

TEST_F(ChildFormTest, AnUnchangedWindowClosesWithoutAsking)
{
    QPointer<TFlexChildForm> form = new TFlexChildForm(Tdm());
    ASSERT_TRUE(form->LoadFromFile(bottling()));
    // An unchanged window closes at once; the log holding no question shows that nothing was
    // asked.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.texts("question").isEmpty());
    QTRY_VERIFY(form.isNull());
}

// Yes on closing a frame editor saves through the main window; when that
// save fails the window stays.
TEST_F(ChildFormTest, FrameEditorClosingSavesThroughTheMainWindow)
{
    QPointer<TFlexChildForm> form = new TFlexChildForm(Tdm());
    ASSERT_TRUE(form->LoadFromFile(bottling()));
    form->MoveFrame(1, 0);
    std::vector<bool> askedNames;
    bool saves = false;
    // The hook stands in for the main window's save; while saves is false it reports failure
    // without saving, which must keep the window open.
    form->OnSaveRequest = [&](TBaseChildForm* child, bool askName) {
        EXPECT_EQ(child, form.data());
        askedNames.push_back(askName);
        return saves && child->SaveChanges(askName);
    };
    // Two Yes answers, one for each close attempt below.
    dialogs.answers = {TDialogAnswer::Yes, TDialogAnswer::Yes};
    EXPECT_FALSE(form->close());
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isModified());

    saves = true;
    EXPECT_TRUE(form->close());
    // Both requests pass askName false, since the document already has a file name.
    EXPECT_EQ(askedNames, (std::vector<bool>{false, false}));
    QTRY_VERIFY(form.isNull());
}

TEST_F(ChildFormTest, DraggingAFrameTabOntoAnotherMovesTheFrameThere)
{
    struct Case {
        const char* name;
        int from, to;
        QStringList order;
        bool modified;
    } cases[] = {
        {"third onto first", 2, 0, {"Settings", "Overview", "Filler"}, true},
        {"first onto third", 0, 2, {"Filler", "Settings", "Overview"}, true},
        {"onto itself", 1, 1, {"Overview", "Filler", "Settings"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFlexChildForm form(Tdm());
        ASSERT_NO_FATAL_FAILURE(showBottling(form, QSize(900, 600)));
        ASSERT_EQ(tabTexts(form), (QStringList{"Overview", "Filler", "Settings"}));
        // The frame is taken before the drag, so the check below proves that the same frame object
        // is the active one afterwards.
        TFlexCustomScheme* dragged = form.Document()->Schemes()->Scheme(c.from);

        dragTab(form.TabSet1(), c.from, c.to);

        EXPECT_EQ(frameNames(form), c.order);
        EXPECT_EQ(tabTexts(form), c.order);
        EXPECT_EQ(form.ActiveFrame(), dragged) << "the dragged tab's frame is the active one";
        EXPECT_EQ(form.TabSet1()->currentIndex(), c.to);
        EXPECT_EQ(form.isModified(), c.modified);
        EXPECT_EQ(form.windowTitle(), c.modified ? "Bottling*" : "Bottling");

        // Saving and loading the file again shows that the new order is written to the file, not
        // only kept in the open document.
        ASSERT_TRUE(form.SaveChanges(false));
        TFlexChildForm reloaded(Tdm());
        ASSERT_TRUE(reloaded.LoadFromFile(workPath("Bottling.hwd")));
        EXPECT_EQ(frameNames(reloaded), c.order) << "the order is saved";
    }
}

TEST_F(ChildFormTest, ClickingATabMakesItsFrameActive)
{
    TFlexChildForm form(Tdm());
    ASSERT_NO_FATAL_FAILURE(showBottling(form, QSize(900, 600)));
    std::vector<QString> told;
    // Records each frame the form reports as newly active.
    form.OnActiveFrameChange = [&](TFlexCustomScheme* frame) { told.push_back(frame->Name()); };

    QTest::mouseClick(form.TabSet1(), Qt::LeftButton, {}, form.TabSet1()->tabRect(1).center());
    ASSERT_NE(form.ActiveFrame(), nullptr);
    EXPECT_EQ(form.ActiveFrame()->Name(), "Filler");
    EXPECT_EQ(told, std::vector<QString>{"Filler"});
    // Switching frames changes only the view, not the document, so the title gains no star.
    EXPECT_FALSE(form.isModified());

    // Setting the active frame from code also moves the tab selection, so the tabs and the frame
    // stay in step in both directions.
    form.setActiveFrame(form.Document()->Schemes()->Scheme(2));
    EXPECT_EQ(form.TabSet1()->currentIndex(), 2);
}

TEST_F(ChildFormTest, FrameViewPaintsTheActiveFrameAtItsSize)
{
    TFlexChildForm form(Tdm());
    ASSERT_NO_FATAL_FAILURE(showBottling(form, QSize(1000, 700)));
    ASSERT_EQ(form.ActiveFrame()->Name(), "Overview");
    QWidget* area = form.Canvas()->viewport();

    TPainted painted = paintedArea(area);
    // At the starting scale the Overview frame is expected to paint 800 by 480 pixels.
    EXPECT_EQ(painted.bounds.size(), QSize(800, 480));
    // The painted area must lie exactly where the canvas reports the frame, in viewport
    // coordinates.
    EXPECT_EQ(painted.bounds, form.Canvas()->FrameRect());
    // More than one twentieth of the frame, 19200 pixels, must be neither backdrop nor white, so
    // the frame's drawings were painted and not just an empty white page.
    EXPECT_GT(painted.nonWhite, 800 * 480 / 20) << "the frame's drawings are painted";

    form.Canvas()->setFocus();
    // Ctrl and minus go from scale 100 to 50, halving the painted size from 800 by 480 to 400 by
    // 240.
    QTest::keyClick(form.Canvas(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form.Canvas()->Scale(), 50);
    painted = paintedArea(area);
    EXPECT_EQ(painted.bounds.size(), QSize(400, 240));

    // A wheel event of one notch forward, 120 units, with Ctrl held, sent straight to the
    // viewport, where the canvas receives it.
    QWheelEvent wheel(QPointF(100, 100), form.Canvas()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    EXPECT_EQ(form.Canvas()->Scale(), 100) << "Ctrl and the wheel zoom in";

    // Ctrl and 0 fits the frame into the area: it may not overflow either side and must take more
    // than nine tenths of the width.
    QTest::keyClick(form.Canvas(), Qt::Key_0, Qt::ControlModifier);
    const QSize fitted = form.Canvas()->FrameRect().size();
    EXPECT_LE(fitted.width(), area->width());
    EXPECT_LE(fitted.height(), area->height());
    EXPECT_GT(fitted.width(), area->width() * 9 / 10) << "the frame fills the width of the area";
}

TEST_F(ChildFormTest, ZoomingPastTheAreaGivesScrollBars)
{
    TFlexChildForm form(Tdm());
    ASSERT_NO_FATAL_FAILURE(showBottling(form, QSize(600, 400)));
    TFlexCanvas* canvas = form.Canvas();
    // At scale 200 the frame measures twice 800 by 480, that is 1600 by 960.
    canvas->ZoomTo(200);
    const QSize client = canvas->viewport()->size();
    // The scroll range is the frame size minus the visible area, so the frame fills the scroll
    // range with no margin.
    EXPECT_EQ(canvas->horizontalScrollBar()->maximum(), 1600 - client.width());
    EXPECT_EQ(canvas->verticalScrollBar()->maximum(), 960 - client.height());
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->maximum());
    // QRect::right() is x + width − 1, so at the maximum the frame's last column is the viewport's
    // last column.
    EXPECT_EQ(canvas->FrameRect().right(), client.width() - 1) << "scrolled to the frame's right edge";
}

TEST_F(ChildFormTest, ADamagedFrameDocumentIsReportedAndLeftAlone)
{
    // This document stops before the closing end lines, so it cannot be read.
    const QByteArray damaged = "document Broken\n  object Main: THMIFrame\n    Left = 0\n";
    WriteTestFile(workPath("Broken.hwd"), damaged);
    TFlexChildForm form(Tdm());
    EXPECT_FALSE(form.LoadFromFile(workPath("Broken.hwd")));
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    // The name stays empty, so a later save has no path to write to and cannot overwrite the file
    // on disk.
    EXPECT_TRUE(form.Filename().isEmpty()) << "a window without the file cannot save over it";
    EXPECT_EQ(ReadTestFile(workPath("Broken.hwd")), damaged);
}

TEST_F(ChildFormTest, SavingOverSkippedContentAsksFirst)
{
    // The frame carries a property named Shimmer, which loading skips with a warning that names
    // it.
    const QByteArray withUnknown = "document Odd\n  Width = 240000\n  Height = 320000\n"
                                   "  object Main: THMIFrame\n    Shimmer = 3\n  end\nend\n";
    WriteTestFile(workPath("Odd.hwd"), withUnknown);
    TFlexChildForm form(Tdm());
    ASSERT_TRUE(form.LoadFromFile(workPath("Odd.hwd")));
    ASSERT_EQ(dialogs.texts("warning").size(), 1) << "opening tells what was skipped";
    EXPECT_TRUE(dialogs.texts("warning").first().contains("Shimmer"));

    // Saving would drop the skipped content, so each save asks first; No stops the save and leaves
    // the file as it was.
    dialogs.answers = {TDialogAnswer::No};
    EXPECT_FALSE(form.SaveChanges(false));
    EXPECT_EQ(ReadTestFile(workPath("Odd.hwd")), withUnknown);

    dialogs.answers = {TDialogAnswer::Yes};
    EXPECT_TRUE(form.SaveChanges(false));
    EXPECT_NE(ReadTestFile(workPath("Odd.hwd")), withUnknown);
    // One question was asked for each of the two saves.
    EXPECT_EQ(dialogs.texts("question").size(), 2);
}

TEST_F(ChildFormTest, ActivatingOrDestroyingAChildTellsTheMainWindow)
{
    std::vector<TBaseChildForm*> told;  // outlives the windows, which tell it when they go
    QMdiArea area;
    auto* frame = new TFlexChildForm(Tdm());
    auto* code = new TScriptChildForm(Tdm());
    // Both children report to the same list, so its order shows which was activated first.
    frame->OnActiveChange = [&](TBaseChildForm* child) { told.push_back(child); };
    code->OnActiveChange = [&](TBaseChildForm* child) { told.push_back(child); };
    QMdiSubWindow* frameWindow = area.addSubWindow(frame);
    QMdiSubWindow* codeWindow = area.addSubWindow(code);
    area.resize(800, 600);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    // Showing the area may already have activated a child, so the list is cleared before the
    // activations under test.
    told.clear();
    area.setActiveSubWindow(frameWindow);
    area.setActiveSubWindow(codeWindow);
    EXPECT_EQ(told, (std::vector<TBaseChildForm*>{frame, code}));

    told.clear();
    // Deleting the sub-window also deletes the code editor inside it; the first report must be
    // that editor's.
    delete codeWindow;
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), code) << "its destruction is told";
}

// A name without folder is a file of the open project, whatever the process's current folder.
TEST_F(ChildFormTest, FileNamesAreTakenInTheProjectFolder)
{
    // The new project's folder is where names without a folder are looked for.
    Tdm().NewProject(workPath("Proj/Proj.hxp"));
    WriteTestFile(workPath("Proj/handlers.c"), "int h;");
    WriteTestFile(workPath("elsewhere.c"), "int e;");
    const QString cwd = QDir::currentPath();
    struct Case {
        QString given;
        QString fullName;
        QString filename;
        bool newDocument;
    } cases[] = {
        {"handlers.c", workPath("Proj/handlers.c"), "handlers.c", false},
        {workPath("elsewhere.c"), workPath("elsewhere.c"), "elsewhere.c", false},
        {"missing.c", workPath("Proj/missing.c"), "missing.c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        TBaseChildForm form(Tdm());
        form.setFilename(c.given);
        EXPECT_EQ(form.FullName(), c.fullName);
        EXPECT_EQ(form.Filename(), c.filename);
        EXPECT_EQ(form.NewDocument(), c.newDocument);
        // The title is the file name without its extension.
        EXPECT_EQ(form.windowTitle(), QFileInfo(c.filename).completeBaseName());
    }

    TScriptChildForm script(Tdm());
    ASSERT_TRUE(script.LoadFromFile("handlers.c"));
    EXPECT_EQ(script.Editor()->text(), "int h;");
    // Opening by a bare name does not change the process's current folder.
    EXPECT_EQ(QDir::currentPath(), cwd);
}

// A save that fails says so, keeps the changes marked and leaves the old file.
TEST_F(ChildFormTest, AFailedSaveIsReportedAndKeepsTheChanges)
{
    WriteTestFile(workPath("kept.c"), "old");
    TScriptChildForm code(Tdm());
    ASSERT_TRUE(code.LoadFromFile(workPath("kept.c")));
    code.Editor()->setText("new");
    TFlexChildForm frame(Tdm());
    ASSERT_TRUE(frame.LoadFromFile(bottling()));
    // Moving a frame makes the frame editor changed, like the text change in the code editor.
    frame.MoveFrame(0, 1);

    for (TBaseChildForm* form : std::initializer_list<TBaseChildForm*>{&code, &frame}) {
        SCOPED_TRACE(form->Filename().toStdString());
        dialogs.calls.clear();
        // The target folder does not exist, so the save fails for both kinds of window.
        EXPECT_FALSE(form->SaveToFile(workPath("no/such/folder/file")));
        EXPECT_EQ(dialogs.texts("error").size(), 1);
        EXPECT_TRUE(form->isModified());
        EXPECT_TRUE(form->windowTitle().endsWith('*'));
    }
    // The failed save left the code editor's own file with its old content.
    EXPECT_EQ(ReadTestFile(workPath("kept.c")), "old");
}
