// The library window on a copy of the Bottling example (its groups, items,
// preview, drags and context commands), the image import dialog, and their
// entries in the main window.
#include "TestInstall.h"

#include "document/uDrawingLib.h"
#include "document/uFlexPanel.h"
#include "document/uFlexRegistration.h"
#include "document/uImportImages.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uItemTreeView.h"
#include "project/uOpenProject.h"
#include "project/uPlatform.h"
#include "ui/uFmImportImages.h"
#include "ui/uLibraryDrag.h"
#include "ui/uLibraryForm.h"
#include "ui/uMainActions.h"
#include "ui/uMainForm.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QDrag>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

class LibraryFormTest : public DataModuleTest {
protected:
    // Class names and flex controls are registered in SetUp, before any test builds a library,
    // imports images or creates a control.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterStoredClassNames();
        RegisterFlexControls();
    }
    void TearDown() override
    {
        // Tests that open the Bottling copy leave it open in Tdm(), so it is closed here, before
        // the base TearDown.
        Tdm().CloseProject();
        DataModuleTest::TearDown();
    }
    QString copyBottling()
    {
        // A helper that returns a value cannot use ASSERT; a failed copy is reported and the path
        // is still returned, so the later steps fail as well.
        EXPECT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
        return workPath("Bottling/Bottling.hxp");
    }
    // The fixture's tree is handed to the opening code, so it lives as long as the test does.
    void openBottling() { OpenProjectFile(copyBottling(), &tree); }
    // With no name, the path ends in a slash, for example ".../Bottling/[Pictures]/".
    QString pictures(const QString& name = QString()) const { return workPath("Bottling/[Pictures]/") + name; }
    QString images(const QString& name = QString()) const { return install->bin() + "Images/" + name; }
    // A drawing file of a w x h picture.
    void writeItem(const QString& path, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // The folder is made first, so an item can be written into a group folder that does not
        // exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        SavePictureItemFile(path, image);
    }

    TMemoryTreeView tree;
};

TEST_F(LibraryFormTest, GroupsItemsAndPreviewFollowTheFolders)
{
    {
        // Built before any project is open, so it has no [Pictures] group; the block destroys it
        // before the project is opened.
        TfmLibrary library(nullptr, Tdm());
        EXPECT_EQ(library.Groups(), QStringList({"Button(M)", "default"})) << "no project, no [Pictures]";
        EXPECT_TRUE(QFileInfo(images("default")).isDir());
    }
    openBottling();
    TfmLibrary library(nullptr, Tdm());
    EXPECT_EQ(library.Groups(), QStringList({"[Pictures]", "Button(M)", "default"}));
    library.selectGroup("[Pictures]");
    const QStringList items = library.ItemNames();
    EXPECT_TRUE(items.contains("Cap.hwd")) << items.join(' ').toStdString();
    // Only .hwd drawings are listed as items; the bitmap of the same name is not.
    EXPECT_FALSE(items.contains("Cap.bmp"));

    writeItem(pictures("Aaa.hwd"), 300, 20);
    library.Refresh();
    EXPECT_EQ(library.CurrentGroup(), "[Pictures]") << "Refresh keeps the group";
    // After Refresh the new file sorts first in the kept group.
    EXPECT_EQ(library.ItemNames().first(), "Aaa.hwd");
    library.selectItem(pictures("Aaa.hwd"));
    EXPECT_EQ(library.SelectedItemFile(), pictures("Aaa.hwd"));
    EXPECT_EQ(library.Drawing().Width(), 300);
    const qint64 bytes = QFileInfo(pictures("Aaa.hwd")).size();
    // Kilobytes are rounded up: for example, 1500 bytes gives (1500 + 1023) / 1024 = 2 KB.
    EXPECT_EQ(library.Description(), QString("Size: 300x20, %1 KB").arg((bytes + 1023) / 1024));

    // A damaged item shows nothing and stays harmless.
    WriteTestFile(pictures("Bad.hwd"), "object G: THMIGroup\r\n  Width = abc\r\n");
    library.Refresh();
    library.selectItem(pictures("Bad.hwd"));
    EXPECT_TRUE(library.Drawing().IsEmpty());
    EXPECT_EQ(library.Description(), "");
    EXPECT_EQ(library.CreateDragData(), nullptr);

    library.selectGroup("default");
    // An empty group shows a single placeholder entry with the Library.Empty text; it selects no
    // file, so delete and save group are disabled.
    EXPECT_EQ(library.ItemNames(), QStringList({LangStr("Library.Empty")}));
    EXPECT_EQ(library.SelectedItemFile(), "");
    EXPECT_FALSE(library.action("actLibraryDelete")->isEnabled());
    EXPECT_FALSE(library.action("actLibrarySaveGroup")->isEnabled());
}

TEST_F(LibraryFormTest, PreviewShowsSmallItemsAtTheirSizeAndShrinksLargeOnes)
{
    openBottling();
    writeItem(pictures("Small.hwd"), 10, 10);
    writeItem(pictures("Wide.hwd"), 1000, 50);
    TfmLibrary library(nullptr, Tdm());
    // A fixed size, and showing the window, make the grabbed preview have real geometry.
    library.resize(260, 500);
    library.show();
    library.selectGroup("[Pictures]");
    auto* preview = library.findChild<QWidget*>("libraryPreview");
    ASSERT_NE(preview, nullptr);
    // Takes the top-left pixel as the background and grows a bounding rectangle over every pixel
    // that differs, returning it with the preview's size.
    const auto filled = [&] {
        const QImage shot = preview->grab().toImage();
        const QRgb background = shot.pixel(0, 0);
        QRect r;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != background)
                    r |= QRect(x, y, 1, 1);
        return std::make_pair(r, preview->size());
    };
    library.selectItem(pictures("Small.hwd"));
    auto [small, size] = filled();
    // A 10x10 item is drawn at its own size and centred to within one pixel.
    EXPECT_EQ(small.size(), QSize(10, 10));
    EXPECT_NEAR(small.center().x(), size.width() / 2, 1);
    EXPECT_NEAR(small.center().y(), size.height() / 2, 1);

    library.selectItem(pictures("Wide.hwd"));
    auto [wide, size2] = filled();
    // The 1000x50 item (20 to 1) is shrunk to within 10 pixels of the preview width, and its
    // height follows the ratio, at about width / 20.
    EXPECT_LE(wide.width(), size2.width());
    EXPECT_GE(wide.width(), size2.width() - 10) << "scaled down to the preview's width";
    EXPECT_NEAR(wide.height(), wide.width() / 20, 1);
}

TEST_F(LibraryFormTest, DraggingAnItemCarriesItsFile)
{
    openBottling();
    TfmLibrary library(nullptr, Tdm());
    library.resize(260, 500);
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
    library.selectGroup("[Pictures]");
    library.selectItem(pictures("Cap.hwd"));
    std::vector<std::pair<QString, QByteArray>> drags;
    // Replacing execDrag avoids a real drag loop; each call records the MIME formats and the item
    // payload.
    library.execDrag = [&](QDrag& drag) {
        const QMimeData* data = drag.mimeData();
        drags.emplace_back(data->formats().join(','), data->data(LibraryItemMimeType));
    };
    // The payload is the item's absolute path in UTF-8.
    const QByteArray path = QFileInfo(pictures("Cap.hwd")).absoluteFilePath().toUtf8();

    // From the preview, with the mouse.
    auto* preview = library.findChild<QWidget*>("libraryPreview");
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(preview, QPoint(60, 60));
    // This move carries Qt::LeftButton as a held button, the state in which moving the mouse over
    // the preview starts a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 60), preview->mapToGlobal(QPointF(60, 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &move);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_EQ(drags.size(), 1u);
    // The drag holds exactly one format, the library item type.
    EXPECT_EQ(drags[0].first, LibraryItemMimeType);
    EXPECT_EQ(drags[0].second, path);

    // From the list, as its own drag starts it.
    auto* list = library.findChild<QListWidget*>("libraryItems");
    const QRect row = list->visualItemRect(list->currentItem());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
    // Four moves of 10 pixels each take the mouse 40 pixels from the press point, enough for the
    // list's own drag handling to start a drag.
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = row.center() + QPointF(step * 10, step * 10);
        QMouseEvent drag(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drag);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[1].second, path);
}

TEST_F(LibraryFormTest, ContextCommandsAskAndReport)
{
    openBottling();
    TfmLibrary library(nullptr, Tdm());
    library.selectGroup("[Pictures]");
    writeItem(pictures("Lamp.hwd"), 6, 4);
    library.Refresh();
    library.selectItem(pictures("Lamp.hwd"));
    QStringList folders;
    // Each call takes the next queued folder; when none is left it returns an empty string, which
    // the commands treat as no folder chosen.
    library.askFolder = [&](const QString&, const QString&) { return folders.isEmpty() ? QString() : folders.takeFirst(); };

    // Save the item, then the whole group, as bitmaps.
    folders = {workPath("out1")};
    QDir().mkpath(workPath("out1"));
    library.action("actLibrarySaveImage")->trigger();
    // The item is saved as a bitmap named after it, at its own 6x4 size.
    EXPECT_EQ(QImage(workPath("out1/Lamp.bmp")).size(), QSize(6, 4));
    EXPECT_EQ(dialogs.texts("information"), QStringList({LangStr("Library.ImageSaved")}));
    folders = {workPath("out2")};
    QDir().mkpath(workPath("out2"));
    library.action("actLibrarySaveGroup")->trigger();
    EXPECT_TRUE(QFile::exists(workPath("out2/Cap.bmp")));
    EXPECT_TRUE(QFile::exists(workPath("out2/Lamp.bmp")));
    EXPECT_EQ(dialogs.texts("information").last(), LangStr("Library.CategorySaved"));
    library.action("actLibrarySaveImage")->trigger();  // no folder chosen: nothing
    // With no folder given, nothing is saved and no further message appears, so the count stays at
    // 2.
    EXPECT_EQ(dialogs.texts("information").size(), 2);

    // Delete asks first.
    struct Case {
        TDialogAnswer answer;
        bool kept;
    };
    // No comes first and keeps the file; Yes then deletes it. In the other order the second round
    // would find no Lamp item.
    for (const Case& c : {Case{TDialogAnswer::No, true}, Case{TDialogAnswer::Yes, false}}) {
        dialogs.answers = {c.answer};
        library.action("actLibraryDelete")->trigger();
        EXPECT_EQ(dialogs.texts("question").last(), LangStr("Library.MsgReallyDeleteFile"));
        EXPECT_EQ(QFile::exists(pictures("Lamp.hwd")), c.kept);
        EXPECT_EQ(library.ItemNames().contains("Lamp.hwd"), c.kept);
    }
}

TEST_F(LibraryFormTest, AddToLibraryStoresTheSelectionAndShowsIt)
{
    openBottling();
    TFlexPanel frame;
    frame.NewDocument();
    // A box of 40000 by 20000 on a new document, selected so that the library stores it; it is
    // stored with a width of 40.
    TFlexControl* box = frame.CreateControl("TFlexBox", 0, 0, 40000, 20000, nullptr, nullptr, false);
    frame.Select(box);
    TfmLibrary library(nullptr, Tdm());
    // The hook supplies the panel whose selection is added to the library.
    library.activeFlex = [&] { return &frame; };
    library.selectGroup("Button(M)");
    dialogs.answers = {TDialogAnswer::Yes};  // wrap the box into a group
    // Yes wraps the box into a group, and the input becomes the item name, MyBox.hwd.
    dialogs.inputs = {"MyBox"};
    library.action("actLibraryAdd")->trigger();
    // The new item goes to [Pictures] and is selected there, although Button(M) was the current
    // group.
    EXPECT_EQ(library.CurrentGroup(), "[Pictures]");
    EXPECT_EQ(library.SelectedItemFile(), pictures("MyBox.hwd"));
    EXPECT_EQ(library.Drawing().ActiveLibItem()->Control(0)->ClassName(), "TFlexGroup");
    EXPECT_EQ(library.Drawing().Width(), 40);
}

TEST_F(LibraryFormTest, ImportDialogImportsTheChosenFilesAndLogsThem)
{
    openBottling();
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QDir().mkpath(workPath("in"));
    ASSERT_TRUE(image.save(workPath("in/Blue.png")));

    TFmImportImages dialog(nullptr, Tdm());
    EXPECT_EQ(dialog.windowTitle(), LangStr("ImportImages.ImportImages"));
    EXPECT_FALSE(dialog.Overwrite()) << "skipping is the first choice";
    QString filter;
    QStringList answer = {workPath("in/Blue.png")};
    // The hook records the filter it is given and returns the files in answer, so the test can
    // change them between clicks.
    dialog.askOpenFiles = [&](const QString&, const QString& f) {
        filter = f;
        return answer;
    };
    int imported = 0;
    dialog.onImported = [&] { ++imported; };
    dialog.findChild<QPushButton*>("btnSelectFiles")->click();
    // The filter is checked exactly as it is offered, including the space before *.ico.
    EXPECT_TRUE(filter.startsWith("All (*.gif;*.jpg;*.jpeg;*.bmp;*.png; *.ico;*.emf;*.wmf) "
                                  "(*.gif *.jpg *.jpeg *.bmp *.png *.ico *.emf *.wmf);;GIF Image (*.gif);;"))
        << filter.toStdString();
    const QString target = Tdm().ProjectDir();
    // Each run starts the log with an empty line, then lists the read path, the write path and a
    // PNG transparency note.
    EXPECT_EQ(dialog.LogLines(), QStringList({"", "Read: " + workPath("in/Blue.png"),
                                              "Write: " + ImportTargetPath(target, "[Pictures]", "Blue.png"),
                                              "PNG: No Transparency."}));
    EXPECT_TRUE(QFile::exists(pictures("Blue.hwd")));
    EXPECT_EQ(imported, 1);

    // A second run clears the log; a broken file stops it with a message,
    // keeping what was written before it.
    WriteTestFile(workPath("in/Broken.gif"), "GIF89a broken");
    // The 5x3 image is saved again as a BMP for the second run.
    image.save(workPath("in/Red.bmp"));
    answer = {workPath("in/Broken.gif"), workPath("in/Red.bmp")};
    dialog.findChild<QPushButton*>("btnSelectFiles")->click();
    const QStringList log = dialog.LogLines();
    ASSERT_GE(log.size(), 4);
    // Red.bmp is read first although Broken.gif is listed first, so Red.hwd is written before the
    // error stops the run; the error text also ends the log.
    EXPECT_EQ(log.mid(0, 2), QStringList({"", "Read: " + workPath("in/Red.bmp")}));
    EXPECT_TRUE(QFile::exists(pictures("Red.hwd")));
    EXPECT_FALSE(QFile::exists(pictures("Broken.hwd")));
    ASSERT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_TRUE(dialogs.texts("error")[0].contains("Broken.gif"));
    EXPECT_EQ(log.last(), dialogs.texts("error")[0]);

    // Cancelling the file choice leaves the log as it is.
    answer.clear();
    // An empty choice leaves both the log and the files as they were.
    dialog.findChild<QPushButton*>("btnSelectFiles")->click();
    EXPECT_EQ(dialog.LogLines(), log);
}

class LibraryMainFormTest : public LibraryFormTest {
protected:
    void SetUp() override
    {
        LibraryFormTest::SetUp();
        form = std::make_unique<TMainForm>(Tdm());
        form->setDialogs(&dialogs);
        // Dialogs are recorded by object name and reported as accepted without being shown
        // modally.
        form->execDialog = [this](QDialog& ADialog) {
            shown << ADialog.objectName();
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override
    {
        // The main window is destroyed before the base TearDown closes the project.
        form.reset();
        LibraryFormTest::TearDown();
    }
    std::unique_ptr<TMainForm> form;
    QStringList shown;
};

TEST_F(LibraryMainFormTest, LibraryDockAndImportFollowTheProject)
{
    QAction* import = form->Actions().action("ImportImages");
    QAction* view = form->Actions().action("Library");
    auto* dock = form->findChild<QDockWidget*>("libraryDock");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(form->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_TRUE(import->isEnabled());
    EXPECT_EQ(view->shortcut(), QKeySequence(Qt::Key_F12));

    import->trigger();
    // With no project open, importing only shows a message and opens no dialog.
    EXPECT_EQ(dialogs.texts("information"), QStringList({LangStr("Main.MsgOpenProjectFirst")}));
    EXPECT_TRUE(shown.isEmpty());

    // The window is shown first, so the dock's visibility reflects the real state.
    form->show();
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(view->isChecked());
    EXPECT_EQ(dock->windowTitle(), LangStr("Library.Libraries"));
    EXPECT_EQ(form->Library()->CurrentGroup(), "[Pictures]") << "the project's pictures come first";
    EXPECT_FALSE(form->Library()->SelectedItemFile().isEmpty());
    // The Library action toggles the dock off and then on again.
    view->trigger();
    EXPECT_FALSE(dock->isVisible());
    view->trigger();
    EXPECT_TRUE(dock->isVisible());

    import->trigger();
    // With a project open, the import dialog is run and no further message is shown.
    EXPECT_EQ(shown, QStringList({"FmImportImages"}));
    EXPECT_EQ(dialogs.texts("information").size(), 1);
}
} // namespace
