// The language dialog: choosing, editing and restoring language files.
#include "CaseName.h"
#include "TestInstall.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "ui/uLangFrm.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// A second language: CR LF line ends and a byte-order mark, no e-mail and no
// web site in its information.
const QByteArray Deutsch = "\xEF\xBB\xBF[Info]\r\nLanguage=Deutsch\r\nVersion=2.0\r\nAuthor=Tester\r\n\r\n"
                           "[Lang]\r\nLanguage=Sprache\r\nVersion=Fassung\r\nAuthor=Autor\r\nEmail=E-Post\r\n"
                           "LangFileModified=Ge\xC3\xA4ndert.%nSpeichern?\r\n\r\n"
                           "[Menu]\r\nFile=&Datei\r\n";

class LanguageDialogTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The base SetUp runs first, and the German file is then written into the language folder
        // under install->bin(), so that every dialog built afterwards lists it beside English,
        // which the tests below find as the current language.
        WriteTestFile(language("Deutsch.lng"), Deutsch);
    }
    // No separator is added between the parts, so install->bin() has to end in one; with a bin of
    // ".../bin/", "Deutsch.lng" becomes ".../bin/language/Deutsch.lng".
    QString language(const QString& name) const { return install->bin() + "language/" + name; }

    // Both widgets are found by object name; findChild gives nullptr when no child has that name,
    // and the helpers dereference the result unchecked.
    QListWidget* list(TLangFrm& form) { return form.findChild<QListWidget*>("languageList"); }
    QPlainTextEdit* editor(TLangFrm& form) { return form.findChild<QPlainTextEdit*>("languageEditor"); }
    void select(TLangFrm& form, const QString& languageName)
    {
        // Items are matched by the language name the list shows, not by file name, so a rewritten
        // English.lng with "Language=Spoilt" must be selected as "Spoilt".
        const auto items = list(form)->findItems(languageName, Qt::MatchExactly);
        // An ASSERT in a void helper only leaves the helper, so a failed lookup keeps the previous
        // selection and the test carries on.
        ASSERT_EQ(items.size(), 1) << languageName.toStdString();
        list(form)->setCurrentItem(items.first());
    }
    // Types at the end of the editor's text, as the user would.
    void edit(TLangFrm& form, const QString& text)
    {
        // Moving to the end first appends the text after the file's last line, which falls in its
        // last section ([Menu] in the German file); the insertion also marks the document
        // modified, which the close and switch tests depend on.
        editor(form)->moveCursor(QTextCursor::End);
        editor(form)->insertPlainText(text);
    }
    // The "(none)" default tells a missing key apart from any stored value; stored values are
    // relative paths with a backslash, such as "language\\English.lng".
    QString storedLangFile() { return Tdm().UserConfigIni()->ReadString("System", "LangFile", "(none)"); }
};

TEST_F(LanguageDialogTest, ListsTheLanguagesAndSelectsTheCurrentOne)
{
    TLangFrm form(nullptr, Tdm());
    QStringList names;
    for (int i = 0; i < list(form)->count(); ++i)
        names << list(form)->item(i)->text();
    // The names are expected in this order, German before English.
    EXPECT_EQ(names, QStringList({"Deutsch", "English"}));
    EXPECT_EQ(list(form)->currentItem()->text(), "English");
    EXPECT_EQ(form.findChild<QLineEdit*>("currentLanguage")->text(), "English (English.lng)");
    EXPECT_EQ(form.windowTitle(), "Language Options");
    EXPECT_EQ(editor(form)->toPlainText(), QString::fromUtf8(ReadTestFile(language("English.lng"))));
}

TEST_F(LanguageDialogTest, SelectingAFileShowsItsInformationInItsOwnLanguage)
{
    TLangFrm form(nullptr, Tdm());
    select(form, "Deutsch");
    auto* info = form.findChild<QTreeWidget*>("information");
    QStringList rows;
    for (int i = 0; i < info->topLevelItemCount(); ++i)
        rows << info->topLevelItem(i)->text(0) + "=" + info->topLevelItem(i)->text(1);
    // Labels come from the file's own [Lang] section (Language shown as Sprache); only three rows
    // appear because its [Info] has no Email or web site, although [Lang] does hold a label for
    // Email.
    EXPECT_EQ(rows, QStringList({"Sprache=Deutsch", "Fassung=2.0", "Autor=Tester"}));
    // The editor shows the text without the byte-order mark and with "\n" for each "\r\n".
    EXPECT_TRUE(editor(form)->toPlainText().startsWith("[Info]\nLanguage=Deutsch\n"));
    // Loading a file on selection must not count as an edit, or switching files and closing would
    // ask a question.
    EXPECT_FALSE(editor(form)->document()->isModified());
}

TEST_F(LanguageDialogTest, OkSwitchesTheLanguageAtOnce)
{
    ASSERT_EQ(LangStr("Menu.File"), "&File");
    TLangFrm form(nullptr, Tdm());
    int changes = 0;
    form.onLanguageChanged = [&] {
        ++changes;
        // Inside the callback the new file's texts are already in effect, so the texts are loaded
        // before the callback runs.
        EXPECT_EQ(LangStr("Menu.File"), "&Datei");  // the main window reloads its texts here
    };
    select(form, "Deutsch");
    form.accept();

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(LangStr("Menu.File"), "&Datei");
    EXPECT_EQ(storedLangFile(), "language\\Deutsch.lng");
    // A byte comparison: accepting without edits leaves the mark and the CR LF ends exactly as
    // they were.
    EXPECT_EQ(ReadTestFile(language("Deutsch.lng")), Deutsch);  // not edited, not written
}

TEST_F(LanguageDialogTest, OkSavesTheEditsInTheFilesOwnForm)
{
    TLangFrm form(nullptr, Tdm());
    select(form, "Deutsch");
    edit(form, "Edit=&Bearbeiten\n");
    form.accept();
    // The new line is written with "\r\n" and the mark is kept, so the file is its old bytes
    // followed by the added line.
    EXPECT_EQ(ReadTestFile(language("Deutsch.lng")), Deutsch + "Edit=&Bearbeiten\r\n");
    // The appended key lands in the [Menu] section and can be looked up at once.
    EXPECT_EQ(LangStr("Menu.Edit"), "&Bearbeiten");
}

struct CloseCase {
    const char* Name;
    // Queued as the answer to the question about unsaved edits; saved says whether the file should
    // differ afterwards.
    TDialogAnswer answer;
    bool saved;
};

class LanguageDialogClose : public LanguageDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LanguageDialogClose, AsksAboutTheEditsAndCloses)
{
    TLangFrm form(nullptr, Tdm());
    select(form, "Deutsch");
    edit(form, "Edit=&Bearbeiten\n");
    // The answer must be queued before Escape, because the question is asked while the dialog
    // closes.
    dialogs.answers.push_back(GetParam().answer);
    form.show();
    // Escape on a shown QDialog rejects it, which is what brings up the question.
    QTest::keyClick(&form, Qt::Key_Escape);

    // The question is in the current language's texts even though the German file is the one
    // selected.
    EXPECT_EQ(dialogs.texts("question"), QStringList({"The language file has been changed.\r\nSave the changes?"}));
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ReadTestFile(language("Deutsch.lng")) != Deutsch, GetParam().saved);
    // Neither answer switches the language, since the dialog was rejected.
    EXPECT_EQ(storedLangFile(), "language\\English.lng");  // the language stays
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageDialogClose,
                         ::testing::Values(CloseCase{"Yes", TDialogAnswer::Yes, true},
                                           CloseCase{"No", TDialogAnswer::No, false}),
    TNamedCase());

TEST_F(LanguageDialogTest, ClosingWithoutEditsAsksNothing)
{
    TLangFrm form(nullptr, Tdm());
    select(form, "Deutsch");
    form.reject();
    // With no edits, rejecting the dialog shows no dialog of any kind.
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(LanguageDialogTest, SwitchingFilesDoesNotDropTheEditsUnasked)
{
    TLangFrm form(nullptr, Tdm());
    select(form, "Deutsch");
    edit(form, "Edit=&Bearbeiten\n");
    dialogs.answers.push_back(TDialogAnswer::Yes);
    // Switching away with unsaved edits asks first; the Yes queued above saves the German file
    // before English is loaded.
    select(form, "English");
    EXPECT_EQ(dialogs.texts("question").size(), 1);
    EXPECT_EQ(ReadTestFile(language("Deutsch.lng")), Deutsch + "Edit=&Bearbeiten\r\n");
    EXPECT_TRUE(editor(form)->toPlainText().contains("Language=English"));
}

TEST_F(LanguageDialogTest, DefaultRestoresThePristineCopy)
{
    // English.lng is overwritten, so its list entry becomes "Spoilt" and it differs from the
    // pristine copy under default/.
    WriteTestFile(language("English.lng"), "[Info]\nLanguage=Spoilt\n");
    TLangFrm form(nullptr, Tdm());
    select(form, "Spoilt");
    auto* defaultButton = form.findChild<QPushButton*>("default");
    auto* pages = form.findChild<QTabWidget*>("pages");
    EXPECT_TRUE(defaultButton->isHidden());
    // The Default button is shown only while the page at index 1 is the current page.
    pages->setCurrentIndex(1);
    EXPECT_FALSE(defaultButton->isHidden());
    edit(form, "Stray=text\n");

    // Restoring copies default/English.lng over the file and reloads the editor with it; the stray
    // edit must be dropped, or the accept below would write it back.
    defaultButton->click();
    const QByteArray pristine = ReadTestFile(language("default/English.lng"));
    EXPECT_EQ(ReadTestFile(language("English.lng")), pristine);
    // The editor shows the restored file, so that OK keeps it.
    EXPECT_EQ(editor(form)->toPlainText(), QString::fromUtf8(pristine));
    form.accept();
    EXPECT_EQ(ReadTestFile(language("English.lng")), pristine);

    pages->setCurrentIndex(0);
    EXPECT_TRUE(defaultButton->isHidden());
}

TEST_F(LanguageDialogTest, DefaultWithoutAPristineCopyChangesNothing)
{
    TLangFrm form(nullptr, Tdm());
    select(form, "Deutsch");
    // There is no default/Deutsch.lng, so the call reports one error and leaves the file
    // untouched.
    form.RestoreDefault();
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_EQ(ReadTestFile(language("Deutsch.lng")), Deutsch);
}

TEST_F(LanguageDialogTest, AFailedSaveKeepsTheDialogAndTheEdits)
{
    // A file that is a link out of the language folder is never written through.
    WriteTestFile(workPath("outside.lng"), "[Info]\nLanguage=Outside\n");
    // QFile::link creates the link; the save has to refuse it rather than write into the linked
    // file.
    ASSERT_TRUE(QFile::link(workPath("outside.lng"), language("Outside.lng")));
    TLangFrm form(nullptr, Tdm());
    bool changed = false;
    form.onLanguageChanged = [&] { changed = true; };
    select(form, "Outside");
    edit(form, "Stray=text\n");
    form.show();
    // When the save fails, accept keeps the dialog open, does not run onLanguageChanged, keeps the
    // editor modified and keeps English as the stored language.
    form.accept();

    EXPECT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(changed);
    EXPECT_TRUE(editor(form)->document()->isModified());
    EXPECT_EQ(ReadTestFile(workPath("outside.lng")), "[Info]\nLanguage=Outside\n");
    EXPECT_EQ(storedLangFile(), "language\\English.lng");
}

}  // namespace
