// The firmware update dialog: the models that have Sabrix8 with the version
// the installation offers, the messages for a model without it and for a
// missing image, and an update run through the main window's command with a
// stand-in firmware tool.
#include "project/uDM.h"
#include "MainWindowFixture.h"

#include "project/uIniObject.h"
#include "ui/uMainActions.h"
#include "ui/uProgressForm.h"
#include "ui/uUpdateSabrix8Form.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class UpdateSabrix8Test : public MainWindowTest {
protected:
    // A firmware tool that writes its folder and arguments beside itself and
    // reports its progress as the real one does.
    void standInDfuprog()
    {
        // The script writes "$(pwd) $*" into a file named after itself plus ".calls", so
        // toolCalls() can later check both the working folder and the arguments of a run. It then
        // prints the progress lines "3/10" and "10/10", and the update test expects the progress
        // form to end on the last one.
        const QString path = install->path("bin/dfuprog");
        WriteTestFile(path, "#!/bin/sh\necho \"$(pwd) $*\" > \"$0.calls\"\necho 3/10\necho 10/10\n");
        // Without the owner execute bit the dialog could not start the script. setPermissions sets
        // the whole mask, so only owner read, write and execute remain.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString toolCalls() const
    {
        const QString calls = install->path("bin/dfuprog.calls");
        // The calls file is created only when the script runs, so an empty result means the tool
        // was never started. trimmed() drops the newline that echo appends.
        return QFile::exists(calls) ? QString::fromUtf8(ReadTestFile(calls)).trimmed() : QString();
    }
    QString imagePath(const QString& AModel) const
    {
        // Images sit under bin/boot/<model>/Sabrix8_<model>.bin; for "ZNT-7000" this gives
        // bin/boot/ZNT-7000/Sabrix8_ZNT-7000.bin.
        return install->path("bin/boot/" + AModel + "/Sabrix8_" + AModel + ".bin");
    }
    std::unique_ptr<TUpdateSabrix8Form> openDialog(const QString& AProjectModel)
    {
        // The project's model is set on the data module before the dialog is built, so the dialog
        // starts from it.
        Tdm().SetPadType(AProjectModel, hoLandscape);
        // Clearing the recorded messages here means each test sees only the messages raised by
        // this dialog.
        dialogs.calls.clear();
        // The dialog is handed the main form's download progress form, which the tests inspect
        // after an update or a refused one.
        auto dialog = std::make_unique<TUpdateSabrix8Form>(nullptr, Tdm(), *form->DownloadProgress());
        dialog->show();
        return dialog;
    }
};

TEST_F(UpdateSabrix8Test, ModelWithoutSabrix8IsSaidAndUpdateAsksForOne)
{
    standInDfuprog();
    // The project's model is not in the list, so one information message appears at once and
    // nothing is selected, while all five models are still offered.
    auto dialog = openDialog("ZNT-4300");
    EXPECT_EQ(dialogs.texts("information"), QStringList{"This module does not have Sabrix8"});
    EXPECT_EQ(dialog->Models()->currentIndex(), -1);
    EXPECT_EQ(dialog->Models()->count(), 5);
    EXPECT_EQ(dialog->Version()->text(), "1.3.0");
    EXPECT_TRUE(dialog->Version()->isReadOnly());

    // With no model selected, Update only reports a blank item: the tool is not started and the
    // dialog stays open.
    QTest::mouseClick(dialog->UpdateButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts("information").last(), "The item is blank");
    EXPECT_TRUE(toolCalls().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(UpdateSabrix8Test, VersionFollowsTheSelectedModel)
{
    // With its system ini key removed, the "-64" variant stays selectable but its version reads
    // empty, as the loop below checks.
    Tdm().SystemIni()->DeleteKey("Sabrix8", "ZNV-10400-64");
    // The lower-case name checks that the project's model is matched ignoring case.
    auto dialog = openDialog("znv-10400");
    EXPECT_TRUE(dialogs.texts("information").isEmpty());
    EXPECT_EQ(dialog->Models()->currentText(), "ZNV-10400") << "the project's model, found ignoring case";
    EXPECT_EQ(dialog->Version()->text(), "1.2.4");

    const struct {
        const char* model;
        const char* version;
    } cases[] = {{"ZNT-7000-E", "1.3.0"}, {"ZNV-10400-64", ""}, {"ZNV-10400", "1.2.4"}};
    for (const auto& c : cases) {
        dialog->Models()->setCurrentText(c.model);
        EXPECT_EQ(dialog->Version()->text(), c.version) << c.model;
    }
}

// The variant takes the base model's image; when the image or the tool is
// not installed the user learns which file is missing and nothing runs.
TEST_F(UpdateSabrix8Test, MissingFilesAreNamedAndNothingRuns)
{
    // Each case deletes both files and writes back only one, so exactly one file is missing when
    // Update runs.
    const struct {
        bool image, tool;
        const char* says;
        QString missing;
    } cases[] = {
        {false, true, "The Sabrix8 image for ZNT-7000-E is not installed:", imagePath("ZNT-7000")},
        {true, false, "The firmware tool is not installed:", install->path("bin/dfuprog")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        QFile::remove(imagePath("ZNT-7000"));
        QFile::remove(install->path("bin/dfuprog"));
        if (c.image)
            WriteTestFile(imagePath("ZNT-7000"), "image");
        if (c.tool)
            standInDfuprog();
        auto dialog = openDialog("ZNT-7000-E");
        dialog->Update();
        // The error text is the reason line, a CRLF, then the full path of the missing file.
        EXPECT_EQ(dialogs.texts("error"), QStringList{c.says + QString("\r\n") + c.missing});
        EXPECT_TRUE(dialogs.texts("information").isEmpty());
        EXPECT_TRUE(toolCalls().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
        // The progress form is never shown when the update is refused.
        EXPECT_FALSE(form->DownloadProgress()->isVisible());
    }
}

TEST_F(UpdateSabrix8Test, UpdateCommandRunsTheToolWithTheModelsImage)
{
    standInDfuprog();
    WriteTestFile(imagePath("ZNT-7000"), "image");
    // The pad type is set directly because here the dialog is opened by the main window's action,
    // not by openDialog().
    Tdm().SetPadType("ZNT-7000-E", hoLandscape);
    dialogs.calls.clear();
    int result = -1;
    // execDialog replaces the modal loop. It checks that the dialog is the update form, shows it
    // and presses Return, which must accept it and start the update; result keeps what the dialog
    // returned.
    form->execDialog = [&](QDialog& ADialog) {
        EXPECT_NE(dynamic_cast<TUpdateSabrix8Form*>(&ADialog), nullptr) << ADialog.objectName().toStdString();
        ADialog.show();
        QTest::keyClick(&ADialog, Qt::Key_Return);
        return result = ADialog.result();
    };
    QAction* update = form->Actions().action("UpdateSabrix8");
    ASSERT_TRUE(update->isEnabled());
    update->trigger();

    EXPECT_EQ(result, QDialog::Accepted);
    // The recorded line shows that the script ran with the bin folder as its working folder, with
    // "-a 0x1800 -f" and then the base model's image path.
    EXPECT_EQ(toolCalls(), QDir(install->bin()).absolutePath() + " -a 0x1800 -f " + imagePath("ZNT-7000"));
    const TProgressForm& progress = *form->DownloadProgress();
    EXPECT_EQ(progress.windowTitle(), "Update ZNT-7000-E's Sabrix8");
    // The last progress line leaves the form at 10 of 10, and the form is hidden once the run
    // ends.
    EXPECT_EQ(progress.position(), 10);
    EXPECT_EQ(progress.total(), 10);
    EXPECT_FALSE(progress.isVisible());
    // Two information messages are expected: the instructions before the run and the closing note
    // after it.
    EXPECT_EQ(dialogs.texts("information"),
              (QStringList{"1. Set the panel's rotary switch to 1.\r\n"
                           "2. Connect the panel to this computer by USB.\r\n"
                           "3. Restart the panel, then press OK to start the update.",
                           "The update has finished. Set the panel's rotary switch back to 0.\r\n"
                           "Then restart the panel."}));
}

} // namespace
