#pragma once
// "Import Images to library": picture files chosen by the user become items
// of the project's "[Pictures]" library group, with a log of every step.
#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDataModule;

// The open dialog's filter in the system's form ("description|patterns|...").
extern const char* const ImportImagesFilter;
// A filter of that form as Qt's name filters (";;"-separated); patterns
// separated by ";" inside a description's parentheses are given to Qt again
// separated by blanks.
QString QtNameFilters(const QString& AFilter);

class TFmImportImages : public QDialog {
public:
    TFmImportImages(QWidget* AParent, TDataModule& ADm);

    // Chooses the pictures (title, Qt name filters); empty when cancelled.
    std::function<QStringList(const QString& ATitle, const QString& AFilter)> askOpenFiles;
    // Runs after an import wrote into the pictures folder.
    std::function<void()> onImported;

    // "Select files": chooses files and imports them; a failure stops the
    // import with a message (the files already written stay).
    void SelectFiles();
    void setOverwrite(bool AOverwrite);
    bool Overwrite() const;
    QStringList LogLines() const;
    void LoadLanguage();

private:
    TDataModule& FDm;
    QGroupBox* FOutput;
    QRadioButton* FSkip;
    QRadioButton* FOverwrite;
    QPushButton* FSelect;
    QListWidget* FLog;
    QLabel* FNote;
    QLabel* FNote1;
    QLabel* FNote2;
    QPushButton* FClose;
};
