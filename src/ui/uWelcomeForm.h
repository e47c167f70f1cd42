#pragma once
// The welcome dialog shown at start-up: start a new project, open another one
// or open one of the recent projects.
#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QToolButton;
class TDataModule;
class TMostRecentFiles;

class TWelcomeForm : public QDialog {
public:
    enum class TChoice { None, NewProject, OpenOther, OpenRecent };

    TWelcomeForm(QWidget* parent, TDataModule& dm, TMostRecentFiles& mru);

    TChoice Choice() const { return FChoice; }
    // The recent project chosen (TChoice::OpenRecent), empty otherwise.
    QString ChosenPath() const { return FChosenPath; }

    // The dialog's commands, as its pictures, list and button run them.
    void NewProject();
    void OpenProject();
    void RemoveNonexistentFiles();

    void loadCaptionsByLanguage();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* picture(const QString& name, const QIcon& icon);
    void fillList();
    void finish(TChoice choice, const QString& path = QString());

    TDataModule& FDm;
    TMostRecentFiles& FMru;
    TChoice FChoice = TChoice::None;
    QString FChosenPath;
    QString FMsgNotInList, FMsgNewProject, FMsgOpenProject, FMsgProjectNotFound;

    QLabel* FSelectLabel;
    QListWidget* FList;
    QToolButton* FNewButton;
    QToolButton* FOpenButton;
    QCheckBox* FShowOnStartup;
    QPushButton* FRemoveButton;
    QStatusBar* FStatus;
};
