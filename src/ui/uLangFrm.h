#pragma once
// The language dialog: chooses the language file among those installed, shows
// its information and lets the user edit it in place.
#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TDataModule;

class TLangFrm : public QDialog {
public:
    TLangFrm(QWidget* parent, TDataModule& dm);

    // Runs after OK has made another file (or the edited one) the current
    // language: the main window reloads its texts here.
    std::function<void()> onLanguageChanged;

    // The language file of the selected entry (empty when none is installed).
    QString SelectedFile() const { return FSelectedFile; }

    // "Default": the pristine copy in the "default" folder replaces the
    // selected file, and the editor shows it.
    void RestoreDefault();
    // OK: saves the editor's changes, makes the selected file the current
    // language and closes. Stays open when a file cannot be written.
    void accept() override;
    // Cancel, Escape, the close button: offers to save the editor's changes.
    void reject() override;

    void loadCaptionsByLanguage();

private:
    void fillLanguageList();
    void entrySelected(int row);
    void loadSelected(const QString& fileName);
    void showInformation(const QString& fileName);
    bool saveEditor();
    bool keepChangesBeforeLeaving();
    QString languageFolder() const;

    TDataModule& FDm;
    QString FSelectedFile;
    int FSelectedRow = -1;
    bool FCrLf = false;     // the file's line ends, kept when it is written
    bool FByteOrderMark = false;
    QString FMsgLangFileModified;

    QTabWidget* FPages;
    QGroupBox* FSelection;
    QLabel* FLangFileLabel;
    QListWidget* FLangList;
    QLabel* FCurrentLabel;
    QLineEdit* FCurrentLang;
    QGroupBox* FInformationBox;
    QTreeWidget* FInformation;
    QPlainTextEdit* FEditor;
    QPushButton* FDefault;
    QPushButton* FOk;
    QPushButton* FCancel;
};
