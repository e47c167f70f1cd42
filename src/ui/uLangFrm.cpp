/*
 * The language options dialog. It lists the language folder's files and shows the selected file's
 * information and its raw text in an editor, where it can be edited or restored from the default
 * subfolder; OK makes it the current language file. A row change goes through entrySelected,
 * keepChangesBeforeLeaving and loadSelected. FSelectedFile, FByteOrderMark and FCrLf remember the
 * loaded file's form so that saveEditor writes it back the same way. Cancel and a row change ask
 * about unsaved edits; OK saves them without asking.
 */
#include "ui/uLangFrm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uPlatform.h"
#include "project/uUserDialogs.h"
#include "ui/uIniHighlighter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString QuestionTitle = QStringLiteral("Velmaris Standard");
const QString Missing = QStringLiteral("ERROR");
const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Existing files compare by canonical path and missing ones by absolute path, so the current file
// matches its list entry even when the two are spelled differently.
QString canonical(const QString& fileName)
{
    const QFileInfo fi(fileName);
    return fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
}

QPushButton* namedButton(QDialogButtonBox* box, QDialogButtonBox::StandardButton which, const QString& name)
{
    QPushButton* b = box->addButton(which);
    b->setObjectName(name);
    return b;
}
}

TLangFrm::TLangFrm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("LangFrm"));
    setWindowTitle(QStringLiteral("Language Options"));

    FSelection = new QGroupBox(this);
    FLangFileLabel = new QLabel(FSelection);
    FLangList = new QListWidget(FSelection);
    FLangList->setObjectName(QStringLiteral("languageList"));
    FLangFileLabel->setBuddy(FLangList);
    FCurrentLabel = new QLabel(FSelection);
    FCurrentLang = new QLineEdit(FSelection);
    FCurrentLang->setObjectName(QStringLiteral("currentLanguage"));
    FCurrentLang->setReadOnly(true);
    FCurrentLabel->setBuddy(FCurrentLang);
    auto* selection = new QGridLayout(FSelection);
    selection->addWidget(FLangFileLabel, 0, 0, Qt::AlignTop);
    selection->addWidget(FLangList, 0, 1);
    selection->addWidget(FCurrentLabel, 1, 0);
    selection->addWidget(FCurrentLang, 1, 1);

    FInformationBox = new QGroupBox(this);
    FInformation = new QTreeWidget(FInformationBox);
    FInformation->setObjectName(QStringLiteral("information"));
    FInformation->setColumnCount(2);
    FInformation->setHeaderHidden(true);
    FInformation->setRootIsDecorated(false);
    FInformation->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FInformation->setMaximumHeight(FInformation->fontMetrics().height() * 6 + 16);  // the five rows
    (new QVBoxLayout(FInformationBox))->addWidget(FInformation);

    auto* optionsPage = new QWidget(this);
    auto* options = new QVBoxLayout(optionsPage);
    options->addWidget(FSelection, 1);
    options->addWidget(FInformationBox);

    FEditor = new QPlainTextEdit(this);
    FEditor->setObjectName(QStringLiteral("languageEditor"));
    FEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The highlighter is parented to the document, which owns it.
    new TIniHighlighter(FEditor->document());

    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("pages"));
    // Both tab texts stay empty until loadCaptionsByLanguage sets them.
    FPages->addTab(optionsPage, QString());
    FPages->addTab(FEditor, QString());

    auto* buttons = new QDialogButtonBox(this);
    FDefault = namedButton(buttons, QDialogButtonBox::RestoreDefaults, QStringLiteral("default"));
    FOk = namedButton(buttons, QDialogButtonBox::Ok, QStringLiteral("ok"));
    FCancel = namedButton(buttons, QDialogButtonBox::Cancel, QStringLiteral("cancel"));
    // The restore button appears only on the editor tab (page 1), through the currentChanged
    // handler below.
    FDefault->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addWidget(buttons);
    resize(560, 460);

    connect(FDefault, &QPushButton::clicked, this, &TLangFrm::RestoreDefault);
    connect(buttons, &QDialogButtonBox::accepted, this, &TLangFrm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLangFrm::reject);
    connect(FPages, &QTabWidget::currentChanged, this, [this](int page) { FDefault->setVisible(page == 1); });
    connect(FLangList, &QListWidget::currentRowChanged, this, &TLangFrm::entrySelected);

    // The captions need every widget made above, so they come last but one.
    loadCaptionsByLanguage();
    fillLanguageList();
}

void TLangFrm::loadCaptionsByLanguage()
{
    // The dialog's own captions come from the current language file, not the selected one.
    const TLang lang(FDm.getLangFile());
    setWindowTitle(lang.LangStr(QStringLiteral("Lang.LangOptions")));
    FPages->setTabText(0, lang.LangStr(QStringLiteral("Lang.LangOptions")));
    FPages->setTabText(1, lang.LangStr(QStringLiteral("Lang.LangEditor")));
    FSelection->setTitle(lang.LangStr(QStringLiteral("Lang.LangSelection")));
    FLangFileLabel->setText(lang.LangStr(QStringLiteral("Lang.LangFile")));
    FCurrentLabel->setText(lang.LangStr(QStringLiteral("Lang.CurrentLang")));
    FInformationBox->setTitle(lang.LangStr(QStringLiteral("Lang.Information")));
    FOk->setText(lang.LangStr(QStringLiteral("Buttons.Ok")));
    FCancel->setText(lang.LangStr(QStringLiteral("Buttons.Cancel")));
    FDefault->setText(lang.LangStr(QStringLiteral("Lang.Default")));
    FMsgLangFileModified = lang.LangStr(QStringLiteral("Lang.LangFileModified"));

    FLangList->setAccessibleName(FLangFileLabel->text());
    FCurrentLang->setAccessibleName(FCurrentLabel->text());
    FInformation->setAccessibleName(FInformationBox->title());
    FEditor->setAccessibleName(FPages->tabText(1));
    for (QPushButton* b : {FOk, FCancel, FDefault})
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    const QString current = FDm.getLangFile();
    // Shows the language name followed by the file name in brackets.
    FCurrentLang->setText(lang.Name + QStringLiteral(" (") + QFileInfo(current).fileName() + QLatin1Char(')'));
}

QString TLangFrm::languageFolder() const
{
    // Resolving while ignoring case finds the folder even when the case of its name differs on a
    // case-sensitive file system.
    return Platform::ResolveIgnoringCase(FDm.BinDir() + QStringLiteral("language"));
}

// Every "*.lng" of the language folder, by name, showing its language; the
// current file selected.
void TLangFrm::fillLanguageList()
{
    const QDir folder(languageFolder());
    const QString current = canonical(FDm.getLangFile());
    int currentRow = -1;
    // The blocker keeps clear and setCurrentRow from calling entrySelected; it is called once,
    // explicitly, at the end.
    const QSignalBlocker quiet(FLangList);
    FLangList->clear();
    const QStringList names =
        folder.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        // Each file is read with TLang for its display name; the item keeps the path.
        auto* item = new QListWidgetItem(TLang(path).Name, FLangList);
        item->setData(Qt::UserRole, path);
        if (canonical(path) == current)
            currentRow = FLangList->count() - 1;
    }
    // When the current file is not in the folder, currentRow stays -1, nothing is selected and the
    // editor is emptied.
    FLangList->setCurrentRow(currentRow);
    entrySelected(currentRow);
}

void TLangFrm::entrySelected(int row)
{
    // Row -1 is never skipped, so an empty selection still clears the editor.
    if (row == FSelectedRow && row >= 0)
        return;
    // The user chose to save and saving failed: the old row is selected again with signals
    // blocked, so this method is not entered again.
    if (!keepChangesBeforeLeaving()) {
        const QSignalBlocker quiet(FLangList);
        FLangList->setCurrentRow(FSelectedRow);
        return;
    }
    FSelectedRow = row;
    // item returns null for row -1, which loads nothing.
    QListWidgetItem* item = FLangList->item(row);
    loadSelected(item ? item->data(Qt::UserRole).toString() : QString());
}

// Shows the file's information rows and text; the editor starts unchanged.
void TLangFrm::loadSelected(const QString& fileName)
{
    FSelectedFile = fileName;
    showInformation(fileName);
    QByteArray bytes;
    if (!fileName.isEmpty()) {
        try {
            bytes = Platform::ReadFileBytes(fileName);
        } catch (const EFileError& e) {
            // On a read fault the error is shown and the editor gets empty text.
            FDm.Dialogs().error(e.Message());
        }
    }
    // The editor works with plain line feeds; the mark and CRLF flags restore the file's form on
    // saving.
    FByteOrderMark = bytes.startsWith(Utf8Bom);
    FCrLf = bytes.contains("\r\n");
    QString text = Platform::DecodeText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FEditor->setPlainText(text);
    // Filling the editor is not an edit, so the modified flag is cleared.
    FEditor->document()->setModified(false);
}

// One row per "Info" value the file has, captioned in the file's own language.
void TLangFrm::showInformation(const QString& fileName)
{
    FInformation->clear();
    if (fileName.isEmpty())
        return;
    const TLang lang(fileName);
    const std::pair<QString, QString> rows[] = {{lang.LangStr(QStringLiteral("Lang.Language")), lang.Name},
                                                 {lang.LangStr(QStringLiteral("Lang.Version")), lang.Version},
                                                 {lang.LangStr(QStringLiteral("Lang.Author")), lang.Author},
                                                 {lang.LangStr(QStringLiteral("Lang.Email")), lang.Email},
                                                 {lang.LangStr(QStringLiteral("Lang.Website")), lang.Website}};
    for (const auto& [caption, value] : rows)
        if (value != Missing)
            new QTreeWidgetItem(FInformation, {caption, value});
}

// Writes the editor's text to the selected file, in the file's own line ends
// and with its byte-order mark; false (and the user told) when that fails.
bool TLangFrm::saveEditor()
{
    QString text = FEditor->toPlainText();
    // Any CRLF in the loaded file makes every line CRLF on saving, e.g. "a\nb" becomes "a\r\nb".
    if (FCrLf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    try {
        // The byte-order mark goes back only when the loaded file started with one.
        Platform::WriteFileAtomic(FSelectedFile, FByteOrderMark ? Platform::Utf8WithBom(text) : text.toUtf8());
    } catch (const EFileError& e) {
        FDm.Dialogs().error(e.Message());
        return false;
    }
    FEditor->document()->setModified(false);
    return true;
}

// With changes in the editor, asks whether to keep them; true when the
// editor may be left (changes saved or given up).
bool TLangFrm::keepChangesBeforeLeaving()
{
    if (FSelectedFile.isEmpty() || !FEditor->document()->isModified())
        return true;
    // Any answer but Yes gives up the edits: the caller goes on and the editor's text is replaced.
    if (FDm.Dialogs().question(FMsgLangFileModified, false, QuestionTitle) != TDialogAnswer::Yes)
        return true;
    // After Yes, a failed save returns false and the caller stays on the current file.
    return saveEditor();
}

void TLangFrm::RestoreDefault()
{
    // The file is copied from the default subfolder under the same name, then reloaded; edits in
    // the editor are lost without a question.
    if (FSelectedFile.isEmpty())
        return;
    const QString name = QFileInfo(FSelectedFile).fileName();
    const QString pristine =
        Platform::ResolveIgnoringCase(languageFolder() + QDir::separator() + QStringLiteral("default") + QDir::separator() + name);
    try {
        Platform::WriteFileAtomic(FSelectedFile, Platform::ReadFileBytes(pristine));
    } catch (const EFileError& e) {
        FDm.Dialogs().error(e.Message());
        // After a read or write fault the editor keeps its text.
        return;
    }
    loadSelected(FSelectedFile);
}

void TLangFrm::accept()
{
    // With no file selected, OK just closes and the language stays as it was.
    if (FSelectedFile.isEmpty()) {
        QDialog::accept();
        return;
    }
    // Edits are saved without asking; a failed save keeps the dialog open.
    if (FEditor->document()->isModified() && !saveEditor())
        return;
    try {
        FDm.setLangFile(FSelectedFile);
    } catch (const EFileError& e) {
        FDm.Dialogs().error(e.Message());
        return;
    }
    // DropSharedLang runs before the optional onLanguageChanged callback, which is skipped when
    // empty.
    DropSharedLang();
    if (onLanguageChanged)
        onLanguageChanged();
    QDialog::accept();
}

void TLangFrm::reject()
{
    // Cancel closes only when keepChangesBeforeLeaving allows it; a failed save keeps the dialog
    // open.
    if (keepChangesBeforeLeaving())
        QDialog::reject();
}
