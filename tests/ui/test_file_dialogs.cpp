// The dialogs that choose the programming style, add programs and files to
// the open project and list its files.
#include "TestInstall.h"

#include "project/uDM.h"
#include "project/uHMIItem.h"
#include "project/uItemTreeView.h"
#include "project/uProject.h"
#include "ui/uNewOthersForm.h"
#include "ui/uNewProgramForm.h"
#include "ui/uProgrammingTypeForm.h"
#include "ui/uViewFilesForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Answers the next modal dialog: act on it, then accept it (or reject it).
void answerModal(std::function<void(QDialog&)> act, bool accept = true)
{
    // Polls for the dialog rather than waiting for it. The caller calls answerModal first and then
    // blocks inside the dialog's own event loop, and the timer's ticks are delivered from within
    // that loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The lambda captures the timer by pointer so it can stop and free it. Until a modal dialog is
    // active, each tick returns early and polling goes on.
    QObject::connect(timer, &QTimer::timeout, [timer, act, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopping the timer and scheduling its deletion come before act. That way a later tick
        // cannot handle the same dialog a second time while act is still running.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        // Accepting takes the dialog's OK path, whose outcome the caller's Select function then
        // returns. Passing false takes the cancel path instead.
        accept ? dialog->accept() : dialog->reject();
    });
    timer->start();
}

void typeInto(QDialog& dialog, const QString& text)
{
    QLineEdit* edit = dialog.findChild<QLineEdit*>("edFileName");
    // On failure, ASSERT_NE ends only this helper. The calling test goes on, and its later checks
    // fail instead.
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}
}

class FileDialogsTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The tree view is handed to the data module before the project is made. That is why the
        // fixture keeps it as a member that outlives the project.
        Tdm().InitProject(&tree);
        projectFile = workPath("P/P.hxp");
        Tdm().NewProject(projectFile);
        project().Refresh();
        // The project is refreshed and marked open so the dialogs work on it. dir is read after
        // NewProject, once the project directory exists.
        project().setIsOpen(true);
        dir = Tdm().ProjectDir();
    }
    TProject& project() const { return *Tdm().Project(); }
    // Collects the names in the project's file list, in list order, so a whole QStringList can be
    // compared in one check.
    QStringList fileItems() const
    {
        QStringList names;
        for (int i = 0; i < project().FileItems()->Count(); ++i)
            names << project().FileItems()->File(i)->FileName();
        return names;
    }

    TMemoryTreeView tree;  // outlives the project
    QString projectFile;
    QString dir;
};

TEST_F(FileDialogsTest, ProgrammingStyleIsStoredOnOkOnly)
{
    // Starting from style 1, OK with rbStandardC returns 0 and stores 0. A cancelled dialog then
    // returns -1 and leaves the stored 0 untouched.
    Tdm().setProgrammingType(1);
    answerModal([](QDialog& d) { d.findChild<QRadioButton*>("rbStandardC")->click(); });
    EXPECT_EQ(SelectProgrammingType(nullptr, Tdm()), 0);
    EXPECT_EQ(Tdm().ProgrammingType(), 0);

    answerModal([](QDialog& d) { d.findChild<QRadioButton*>("rbLadder")->click(); }, false);
    EXPECT_EQ(SelectProgrammingType(nullptr, Tdm()), -1);
    EXPECT_EQ(Tdm().ProgrammingType(), 0);

    TProgrammingTypeForm form(nullptr, Tdm());
    EXPECT_EQ(form.ProgrammingType(), 0);  // shows the stored style
}

TEST_F(FileDialogsTest, NewCProgramIsCreatedAndListed)
{
    answerModal([](QDialog& d) { typeInto(d, "util"); });
    EXPECT_TRUE(TNewProgramForm::Select_C(nullptr, Tdm()));
    // The new C file holds only these three bytes, with no code. The project lists it under its
    // name with .c added.
    EXPECT_EQ(ReadTestFile(dir + "util.c"), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(fileItems(), QStringList{"util.c"});

    answerModal([](QDialog& d) { typeInto(d, "UTIL.C"); });  // listed already: a warning, the dialog still closes
    // UTIL.C matches util.c despite the different case. Select_C therefore returns false and
    // exactly one warning is recorded.
    EXPECT_FALSE(TNewProgramForm::Select_C(nullptr, Tdm()));
    EXPECT_EQ(dialogs.texts("warning").size(), 1u);

    // Cancel: Select_H returns false and no header file is written.
    answerModal([](QDialog& d) { typeInto(d, "other"); }, false);
    EXPECT_FALSE(TNewProgramForm::Select_H(nullptr, Tdm()));
    EXPECT_FALSE(QFileInfo::exists(dir + "other.h"));
}

TEST_F(FileDialogsTest, LadderProgramNamedLikeACFileGetsTheLadderExtension)
{
    answerModal([](QDialog& d) { typeInto(d, "x.c"); });
    // The .c the user typed is replaced: the program is stored as x.ldx and no C file appears on
    // disk.
    EXPECT_TRUE(TNewProgramForm::Select_Ladder(nullptr, Tdm()));
    ASSERT_EQ(project().ProgramItems()->Count(), 1);
    EXPECT_EQ(project().ProgramItems()->Program(0)->LadderName, "x.ldx");
    EXPECT_FALSE(QFileInfo::exists(dir + "x.c"));
}

TEST_F(FileDialogsTest, AddedFileFromElsewhereIsCopiedIntoTheProject)
{
    // The source lies outside the project directory. Accepting copies it in, and FileName keeps
    // only the bare file name.
    const QString outside = workPath("lib/extra.c");
    WriteTestFile(outside, "int extra;\n");
    TNewOthersForm form(nullptr, Tdm());
    form.show();
    form.setFileName(outside);
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.FileName(), "extra.c");
    EXPECT_EQ(ReadTestFile(dir + "extra.c"), "int extra;\n");

    TNewOthersForm empty(nullptr, Tdm());
    empty.show();
    empty.accept();  // nothing named: the dialog stays
    EXPECT_TRUE(empty.isVisible());
}

TEST_F(FileDialogsTest, FileListPicksAndDeletesWithoutAsking)
{
    // Three listed files, each also written to disk, with the frame document P.hwd first. Saving
    // writes them to the project file before the dialog reads the list.
    for (const char* name : {"P.hwd", "a.c", "b.h"}) {
        project().FileItems()->Add<TFileItem>()->setFileName(name);
        WriteTestFile(dir + name, "x");
    }
    Tdm().SaveProjectFiles();
    TViewFilesForm form(nullptr, Tdm());
    form.show();
    auto* list = form.findChild<QListWidget*>("lbFiles");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    // With no row clicked yet, FileName gives the first row.
    EXPECT_EQ(form.FileName(), "P.hwd");

    QListWidgetItem* second = list->item(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    EXPECT_EQ(form.FileName(), "a.c");

    // Delete removes the current row at once: no dialog is recorded, the saved project file no
    // longer names a.c, and a.c stays on disk. b.h moves up to row 1 and becomes the current name.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(fileItems(), QStringList({"P.hwd", "b.h"}));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "b.h");
    EXPECT_EQ(form.FileName(), "b.h");
    EXPECT_TRUE(QFileInfo::exists(dir + "a.c"));
    EXPECT_FALSE(ReadTestFile(projectFile).contains("a.c"));

    // Row 0 holds the frame document, which Delete refuses to remove. The count stays 2 and
    // accepting returns P.hwd.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);  // the frame document stays in the project
    EXPECT_EQ(list->count(), 2);
    form.accept();
    EXPECT_EQ(form.FileName(), "P.hwd");
}

TEST_F(FileDialogsTest, FileListIsEmptyWithoutAProject)
{
    // Without a project, the list and FileName are empty. No modal answer is queued here, so
    // Select_C has to return false without waiting on a dialog.
    Tdm().CloseProject();
    TViewFilesForm form(nullptr, Tdm());
    EXPECT_EQ(form.findChild<QListWidget*>("lbFiles")->count(), 0);
    EXPECT_EQ(form.FileName(), "");
    EXPECT_FALSE(TNewProgramForm::Select_C(nullptr, Tdm()));
}
