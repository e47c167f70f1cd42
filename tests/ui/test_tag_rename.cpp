// A tag renamed through the workspace and the tag editor, on a copy of the
// Bottling example with two frame documents open: the widgets of both and
// the ladder file carry the new name once saved.
#include "project/uDM.h"
#include "MainWindowFixture.h"
#include "WorkspaceFixture.h"

#include "document/uFlexPanel.h"
#include "project/uIOItem.h"
#include "project/uPlatform.h"
#include "ui/uChildWindows.h"
#include "ui/uEditVarForm.h"
#include "ui/uFlexChildForm.h"
#include "ui/uWorkspaceModel.h"
#include "ui/uWorkspacePanel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// The recording dialogs of the tests, except that renames go on to the main
// window's own answer, as they do in the IDE.
class TRenameDialogs : public TRecordingDialogs {
public:
    // SetUp points this at the main window's own dialogs before any rename runs.
    IUserDialogs* window = nullptr;
    void changeTagNameInWidgets(const QString& o, const QString& n) override
    {
        // The rename is recorded for the checks and then passed on, so the open widgets really
        // take the new name.
        TRecordingDialogs::changeTagNameInWidgets(o, n);
        window->changeTagNameInWidgets(o, n);
    }
};

// Counts every occurrence of part in text.
int Count(const QByteArray& text, const QByteArray& part) { return int(text.count(part)); }

class TagRenameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The example is copied into the work folder, so saving changes only the copy.
        ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
        // The second frame document is a byte copy of the first, so both hold the same tag
        // references.
        ASSERT_TRUE(QFile::copy(path("Bottling.hwd"), path("Second.hwd")));
        ASSERT_TRUE(form->OpenProject(path("Bottling.hxp")));
        first = form->Children().FrameEditor();
        ASSERT_NE(first, nullptr);
        second = form->Children().OpenHMI(path("Second.hwd"));
        ASSERT_NE(second, nullptr);
        // Opening the second document makes it the active one, so the rename must also reach an
        // editor that is not active.
        ASSERT_EQ(form->Children().FrameEditor(), second) << "the first document's editor is not the active one";

        form->setDialogs(nullptr);
        // The main window's own dialogs are taken while no recorder is set, and only then is the
        // relay installed.
        relay.window = &form->Dialogs();
        form->setDialogs(&relay);
        // Replaces the modal tag editor with the real TEditVarForm, driven here: it types
        // typedName into the name field, clicks OK and reports whether the dialog was accepted.
        relay.tagDialog = [this](TIOItem* tag, const QString& series, const QString& model, bool editable) {
            TEditVarForm dialog(nullptr, Tdm());
            dialog.setLadderVar(tag);
            dialog.sDeviceSeries = series;
            dialog.sModelName = model;
            dialog.AllowChangeTagName = editable;
            dialog.show();
            dialog.findChild<QLineEdit*>("edName")->setText(typedName);
            dialog.findChild<QPushButton*>("btnOK")->click();
            return dialog.result() == QDialog::Accepted;
        };
    }
    QString path(const QString& name) const { return workPath("Bottling/" + name); }

    // Types the new name into the tag editor opened by the workspace entry of the tag.
    void rename(const QStringList& tagPath, const char* entry, const QString& newName)
    {
        // Must be set before the trigger, because tagDialog reads it while the action runs.
        typedName = newName;
        TWorkspacePanel* workspace = form->Workspace();
        const QModelIndex at = Find(*workspace->itemModel(), tagPath);
        ASSERT_TRUE(at.isValid()) << tagPath.join('/').toStdString();
        // Builds the workspace's context menu for the entry; its actions are then matched by
        // object name, not by their translated text.
        QMenu* menu = workspace->prepareMenu(at);
        ASSERT_NE(menu, nullptr);
        QAction* edit = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(entry))
                edit = a;
        ASSERT_NE(edit, nullptr) << entry;
        edit->trigger();
    }
    void saveAll()
    {
        // The first document is not the active one, so it is saved on its own before SaveProject.
        ASSERT_TRUE(form->Children().SaveFormChanges(first, false));
        form->SaveProject();  // the active document and the project
        // Any error dialog shown while saving fails the test, and its text is printed.
        EXPECT_TRUE(relay.texts("error").isEmpty()) << relay.texts("error").join('\n').toStdString();
    }

    TRenameDialogs relay;
    QString typedName;
    TFlexChildForm* first = nullptr;
    TFlexChildForm* second = nullptr;
};

TEST_F(TagRenameTest, RenamedTagsReachEveryOpenFrameDocumentAndTheLadder)
{
    rename({"Tags", "Virtual", "BatchSize"}, "EditVirtualTagClick", "BatchTarget");
    rename({"Tags", "Device", "TankIO", "TankIO_AI0"}, "EditIOChannel1Click", "TankLevel");
    // The relay saw each rename once, written as old->new.
    EXPECT_EQ(relay.texts("changeTagNameInWidgets"),
              QStringList({"BatchSize->BatchTarget", "TankIO_AI0->TankLevel"}));
    // Both editors, the active one and the other, are marked modified, with an asterisk in the
    // title.
    for (TFlexChildForm* editor : {first, second}) {
        EXPECT_TRUE(editor->isModified());
        EXPECT_TRUE(editor->windowTitle().endsWith('*')) << editor->windowTitle().toStdString();
    }
    saveAll();

    for (const char* frames : {"Bottling.hwd", "Second.hwd"}) {
        SCOPED_TRACE(frames);
        const QByteArray text = ReadTestFile(path(frames));
        // Each frame file refers to each renamed tag twice, and no reference to the old names is
        // left.
        EXPECT_EQ(Count(text, "TagName = BatchTarget"), 2);
        EXPECT_EQ(Count(text, "TagName = TankLevel"), 2);
        EXPECT_EQ(Count(text, "TagName = BatchSize"), 0);
        EXPECT_EQ(Count(text, "TagName = TankIO_AI0"), 0);
    }
    const QByteArray ladder = ReadTestFile(path("Bottling.ldx"));
    EXPECT_EQ(Count(ladder, "VarName=\"BatchTarget\""), 1);
    EXPECT_EQ(Count(ladder, "VarName=\"BatchSize\""), 0);
    const QByteArray project = ReadTestFile(path("Bottling.hxp"));
    EXPECT_EQ(Count(project, "Name=\"BatchTarget\""), 1);
    // The I/O channel's raw name stays AI0 while its display name changes.
    EXPECT_EQ(Count(project, "Name=\"TankLevel\" RawName=\"AI0\""), 1);
}

TEST_F(TagRenameTest, AChangeOfLetterCaseOnlyLeavesWidgetsAndLaddersAlone)
{
    // The ladder file is read before the rename so that it can be compared byte for byte
    // afterwards.
    const QByteArray ladder = ReadTestFile(path("Bottling.ldx"));
    rename({"Tags", "Virtual", "BatchSize"}, "EditVirtualTagClick", "BATCHSIZE");
    // A rename that changes only letter case does not reach the widgets, leaves both editors
    // unmodified and keeps the ladder file unchanged.
    EXPECT_TRUE(relay.texts("changeTagNameInWidgets").isEmpty());
    EXPECT_FALSE(first->isModified());
    EXPECT_FALSE(second->isModified());
    EXPECT_EQ(ReadTestFile(path("Bottling.ldx")), ladder);
}

} // namespace
