#pragma once
// The environment's main window: menus and keys, the workspace and results
// panels, the multiple-document area with the frame and code editors, the
// status bar, and the commands on projects, frames and builds.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class IUserDialogs;
class QDialog;
class TMostRecentFiles;
class QLabel;
class QMdiArea;
class QMenu;
class QTabWidget;
struct TBuildState;
class TBuildProgressBar;
class TProgressForm;
class TChildWindows;
class TFlexChildForm;
class TDataModule;
class TFlexPanel;
class TfmLibrary;
class TMainActions;
class TQtDialogs;
class TResultsPanel;
class TToolbox;
class TWorkspacePanel;
class TfmInspector;

class TMainForm : public QMainWindow {
public:
    explicit TMainForm(TDataModule& ADataModule);
    ~TMainForm() override;

    // After the first show: the command line's project (when it names an
    // existing file), the start-up setting, the welcome dialog.
    void Start(const QStringList& AArguments);

    // ---- projects
    // Opens a project as the "Open" command does after its dialog; errors are
    // shown in a message box. False when the project did not open.
    bool OpenProject(const QString& AFileName);
    // Asks to save a changed project (false: the user cancelled).
    bool AskToSaveProject();
    void SaveProject();
    // "New": the wizard, then the new project in place of the open one.
    void NewProject();
    // "Open": the open dialog (askOpenFile), then OpenProject.
    void OpenProjectAsked();
    // "Save Project As" with the folder chosen by askSaveFile.
    void SaveProjectAs();
    void CloseAll();
    void BackupProjects();

    // ---- frames of the frame document
    void NewFrame();
    void DeleteFrame();
    void RenameFrame();
    void NextFrame();

    // ---- Run menu: the build driver in the given mode (TBuildMode bits).
    // Builds in the mode flags; answers whether the build succeeded, with the
    // driver's state in *AState when one is given.
    // AImageFile: a user's image file to download (empty: the project's).
    bool BuildProject(int AFlags, TBuildState* AState = nullptr, const QString& AImageFile = QString());
    // "Download File (User bin)": a chosen image file goes to the panel.
    void DownloadUserFile();
    // "Setup Device": for a model with Ethernet the panel's network setup, stored
    // and saved with the project; else the serial port, or word that USB needs none.
    void SetupDevice();
    TProgressForm* DownloadProgress() const { return FDownloadProgress; }
    // Builds the project for this machine and opens the simulator's window.
    void Simulate();
    bool Building() const { return FBuilding; }

    void ShowStatus(int APane, const QString& AText);
    QString StatusText(int APane) const;
    void LoadLanguage();

    // The frame document the Run commands and the frame commands work on:
    // the active frame editor's, else the open one's (null: none is open).
    TFlexPanel* ActiveFlex() const;
    TChildWindows& Children() const { return *FChildren; }
    // "Project Configuration": the dialog, then the status bar and, after
    // the pictures folder was renamed, the project saved and opened again.
    void ProjectConfiguration();

    TMainActions& Actions() const { return *FActions; }
    TMostRecentFiles& Recent() const { return *FRecent; }
    TResultsPanel* Results() const { return FResults; }
    TBuildProgressBar* Progress() const { return FProgress; }
    QMdiArea* Mdi() const { return FMdi; }
    TWorkspacePanel* Workspace() const { return FWorkspace; }
    TToolbox* Toolbox() const { return FToolbox; }
    TfmLibrary* Library() const { return FLibrary; }
    TfmInspector* Inspector() const { return FInspector; }

    // Messages and questions go here (the window's message boxes unless a
    // test sets its own).
    void setDialogs(IUserDialogs* ADialogs);
    IUserDialogs& Dialogs() const { return *FDialogsInUse; }
    // File choices (the platform's dialogs unless a test sets its own):
    // title, folder or file to start from, filter; empty when cancelled.
    using TFileChooser = std::function<QString(const QString&, const QString&, const QString&)>;
    TFileChooser askOpenFile;
    TFileChooser askSaveFile;
    // Runs a modal dialog (exec() unless a test answers it).
    std::function<int(QDialog&)> execDialog;
    // Shows a context menu at a screen point (exec() unless a test answers it).
    std::function<void(QMenu&, const QPoint&)> showMenu;
    // Starts a program without waiting (terminal, archiver, file browser).
    std::function<bool(const QString& AProgram, const QStringList& AArguments, const QString& AFolder)> startDetached;

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void createPanels();
    void createToolBars();
    void createStatusBar();
    void connectCommands();
    void connectFileCommands();
    void connectProjectCommands();
    void connectRunCommands();
    void connectWindowCommands();
    void connectHelpCommands();
    void markComingEntries();
    void connectDeviceDialogs();
    // ---- frame editing commands
    void connectEditCommands();
    TFlexChildForm* activeFrameEditor() const;
    void followFrameEditor();
    void updateEditCommands();
    void releaseFrameEditors();
    void updateMenus();
    void restoreLayout();
    void saveLayout();
    void openFolder(const QString& AFolder);
    void openConsole();
    void closeSimulator();
    void toggleAutoUsbMode(bool AOn);
    void setCheckedSetting(const char* AName, const QString& ASection, const QString& AKey, bool AValue);
    QString chooseProjectAsFolder();
    bool closeProject();
    std::unique_ptr<TFlexPanel> loadFrameDocument() const;
    // The frame editor of the project's first frame document, opened when needed.
    TFlexChildForm* frameEditor();
    void childrenChanged();
    void saveActiveChild(bool AAskName, bool AClose);
    void tileWindows(Qt::Orientation AOrientation);
    void minimizeWindows();
    void arrangeIcons();
    void showWelcome();
    void checkOpenedProject();
    void projectChanged();
    void addToProject();
    void viewFiles();
    void openProjectFile(const QString& AFileName);
    void openLadderDesigner();
    void connectDialogCommands();
    // The library dock (View > Library) and "Import Images to library ...".
    void createLibraryPanel();
    // Shows the inspector and the library with a newly opened project and
    // hides them when the project closes.
    void updateToolWindows(bool AProjectOpen);
    void showFrameMenu(const QPoint& AAt);
    // The "Inspector" dock on the right (View > Inspector), and the frame
    // editor it follows: the active one, else the first open one.
    void createInspectorDock();
    void inspectFrameEditor();

    TDataModule& FDm;
    std::unique_ptr<TMainActions> FActions;
    std::unique_ptr<TQtDialogs> FDialogs;
    std::unique_ptr<TMostRecentFiles> FRecent;
    IUserDialogs* FDialogsInUse = nullptr;
    QMdiArea* FMdi;
    QTabWidget* FLeftPages = nullptr;
    TWorkspacePanel* FWorkspace = nullptr;
    TToolbox* FToolbox = nullptr;
    TResultsPanel* FResults = nullptr;
    TfmInspector* FInspector = nullptr;
    TBuildProgressBar* FProgress = nullptr;
    TProgressForm* FDownloadProgress = nullptr;
    bool FAutoUSBNoticeShown = false;  // the automatic USB mode's notice, once per program run
    QLabel* FStatus[3] = {};
    bool FNoBackup = true;
    bool FBuilding = false;
    QPointer<QWidget> FSimulator;
    std::unique_ptr<TChildWindows> FChildren;
    TfmLibrary* FLibrary = nullptr;
    bool FDefaultToolWindowSizes = true;
    int FLibraryForProject = -1;  // whether the library shows a project (-1: not shown yet)
};
