/*
 * The main window: it builds a tabbed document area, dock panels (workspace with toolbox, results,
 * inspector, library), tool bars and three status panes, and connects each menu entry of
 * TMainActions to a handler. Project state, ini files and message dialogs come through the data
 * module FDm. TChildWindows owns the editors in the document area and calls childrenChanged when
 * they change, which refreshes editor callbacks, menus and the inspector. Opening, creating and
 * closing projects all pass through closeProject, which closes the children before the project.
 * Builds and downloads pass through BuildProject, which holds FBuilding while it runs. File
 * choosers, modal dialogs, detached starts and context menus run through function members that the
 * constructor fills with defaults.
 */
#include "ui/uMainForm.h"

#include "build/uBuild.h"
#include "build/uSimulatorBuild.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uFrameCommands.h"
#include "project/ULang.h"
#include "project/uBacklightReminder.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "project/uOpenProject.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uProjectBackup.h"
#include "project/uSaveProjectAs.h"
#include "render/uRenderCommon.h"
#include "document/uCreateProject.h"
#include "ui/uBindVarForm.h"
#include "ui/uBuildProgressBar.h"
#include "ui/uChildWindows.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFlexChildForm.h"
#include "ui/uFmImportImages.h"
#include "ui/uFmInspector.h"
#include "ui/uFmProjectConfig.h"
#include "ui/uFormAbout.h"
#include "ui/uLangFrm.h"
#include "ui/uLibraryForm.h"
#include "ui/uMostRecentFiles.h"
#include "ui/uNewOthersForm.h"
#include "ui/uNewProjectForm.h"
#include "ui/uProgrammingTypeForm.h"
#include "ui/uProgressForm.h"
#include "ui/uSetupEthernetDeviceForm.h"
#include "ui/uSetupSerialDeviceForm.h"
#include "ui/uUpdateSabrix8Form.h"
#include "ui/uViewFilesForm.h"
#include "ui/uWelcomeForm.h"
#include "ui/uMainActions.h"
#include "ui/uQtDialogs.h"
#include "ui/uResultsPanel.h"
#include "ui/uSimulatorLauncher.h"
#include "ui/uToolbox.h"
#include "ui/uFrameEditCommands.h"
#include "ui/uValueEditors.h"
#include "ui/uNewProgramForm.h"
#include "ui/uWorkspacePanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

namespace {

// User config ini sections: "System" holds the ShowWelcome and SnapLines switches, and "Layout"
// holds the window geometry and dock state as base64 text.
const QString SystemSection = QStringLiteral("System");
const QString LayoutSection = QStringLiteral("Layout");

// The program's own fonts in the installation's "Fonts" folder.
const char* const PrivateFonts[] = {
    "cmunrm.ttf",           "cmunss.ttf",           "CharisSIL-R.ttf",
    "CharisSIL-B.ttf",      "CharisSIL-I.ttf",      "CharisSIL-BI.ttf",
    "RobotoCondensed-Regular.ttf", "RobotoCondensed-Bold.ttf", "RobotoCondensed-Italic.ttf",
    "RobotoCondensed-BoldItalic.ttf",
};

// Menus shown only while a project is open.
const char* const ProjectMenus[] = {"Edit", "Layout", "Arrange", "HMI", "Project", "Run", "Window"};

// Entries whose windows come with later work: disabled, with the reason.
struct TComing {
    // The entry's name as TMainActions looks it up.
    const char* Name;
    // Tooltip text that setComing puts on the disabled entry.
    const char* What;
};
// markComingEntries disables each of these once, at construction, and updateMenus never enables
// them again.
const TComing ComingEntries[] = {
    {"CurveTool", "Curves come with the frame editor."},
    {"ConvertToCurveObjects", "Curves come with the frame editor."},
};

// Backs askOpenFile and askSaveFile. ASave picks the save or the open dialog. Cancelling returns
// an empty string, which every caller treats as "no file".
QString defaultChooser(QWidget* AParent, bool ASave, const QString& ATitle, const QString& AStart,
                       const QString& AFilter)
{
    return ASave ? QFileDialog::getSaveFileName(AParent, ATitle, AStart, AFilter)
                 : QFileDialog::getOpenFileName(AParent, ATitle, AStart, AFilter);
}

} // namespace

// FActions, FDialogs and FMdi are built in the initializer list because the body needs all three:
// panels and tool bars look entries up by name, and setDialogs needs FDialogs.
TMainForm::TMainForm(TDataModule& ADataModule)
    : FDm(ADataModule), FActions(std::make_unique<TMainActions>(this)),
      FDialogs(std::make_unique<TQtDialogs>(this)), FMdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(FDm.ApplicationTitle());
    FMdi->setObjectName(QStringLiteral("documents"));
    // The document area starts as tabs. Cascade, Tile, Minimize All and Arrange switch it to
    // separate sub-windows, and nothing here switches it back.
    FMdi->setViewMode(QMdiArea::TabbedView);
    FMdi->setTabsClosable(true);
    FMdi->setTabsMovable(true);
    FMdi->setDocumentMode(true);
    setCentralWidget(FMdi);
    // Panels come before the tool bars and the status bar. createPanels also builds the inspector
    // dock, and createStatusBar makes FProgress and FDownloadProgress, which builds and the update
    // dialog use later.
    createPanels();
    createLibraryPanel();
    createToolBars();
    createStatusBar();
    // The child windows are made after the panels. Code that may run before this point or after
    // the destructor resets FChildren (updateEditCommands, inspectFrameEditor) checks it for null.
    FChildren = std::make_unique<TChildWindows>(FMdi, FDm);
    FChildren->OnChange = [this] { childrenChanged(); };
    // These callbacks let dialog and data-module code reach the window: status text, opening
    // editors, device setup and renaming a tag inside the frame widgets.
    FDialogs->onStatusText = [this](int APane, const QString& AText) { ShowStatus(APane, AText); };
    FDialogs->onOpenFrameEditor = [this](const QString& AFile) { FChildren->OpenHMI(AFile); };
    FDialogs->onOpenCodeEditor = [this](const QString& AFile, int ALine) { FChildren->ActivateFile(AFile, ALine); };
    FDialogs->onSetupDevice = [this] { SetupDevice(); };
    FDialogs->onChangeTagNameInWidgets = [this](const QString& AOld, const QString& ANew) {
        FChildren->ChangeTagNameInWidgets(AOld, ANew);
    };
    // Installs FDialogs as the dialogs in use and hands them to FDm, so messages from later steps
    // already have a place to appear.
    setDialogs(nullptr);
    // Default hooks. The lambdas below reach them through this, so a hook replaced after
    // construction is still the one that runs.
    askOpenFile = [this](const QString& t, const QString& s, const QString& f) { return defaultChooser(this, false, t, s, f); };
    askSaveFile = [this](const QString& t, const QString& s, const QString& f) { return defaultChooser(this, true, t, s, f); };
    execDialog = [](QDialog& ADialog) { return ADialog.exec(); };
    // Value editors run their dialogs through execDialog when they are invoked rather than through
    // a copy taken now, so a replaced execDialog also applies to them.
    RegisterValueEditors(FDm, [this](QDialog& ADialog) { return execDialog(ADialog); },
                         [this](const QString& AHeader, bool AWritten) { FChildren->SearchActivedFileName(AHeader, AWritten); });
    startDetached = [](const QString& p, const QStringList& a, const QString& d) {
        return QProcess::startDetached(p, a, d);
    };
    // The recent-files list lives in the user config ini. closeEvent saves it back.
    FRecent = std::make_unique<TMostRecentFiles>(*FDm.UserConfigIni(), 30);
    // The "Reopen" entry gets a submenu, and FRecent fills it with the recent projects.
    QMenu* reopen = new QMenu(this);
    reopen->setObjectName(QStringLiteral("menuReopen"));
    FActions->action(QStringLiteral("Reopen"))->setMenu(reopen);
    FRecent->setMenu(reopen, 0);
    // A recent entry first offers to save the open project. OpenProject itself reports a file that
    // no longer exists.
    FRecent->OnMenuClick = [this](const QString& APath) {
        AskToSaveProject();
        OpenProject(APath);
    };
    // Commands are connected after FRecent and FChildren exist, because their handlers and the
    // setup steps inside them use both.
    connectCommands();
    connectEditCommands();
    markComingEntries();
    // An empty project bound to the workspace model stands in while no file is open. isSaved =
    // true keeps it from asking to be saved.
    FDm.InitProject(FWorkspace->model());
    FDm.isSaved = true;
    // Language loading looks up the workspace, results and inspector docks by object name, so it
    // has to follow their creation.
    LoadLanguage();
    // restoreLayout sets FDefaultToolWindowSizes, which updateMenus reads through
    // updateToolWindows, so the layout must be restored first.
    restoreLayout();
    updateMenus();
}

// Order matters: the recent list goes first, then the editors lose their callbacks into this
// window, then the children go, and only then is the project closed.
TMainForm::~TMainForm()
{
    FRecent.reset();
    releaseFrameEditors();
    // Children go before the project they show.
    FChildren.reset();
    // Also the closed ones that wait for their deletion.
    for (QMdiSubWindow* window : FMdi->findChildren<QMdiSubWindow*>())
        delete window;
    // The project is closed only after every editor that shows it is gone.
    FDm.CloseProject();
    // FDialogs dies with this window, so the data module must stop pointing at it.
    FDm.setDialogs(nullptr);
}

// A null argument falls back to the window's own TQtDialogs. For example, setDialogs(nullptr)
// after another implementation was installed restores the Qt message boxes for the window and for
// FDm.
void TMainForm::setDialogs(IUserDialogs* ADialogs)
{
    FDialogsInUse = ADialogs ? ADialogs : FDialogs.get();
    FDm.setDialogs(FDialogsInUse);
}

// ---------------------------------------------------------------- panels

void TMainForm::createPanels()
{
    // Created without a parent; the tab widget below takes ownership when the page is added.
    FWorkspace = new TWorkspacePanel(nullptr, FDm);
    FWorkspace->useTagDialogOfUserDialogs();
    connectDeviceDialogs();
    // Anything other than npLadder or npCFile adds a header file. The project is marked unsaved
    // only when the form reports that something was added.
    FWorkspace->onNewProgram = [this](TNewProgramKind AKind) {
        const bool added = AKind == npLadder ? TNewProgramForm::Select_Ladder(this, FDm)
                           : AKind == npCFile ? TNewProgramForm::Select_C(this, FDm)
                                              : TNewProgramForm::Select_H(this, FDm);
        if (added)
            FDm.isSaved = false;
    };

    FToolbox = new TToolbox;
    FLeftPages = new QTabWidget;
    FLeftPages->setObjectName(QStringLiteral("leftPages"));
    FLeftPages->addTab(FWorkspace, QStringLiteral("Workspace"));
    FLeftPages->addTab(FToolbox, QStringLiteral("Toolbox"));
    // Ctrl+1 ... Ctrl+3 show a toolbox page, Esc returns to the selection tool.
    for (int page = 0; page < 3; ++page) {
        // Ctrl+1 opens page 0, Ctrl+2 page 1 and Ctrl+3 page 2. Application context makes the keys
        // work wherever the focus is, including in floating docks.
        auto* key = new QAction(this);
        key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + page)));
        key->setShortcutContext(Qt::ApplicationShortcut);
        connect(key, &QAction::triggered, this, [this, page] {
            FLeftPages->setCurrentWidget(FToolbox);
            FToolbox->showPage(page);
        });
        addAction(key);
    }
    // Escape uses the window shortcut context and returns the toolbox to its arrow tool.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escape, &QAction::triggered, FToolbox, &TToolbox::selectArrow);
    addAction(escape);
    auto* left = new QDockWidget(QStringLiteral("Workspace"), this);
    left->setObjectName(QStringLiteral("workspaceDock"));
    left->setWidget(FLeftPages);
    addDockWidget(Qt::LeftDockWidgetArea, left);

    FResults = new TResultsPanel;
    auto* bottom = new QDockWidget(QStringLiteral("Results"), this);
    bottom->setObjectName(QStringLiteral("resultsDock"));
    bottom->setWidget(FResults);
    addDockWidget(Qt::BottomDockWidgetArea, bottom);
    // Two-way link between the entry and the dock. setChecked emits toggled only when the state
    // really changes, so the pair does not loop.
    QAction* results = FActions->action(QStringLiteral("Results"));
    connect(results, &QAction::toggled, bottom, &QDockWidget::setVisible);
    connect(bottom, &QDockWidget::visibilityChanged, results, [results, bottom] {
        results->setChecked(bottom->isVisible());
    });
    createInspectorDock();
}

// The device and connection dialogs behind the workspace's commands, a
// double click on a connection and "&Register Devices (I/O)" [F3].
void TMainForm::connectDeviceDialogs()
{
    // Workspace device dialogs run through execDialog, so a replaced hook covers them as well.
    FWorkspace->useDeviceDialogs(this, [this](QDialog& ADialog) { return execDialog(ADialog); });
    FDialogs->onEditConnection = [this](THMIConnectionItem* AConnection) { FWorkspace->onEditConnection(AConnection); };
    // F3 without an open project does nothing.
    connect(FActions->action(QStringLiteral("RegisterDevices")), &QAction::triggered, this, [this] {
        if (FDm.ProjectIsOpen())
            FWorkspace->onNewDevice();
    });
}

// The tool bars, each with its entry in the View menu (sorted by name).
void TMainForm::createToolBars()
{
    // Tool bar name with its entries in button order. The name also forms the object name that
    // saveState stores, so renaming a bar loses its saved position.
    const std::pair<const char*, QStringList> bars[] = {
        {"Build", {"BuildRender", "Render", "CompileOnly", "Run2"}},
        {"Standard", {"New", "Open", "Save"}},
    };
    const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
        {"New", QStyle::SP_FileIcon},          {"Open", QStyle::SP_DialogOpenButton},
        {"Save", QStyle::SP_DialogSaveButton}, {"BuildRender", QStyle::SP_MediaPlay},
        {"Render", QStyle::SP_FileDialogDetailedView}, {"CompileOnly", QStyle::SP_CommandLink},
        {"Run2", QStyle::SP_ArrowForward},
    };
    // Icons come from the current style's standard pixmaps, so the look follows the platform
    // theme.
    for (const auto& [entry, icon] : icons)
        FActions->action(QLatin1String(entry))->setIcon(style()->standardIcon(icon));
    QMenu* view = FActions->menu(QStringLiteral("View"));
    // The View menu's existing first entry. Each bar's toggle is inserted before it, so the
    // toggles appear in array order (Build, Standard), then a separator, then the original
    // entries. If the menu is empty, the null pointer makes insertAction append.
    QAction* first = view->actions().value(0);
    for (const auto& [name, entries] : bars) {
        QToolBar* bar = addToolBar(QLatin1String(name));
        bar->setObjectName(QStringLiteral("toolBar") + QLatin1String(name));
        for (const QString& entry : entries)
            bar->addAction(FActions->action(entry));
        view->insertAction(first, bar->toggleViewAction());
    }
    view->insertSeparator(first);
}

void TMainForm::createStatusBar()
{
    // Minimum pixel widths. Pane 0 shows the panel model, pane 1 the driver's download text, and
    // pane 2 the active frame's name or the backup message.
    const int widths[] = {200, 400, 100};
    for (int i = 0; i < 3; ++i) {
        FStatus[i] = new QLabel;
        FStatus[i]->setObjectName(QStringLiteral("status%1").arg(i));
        FStatus[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(FStatus[i]);
    }
    FProgress = new TBuildProgressBar;
    // The download progress form belongs to the window but is not placed in the status bar; builds
    // and the firmware update dialog drive it.
    FDownloadProgress = new TProgressForm(this);
    statusBar()->addPermanentWidget(FProgress);
}

// Panes outside 0..2 are ignored. For example, ShowStatus(3, "x") changes nothing, and
// StatusText(3) returns an empty string.
void TMainForm::ShowStatus(int APane, const QString& AText)
{
    if (APane >= 0 && APane < 3)
        FStatus[APane]->setText(AText);
}

QString TMainForm::StatusText(int APane) const { return APane >= 0 && APane < 3 ? FStatus[APane]->text() : QString(); }

// DropSharedLang runs before any lookup below. Each LangStrOr falls back to the English text when
// the language file lacks the key.
void TMainForm::LoadLanguage()
{
    DropSharedLang();
    FActions->LoadLanguage();
    FResults->LoadLanguage();
    // One translation serves both the first tab and the title of the dock that holds the tab
    // widget.
    const QString workspace = LangStrOr(QStringLiteral("Main.Workspace"), QStringLiteral("Workspace"));
    FLeftPages->setTabText(0, workspace);
    FLeftPages->setTabText(1, LangStrOr(QStringLiteral("Main.Toolbox"), QStringLiteral("Toolbox")));
    findChild<QDockWidget*>(QStringLiteral("workspaceDock"))->setWindowTitle(workspace);
    findChild<QDockWidget*>(QStringLiteral("resultsDock"))
        ->setWindowTitle(LangStrOr(QStringLiteral("Main.Results"), QStringLiteral("Results")));
    findChild<QDockWidget*>(QStringLiteral("inspectorDock"))
        ->setWindowTitle(LangStrOr(QStringLiteral("Inspector.Inspector"), QStringLiteral("Inspector")));
}

// ---------------------------------------------------------------- commands

void TMainForm::connectCommands()
{
    // Each group looks its entries up by name, and action() asserts when a name is missing, so
    // every name used here must exist in TMainActions.
    connectFileCommands();
    connectDialogCommands();
    connectProjectCommands();
    connectRunCommands();
    connectWindowCommands();
    connectHelpCommands();
}

void TMainForm::connectFileCommands()
{
    TMainActions& a = *FActions;
    connect(a.action(QStringLiteral("New")), &QAction::triggered, this, [this] { NewProject(); });
    connect(a.action(QStringLiteral("Open")), &QAction::triggered, this, [this] { OpenProjectAsked(); });
    connect(a.action(QStringLiteral("RemoveMRU")), &QAction::triggered, this, [this] { FRecent->RemoveNonexistentFiles(); });
    connect(a.action(QStringLiteral("Save")), &QAction::triggered, this, [this] { SaveProject(); });
    // "Save File As" asks for a name and keeps the child open. "Save and Close" keeps the name and
    // closes the window only after saving succeeds.
    connect(a.action(QStringLiteral("SaveFileAs")), &QAction::triggered, this, [this] { saveActiveChild(true, false); });
    connect(a.action(QStringLiteral("SaveClose")), &QAction::triggered, this, [this] { saveActiveChild(false, true); });
    connect(a.action(QStringLiteral("Close")), &QAction::triggered, FMdi, &QMdiArea::closeActiveSubWindow);
    connect(a.action(QStringLiteral("SaveAs")), &QAction::triggered, this, [this] { SaveProjectAs(); });
    connect(a.action(QStringLiteral("CloseAll")), &QAction::triggered, this, [this] { CloseAll(); });
    // Exit goes through close(), so closeEvent still asks about saving and can refuse.
    connect(a.action(QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);
}

void TMainForm::connectDialogCommands()
{
    TMainActions& a = *FActions;
    connect(a.action(QStringLiteral("LanguageOptions")), &QAction::triggered, this, [this] {
        TLangFrm dialog(this, FDm);
        // Captions are reloaded as soon as the dialog reports a change, while the dialog is still
        // open.
        dialog.onLanguageChanged = [this] { LoadLanguage(); };
        execDialog(dialog);
    });
    connect(a.action(QStringLiteral("About")), &QAction::triggered, this, [this] {
        TformAbout about(this, FDm);
        execDialog(about);
    });
    connect(a.action(QStringLiteral("Welcome")), &QAction::triggered, this, [this] { showWelcome(); });
    connect(a.action(QStringLiteral("FirstTimeRunning")), &QAction::triggered, this, [this] {
        Dialogs().information(QStringLiteral(
            "First steps:\r\n"
            "1. File > New ... creates a project for your panel model (or open the example in the installation's "
            "Projects folder).\r\n"
            "2. The Workspace lists the project's files, programs, connections and tags; double-click to open them.\r\n"
            "3. Run > Build (Render && Compile) [F5] turns the frames into C and builds the panel image; the Results "
            "panel shows the tools' output and the errors."));
    });
    connect(a.action(QStringLiteral("AddToProject")), &QAction::triggered, this, [this] { addToProject(); });
    connect(a.action(QStringLiteral("ViewFiles")), &QAction::triggered, this, [this] { viewFiles(); });
    connect(a.action(QStringLiteral("ProjectConfiguration")), &QAction::triggered, this, [this] { ProjectConfiguration(); });
}

void TMainForm::connectProjectCommands()
{
    TMainActions& a = *FActions;
    connect(a.action(QStringLiteral("NewFrame")), &QAction::triggered, this, [this] { NewFrame(); });
    connect(a.action(QStringLiteral("NewVirtualTag")), &QAction::triggered, this, [this] {
        if (FDm.ProjectIsOpen())
            NewVirtualTag(FDm.Project()->VirtualItems());
    });
    // Without an open project the binding dialog is not shown.
    connect(a.action(QStringLiteral("BindTags")), &QAction::triggered, this, [this] {
        if (!FDm.ProjectIsOpen())
            return;
        TBindVarForm dialog(this, FDm);
        execDialog(dialog);
    });
    connect(a.action(QStringLiteral("DeleteFrame")), &QAction::triggered, this, [this] { DeleteFrame(); });
    connect(a.action(QStringLiteral("RenameFrame")), &QAction::triggered, this, [this] { RenameFrame(); });
    connect(a.action(QStringLiteral("NextFrame")), &QAction::triggered, this, [this] { NextFrame(); });
    connect(a.action(QStringLiteral("LadderDesigner")), &QAction::triggered, this, [this] { openLadderDesigner(); });
    connect(a.action(QStringLiteral("OpenProjectFolder")), &QAction::triggered, this,
            [this] { openFolder(FDm.ProjectDir()); });
    // The backup folder comes from the project's configuration. openFolder ignores it when it is
    // empty.
    connect(a.action(QStringLiteral("OpenBackupFolder")), &QAction::triggered, this, [this] {
        if (FDm.Project())
            openFolder(FDm.Project()->sCfgBackupOutputDir);
    });
    // The check mark starts from the stored setting, and each toggle writes straight back to FDm.
    QAction* discontinued = a.action(QStringLiteral("ShowDiscontinuedModels"));
    discontinued->setChecked(FDm.ShowDiscontinuedModels());
    connect(discontinued, &QAction::toggled, this, [this](bool AOn) { FDm.setShowDiscontinuedModels(AOn); });
    a.action(QStringLiteral("ParametersSetting"))->setVisible(false);
}

void TMainForm::connectRunCommands()
{
    TMainActions& a = *FActions;
    // Build flags for each entry. For example, "Run2" renders, compiles and downloads (bmRender |
    // bmCompile | bmDownload), while "DownloadOnly" sends an existing image without building.
    const std::pair<const char*, int> modes[] = {{"Render", bmRender},
                                                 {"CompileOnly", bmCompile},
                                                 {"BuildRender", bmRender | bmCompile},
                                                 {"Run2", bmRender | bmCompile | bmDownload},
                                                 {"DownloadOnly", bmDownload}};
    for (const auto& [name, flags] : modes)
        connect(a.action(QLatin1String(name)), &QAction::triggered, this, [this, f = flags] { BuildProject(f); });
    connect(a.action(QStringLiteral("DownloadFile")), &QAction::triggered, this, [this] { DownloadUserFile(); });
    connect(a.action(QStringLiteral("SetupDevice")), &QAction::triggered, this, [this] { SetupDevice(); });
    connect(a.action(QStringLiteral("UpdateSabrix8")), &QAction::triggered, this, [this] {
        TUpdateSabrix8Form dialog(this, FDm, *FDownloadProgress);
        execDialog(dialog);
    });
    connect(a.action(QStringLiteral("Simulate")), &QAction::triggered, this, [this] { Simulate(); });
    connect(a.action(QStringLiteral("Console")), &QAction::triggered, this, [this] { openConsole(); });
    QAction* usb = a.action(QStringLiteral("AutoUSBMode"));
    usb->setChecked(FDm.AutoUSBMode());
    // triggered fires only on user clicks, so the explaining message shows only when the user
    // switches the mode, not when the state is set from code.
    connect(usb, &QAction::triggered, this, [this](bool AOn) { toggleAutoUsbMode(AOn); });
    // A double click on a result line opens the file at that line in a code editor.
    FResults->onOpenTarget = [this](const QString& AFile, int ALine) { FChildren->ActivateFile(AFile, ALine); };
}

void TMainForm::connectWindowCommands()
{
    TMainActions& a = *FActions;
    connect(a.action(QStringLiteral("Cascade")), &QAction::triggered, this, [this] {
        FMdi->setViewMode(QMdiArea::SubWindowView);
        FMdi->cascadeSubWindows();
    });
    connect(a.action(QStringLiteral("TileHorizontally")), &QAction::triggered, this,
            [this] { tileWindows(Qt::Horizontal); });
    connect(a.action(QStringLiteral("TileVertically")), &QAction::triggered, this,
            [this] { tileWindows(Qt::Vertical); });
    connect(a.action(QStringLiteral("MinimizeAll")), &QAction::triggered, this, [this] { minimizeWindows(); });
    connect(a.action(QStringLiteral("ArrangeWindow")), &QAction::triggered, this, [this] { arrangeIcons(); });
    // The Tools menu is always hidden. The Curve menu shows only when the system ini's [Menu]
    // Curve is true, and it defaults to hidden.
    a.menu(QStringLiteral("Tools"))->menuAction()->setVisible(false);
    a.menu(QStringLiteral("Curve"))->menuAction()->setVisible(
        FDm.SystemIni()->ReadBool(QStringLiteral("Menu"), QStringLiteral("Curve"), false));
}

void TMainForm::connectHelpCommands()
{
    QAction* welcome = FActions->action(QStringLiteral("ShowWelcomeAtStartup"));
    // Shown at startup unless the user turned it off; the default is on.
    welcome->setChecked(FDm.UserConfigIni()->ReadBool(SystemSection, QStringLiteral("ShowWelcome"), true));
    connect(welcome, &QAction::toggled, this,
            [this](bool AOn) { FDm.UserConfigIni()->WriteBool(SystemSection, QStringLiteral("ShowWelcome"), AOn); });
}

void TMainForm::markComingEntries()
{
    // Each named entry is disabled and its tooltip gets the text.
    for (const TComing& c : ComingEntries)
        FActions->setComing(QLatin1String(c.Name), QLatin1String(c.What));
}

// The menus that need a project, and the frame entries that need more than one frame.
void TMainForm::updateMenus()
{
    // Called after every project or child change and around builds, so the enabled states follow
    // the project's state.
    const bool open = FDm.ProjectIsOpen();
    for (const char* name : ProjectMenus)
        FActions->menu(QLatin1String(name))->menuAction()->setVisible(open);
    for (const char* dock : {"workspaceDock", "resultsDock"})
        findChild<QDockWidget*>(QLatin1String(dock))->setVisible(open);
    FActions->action(QStringLiteral("Results"))->setEnabled(open);
    // Counts the frames of the frame editor's document. For example, a document with one frame
    // disables Delete Frame and Next Frame, and so does having no frame editor.
    TFlexPanel* frames = open ? ActiveFlex() : nullptr;
    const bool several = frames && frames->Schemes()->Count() > 1;
    for (const char* name : {"DeleteFrame", "NextFrame"})
        FActions->action(QLatin1String(name))->setEnabled(several);
    for (const char* name : {"Save", "SaveAs", "CloseAll", "NewFrame", "RenameFrame", "NewVirtualTag", "BindTags",
                             "RegisterDevices"})
        FActions->action(QLatin1String(name))->setEnabled(open);
    // These four entries also stay off while a build runs, which keeps a second build from
    // starting from the menus.
    for (const char* name : {"Render", "CompileOnly", "BuildRender", "Simulate"})
        FActions->action(QLatin1String(name))->setEnabled(open && !FBuilding);
    // Tool windows change only when the open state flips; see updateToolWindows.
    updateToolWindows(open);
}

// ---------------------------------------------------------------- library

void TMainForm::createLibraryPanel()
{
    // The library asks for the current frame document each time through this hook instead of
    // keeping a pointer.
    FLibrary = new TfmLibrary(nullptr, FDm);
    FLibrary->activeFlex = [this] { return ActiveFlex(); };
    auto* dock = new QDockWidget(QStringLiteral("Libraries"), this);
    dock->setObjectName(QStringLiteral("libraryDock"));
    dock->setWidget(FLibrary);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    // Hidden until a project opens, because updateToolWindows shows it then.
    dock->hide();
    QAction* view = FActions->action(QStringLiteral("Library"));
    view->setCheckable(true);
    connect(view, &QAction::toggled, dock, &QDockWidget::setVisible);
    connect(dock, &QDockWidget::visibilityChanged, view, [view, dock] { view->setChecked(dock->isVisible()); });

    // Without a project, the import only shows a message. After a successful import the library
    // reloads so the new pictures appear.
    connect(FActions->action(QStringLiteral("ImportImages")), &QAction::triggered, this, [this] {
        if (!FDm.ProjectIsOpen()) {
            Dialogs().information(LangStr(QStringLiteral("Main.MsgOpenProjectFirst")));
            return;
        }
        TFmImportImages dialog(this, FDm);
        dialog.onImported = [this] { FLibrary->Refresh(); };
        execDialog(dialog);
    });
}

// The inspector and the library come with an opened project and go when it
// closes; the library's groups follow the project's pictures folder.
void TMainForm::updateToolWindows(bool AProjectOpen)
{
    // Runs only when the open state differs from the last one handled. updateMenus calls this
    // often, and without the guard it would reload the library and re-show docks the user had
    // hidden every time.
    if (int(AProjectOpen) == FLibraryForProject)
        return;
    FLibraryForProject = int(AProjectOpen);
    FLibrary->Reload();
    auto* inspector = findChild<QDockWidget*>(QStringLiteral("inspectorDock"));
    auto* library = findChild<QDockWidget*>(QStringLiteral("libraryDock"));
    inspector->setVisible(AProjectOpen);
    library->setVisible(AProjectOpen);
    // The inspector gets most of the right side until the user arranges it.
    if (AProjectOpen && FDefaultToolWindowSizes) {
        FDefaultToolWindowSizes = false;
        // For example, with a window 1000 pixels high, the inspector gets 600 and the library 250.
        // This happens only once, and only when no saved dock state was restored.
        resizeDocks({inspector, library}, {3 * height() / 5, height() / 4}, Qt::Vertical);
        resizeDocks({inspector}, {280}, Qt::Horizontal);
    }
}

// ------------------------------------------------- frame editing commands

// The Edit, Layout and Arrange entries work on the active frame editor's
// selection; the toolbox chooses its creation tool; "Snap Lines" is a user setting.
void TMainForm::connectEditCommands()
{
    // Each frame command entry is captured by value. After a command runs, the enabled states are
    // refreshed; for example, Cut makes Paste available.
    for (const TFrameCommandEntry& entry : FrameCommandEntries())
        connect(FActions->action(QLatin1String(entry.Name)), &QAction::triggered, this, [this, entry] {
            if (TFlexChildForm* editor = activeFrameEditor())
                editor->RunCommand(entry.Command);
            updateEditCommands();
        });
    // A tool chosen in the toolbox goes only to the frame editor in front.
    FToolbox->OnToolChange = [this](const QString& AClass) {
        if (TFlexChildForm* editor = activeFrameEditor())
            editor->setCreatingClass(AClass);
    };
    QAction* snap = FActions->action(QStringLiteral("SnapLines"));
    // Stored in the user config ini, on by default. Each toggle writes the setting and applies it
    // to the frame editor in front.
    snap->setChecked(FDm.UserConfigIni()->ReadBool(SystemSection, QStringLiteral("SnapLines"), true));
    connect(snap, &QAction::toggled, this, [this](bool AOn) {
        FDm.UserConfigIni()->WriteBool(SystemSection, QStringLiteral("SnapLines"), AOn);
        if (TFlexChildForm* editor = activeFrameEditor())
            editor->setSnapLines(AOn);
    });
    // A clipboard change can enable or disable Paste, so every change refreshes the entries.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateEditCommands(); });
    updateEditCommands();
}

// The frame editor in front; none while a code editor is.
TFlexChildForm* TMainForm::activeFrameEditor() const
{
    // An active child counts only if it is a frame editor, so a code editor in front gives null.
    // With no active child, for example while the focus is in a dock, the frame editor that
    // FChildren keeps is used.
    TBaseChildForm* active = FChildren->Active();
    return active ? dynamic_cast<TFlexChildForm*>(active) : FChildren->FrameEditor();
}

// Frame editors take the chosen tool and the snap setting and report back to
// the toolbox and the menus.
void TMainForm::followFrameEditor()
{
    // Runs on every child change, so an editor opened since the last run also gets the callbacks.
    // Only the editor in front keeps the toolbox's creation tool; the others get an empty class.
    for (QMdiSubWindow* window : FMdi->subWindowList())
        if (auto* editor = dynamic_cast<TFlexChildForm*>(window->widget())) {
            editor->OnToolDone = [this] { FToolbox->selectArrow(); };
            editor->OnEditStateChange = [this] { updateEditCommands(); };
            editor->Canvas()->OnContextMenu = [this](const QPoint& AAt) { showFrameMenu(AAt); };
            editor->setCreatingClass(editor == activeFrameEditor() ? FToolbox->currentClass() : QString());
            editor->setSnapLines(FActions->action(QStringLiteral("SnapLines"))->isChecked());
        }
    updateEditCommands();
}

// The frame editor's context menu: the commands on the selection, and clone.
void TMainForm::showFrameMenu(const QPoint& AAt)
{
    // The enabled states are refreshed first. The menu reuses the main menu's actions, so their
    // state and shortcuts are shared; "-" marks a separator.
    updateEditCommands();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("frameMenu"));
    const char* const entries[] = {"Cut", "Copy", "Paste", "Delete", "-", "Duplicate", "Clone", "-",
                                   "ToFront", "ToBack", "-", "Group", "Ungroup"};
    for (const char* name : entries) {
        if (QLatin1String(name) == QLatin1String("-"))
            menu.addSeparator();
        else
            menu.addAction(FActions->action(QLatin1String(name)));
    }
    // The showMenu hook replaces the blocking exec when it is set.
    if (showMenu)
        showMenu(menu, AAt);
    else
        menu.exec(AAt);
}

void TMainForm::updateEditCommands()
{
    // Every frame command is disabled while no frame editor is in front or FChildren is gone.
    TFlexChildForm* editor = FChildren ? activeFrameEditor() : nullptr;
    for (const TFrameCommandEntry& entry : FrameCommandEntries())
        FActions->action(QLatin1String(entry.Name))->setEnabled(editor && editor->CanRunCommand(entry.Command));
}

// Frame editors that outlive the window no longer call it.
void TMainForm::releaseFrameEditors()
{
    // Clears the three callbacks that followFrameEditor set, so no editor calls into the window
    // after this point.
    for (QMdiSubWindow* window : FMdi->subWindowList())
        if (auto* editor = dynamic_cast<TFlexChildForm*>(window->widget())) {
            editor->OnToolDone = nullptr;
            editor->OnEditStateChange = nullptr;
            editor->Canvas()->OnContextMenu = nullptr;
        }
}

// ---------------------------------------------------------------- projects

bool TMainForm::AskToSaveProject()
{
    // Nothing to ask when the project is saved or none is open. A "Yes" saves; any other answer
    // leaves the changes unsaved, and the caller goes on in either case.
    if (FDm.isSaved || !FDm.ProjectIsOpen())
        return true;
    const QString text = LangStr(QStringLiteral("Main.MsgSaveBeforeExit"));
    if (Dialogs().question(text) == TDialogAnswer::Yes)
        SaveProject();
    return true;
}

// A missing file is reported before anything changes. The current project is then backed up and
// closed; if the user keeps a child open, nothing is opened.
bool TMainForm::OpenProject(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile()) {
        Dialogs().error(LangStr(QStringLiteral("Main.MsgProjectNotFound"), QStringLiteral("\r\n"), AFileName));
        return false;
    }
    BackupProjects();
    if (!closeProject())
        return false;
    // Override cursors stack. Each set below is matched by one restore, including inside the
    // catch, so the final restore leaves the stack as it was.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool opened = false;
    try {
        // Any failure while loading or opening the frames lands in the catch, which closes
        // whatever was loaded and puts back an empty project.
        OpenProjectFile(AFileName, FWorkspace->model());
        FDm.Project()->setIsOpen(true);
        FDm.isSaved = true;
        FNoBackup = false;
        opened = true;
        // The recent list always gets the absolute path, so one project opened through different
        // relative paths has a single entry.
        FRecent->AddFile(QFileInfo(AFileName).absoluteFilePath());
        // The frames open only when the project names a frame document and the file exists.
        if (const QString frames = FrameDocumentPath(*FDm.Project()); !frames.isEmpty() && QFileInfo::exists(frames)) {
            QApplication::restoreOverrideCursor();
            FChildren->OpenHMI(frames);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } catch (const Exception& e) {
        QApplication::restoreOverrideCursor();
        Dialogs().error(e.Message());
        FDm.CloseProject();
        FDm.InitProject(FWorkspace->model());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    // Panels and menus follow the result, whether a project opened or the empty one is back.
    projectChanged();
    if (opened)
        checkOpenedProject();
    return opened;
}

// The panels and menus of the project now open (or of none).
void TMainForm::projectChanged()
{
    // Pane 0 shows the model and pane 1 the driver's download text. Frame editor callbacks and
    // menus follow the new project.
    FResults->setProjectFolder(FDm.ProjectDir());
    ShowStatus(0, FDm.PadType());
    ShowStatus(1, FDm.PadDriver()->Text());
    followFrameEditor();
    updateMenus();
}

// The reminders after opening: a backlight that never turns off, a model
// the installation does not list.
void TMainForm::checkOpenedProject()
{
    // Each reminder that the user accepts opens the project configuration, so both can open it one
    // after the other.
    if (RemindOfBacklight(*FDm.Project(), *FDm.UserConfigIni(), Dialogs(), QDate::currentDate()))
        ProjectConfiguration();
    // The unknown model name is appended to the message so the user sees which one it is.
    if (!FDm.PadDriver()->ModelNameIsValid()) {
        Dialogs().warning(LangStr(QStringLiteral("Main.MsgNotSupportedModel")) + FDm.PadType());
        ProjectConfiguration();
    }
}

void TMainForm::OpenProjectAsked()
{
    AskToSaveProject();
    // The chooser starts at the data module's location. Cancelling gives an empty name and opens
    // nothing.
    const QString file = askOpenFile(QString(), FDm.Location(), QStringLiteral("Project File (*.hxp)"));
    if (!file.isEmpty())
        OpenProject(file);
}

void TMainForm::NewProject()
{
    // The wizard runs before the current project closes, so cancelling it leaves that project
    // untouched.
    AskToSaveProject();
    BackupProjects();
    TNewProjectForm wizard(this, FDm);
    if (execDialog(wizard) != QDialog::Accepted)
        return;
    // The choices are copied before closeProject, which can still refuse and leave the current
    // project open.
    const TNewProjectChoice choice{wizard.ProjectName(), wizard.Location(), wizard.DriverName(), wizard.Orient(),
                                   wizard.ProgrammingStyle()};
    if (!closeProject())
        return;
    try {
        const QString project = CreateNewProject(FDm, choice);
        FNoBackup = false;
        FRecent->AddFile(project);
        FChildren->OpenHMI(FDm.GetDrawingName());
    } catch (const Exception& e) {
        Dialogs().error(e.Message());
        closeProject();
    }
    projectChanged();
}

void TMainForm::showWelcome()
{
    TWelcomeForm welcome(this, FDm, *FRecent);
    execDialog(welcome);
    // The check mark is re-read from the stored setting after the welcome form closes, so it
    // matches whatever the form left there.
    FActions->action(QStringLiteral("ShowWelcomeAtStartup"))
        ->setChecked(FDm.UserConfigIni()->ReadBool(SystemSection, QStringLiteral("ShowWelcome"), true));
    switch (welcome.Choice()) {
    case TWelcomeForm::TChoice::NewProject:
        NewProject();
        break;
    case TWelcomeForm::TChoice::OpenOther:
        OpenProjectAsked();
        break;
    case TWelcomeForm::TChoice::OpenRecent:
        AskToSaveProject();
        OpenProject(welcome.ChosenPath());
        break;
    case TWelcomeForm::TChoice::None:
        break;
    }
}

void TMainForm::addToProject()
{
    if (!FDm.ProjectIsOpen())
        return;
    TNewOthersForm dialog(this, FDm);
    if (execDialog(dialog) != QDialog::Accepted || dialog.FileName().isEmpty())
        return;
    FDm.AddProjectFile(dialog.FileName());
    SaveProject();
    FDm.Dialogs().openCodeEditor(QDir(FDm.ProjectDir()).filePath(dialog.FileName()), 1);
}

void TMainForm::viewFiles()
{
    if (!FDm.ProjectIsOpen())
        return;
    TViewFilesForm dialog(this, FDm);
    // A cancelled dialog or an empty choice opens nothing.
    if (execDialog(dialog) != QDialog::Accepted || dialog.FileName().isEmpty())
        return;
    openProjectFile(QDir(FDm.ProjectDir()).filePath(dialog.FileName()));
}

// A file of the project folder in its window: frame documents in a frame
// editor, anything else in a code editor; a missing file does nothing.
void TMainForm::openProjectFile(const QString& AFileName)
{
    if (!QFileInfo::exists(AFileName))
        return;
    if (AFileName.endsWith(QLatin1String(".hwd"), Qt::CaseInsensitive))
        FDm.Dialogs().openFrameEditor(AFileName);
    else
        FDm.Dialogs().openCodeEditor(AFileName, 1);
}

// Closes the children (each asks to save its changes) and the project;
// false when the user kept a child open, and with it the project.
bool TMainForm::closeProject()
{
    // FChildren->CloseAll returning false means a child was kept open; the project then stays as
    // it is.
    if (!FChildren->CloseAll())
        return false;
    FDm.CloseProject();
    FDm.InitProject(FWorkspace->model());
    FDm.isSaved = true;
    return true;
}

// A modified child in front is saved without asking for a name before the project files are
// written. Errors are shown, not passed on.
void TMainForm::SaveProject()
{
    if (!FDm.ProjectIsOpen())
        return;
    try {
        if (TBaseChildForm* child = FChildren->Active(); child && child->isModified())
            FChildren->SaveFormChanges(child, false);
        FDm.SaveProjectFiles();
    } catch (const Exception& e) {
        Dialogs().error(e.Message());
    }
}

// Keeps asking until a folder is accepted or the user cancels. For example, with the project at
// /p/Demo and the name Demo.hxp, the chooser starts at /p/Demo; choosing /q/New.hxp gives the
// folder /q/New. A refused folder asks again, starting at the last choice.
QString TMainForm::chooseProjectAsFolder()
{
    const QString current = QDir::cleanPath(FDm.ProjectDir());
    const QString name = QFileInfo(FDm.ProjectName()).completeBaseName();
    QString start = QDir(QFileInfo(current).path()).filePath(name);
    for (;;) {
        const QString chosen = askSaveFile(QStringLiteral("Save Project As"), start, QStringLiteral("Project File (*.hxp)"));
        if (chosen.isEmpty())
            return QString();
        const QFileInfo file(chosen);
        const QString folder = QDir(file.path()).filePath(file.completeBaseName());
        if (!SaveProjectAsRefused(current, folder))
            return folder;
        start = chosen;
    }
}

// Saves first so the copy holds the current state. The frame names come from the open frame editor
// only. The new folder's last part names the copy (for example, /q/New gives "New"), and the copy
// then opens in place of the original.
void TMainForm::SaveProjectAs()
{
    if (!FDm.ProjectIsOpen())
        return;
    const QString folder = chooseProjectAsFolder();
    if (folder.isEmpty())
        return;
    SaveProject();
    QStringList frames;
    if (TFlexPanel* doc = ActiveFlex())
        for (int i = 0; i < doc->Schemes()->Count(); ++i)
            frames << doc->Schemes()->Control(i)->Name();
    try {
        const QString project = CopyProjectAs(*FDm.Project(), frames, folder, QFileInfo(folder).fileName());
        OpenProject(project);
    } catch (const Exception& e) {
        Dialogs().error(e.Message());
    }
}

// Offers to save, backs up and closes. If a child is kept open, the project stays, and updateMenus
// still runs.
void TMainForm::CloseAll()
{
    AskToSaveProject();
    BackupProjects();
    closeProject();
    updateMenus();
}

// FNoBackup is set before planning, so each opened project is backed up at most once, however many
// closes follow. OpenProject and NewProject clear it again.
void TMainForm::BackupProjects()
{
    if (FNoBackup || !FDm.ProjectIsOpen())
        return;
    FNoBackup = true;
    // PlanBackup returns nothing when no backup is due, and nothing is started then.
    const std::optional<TBackupJob> job = PlanBackup(*FDm.Project(), FDm.RootDir(), QDateTime::currentDateTime());
    if (!job)
        return;
    const QString archiver = QDir(FDm.BinDir()).filePath(QStringLiteral("7z"));
    // The archiver in the installation's bin folder runs detached in the job's output folder. The
    // window does not wait for it, and only a failed start is reported, in pane 2.
    if (!PrepareBackup(*job) || !startDetached(archiver, ArchiverArguments(*job), job->OutputDir))
        ShowStatus(2, QStringLiteral("The backup could not be started."));
}

// ---------------------------------------------------------------- frames

std::unique_ptr<TFlexPanel> TMainForm::loadFrameDocument() const
{
    // Returns null when the project names no frame document or the file is missing. A load failure
    // propagates to the caller, and the caller owns the result.
    const QString path = FDm.Project() ? FrameDocumentPath(*FDm.Project()) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    auto doc = std::make_unique<TFlexPanel>();
    doc->LoadFromFile(path);
    return doc;
}

// The frame editor's document, whichever child is in front.
TFlexPanel* TMainForm::ActiveFlex() const
{
    TFlexChildForm* editor = FChildren->FrameEditor();
    return editor ? editor->Document() : nullptr;
}

// Opens the project's frame document when no frame editor exists yet. Returns null when there is
// none to open.
TFlexChildForm* TMainForm::frameEditor()
{
    if (TFlexChildForm* editor = FChildren->FrameEditor())
        return editor;
    const QString frames = FDm.Project() ? FrameDocumentPath(*FDm.Project()) : QString();
    return frames.isEmpty() || !QFileInfo::exists(frames) ? nullptr : FChildren->OpenHMI(frames);
}

// Pane 2 shows the active frame's name. If there is no frame editor, the pane keeps its last text.
void TMainForm::childrenChanged()
{
    followFrameEditor();
    if (TFlexChildForm* editor = FChildren->FrameEditor())
        if (TFlexCustomScheme* frame = editor->ActiveFrame())
            ShowStatus(2, frame->Name());
    updateMenus();
    inspectFrameEditor();
}

void TMainForm::saveActiveChild(bool AAskName, bool AClose)
{
    TBaseChildForm* child = FChildren->Active();
    // The window closes only when the save succeeded and closing was asked for.
    if (child && FChildren->SaveFormChanges(child, AAskName) && AClose)
        FMdi->closeActiveSubWindow();
}

// After the dialog is accepted, the canvas repaints and pane 0 shows the model, which may have
// changed.
void TMainForm::ProjectConfiguration()
{
    if (!FDm.ProjectIsOpen())
        return;
    TFmProjectConfig dialog(this, FDm);
    dialog.setActiveDocument(ActiveFlex());
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    if (TFlexChildForm* editor = FChildren->FrameEditor())
        editor->Canvas()->update();
    ShowStatus(0, FDm.PadType());
    // A new pictures folder needs a fresh load: the project is saved, closed and reopened. If the
    // user keeps a child open, the reopen is skipped.
    if (dialog.PicturesFolderChanged()) {
        const QString project = FDm.ProjectName();
        SaveProject();
        if (closeProject())
            OpenProject(project);
    }
}

void TMainForm::NewFrame()
{
    // Opens the frame editor when needed. A project without a frame document gets no new frame.
    TFlexChildForm* editor = frameEditor();
    if (!editor)
        return;
    TFlexPanel* doc = editor->Document();
    TProgrammingTypeForm choice(this, FDm);
    if (execDialog(choice) != QDialog::Accepted)
        return;
    // The dialog's integer is cast to the project's programming style for the new frame.
    const int style = choice.ProgrammingType();
    AddNewFrame(*doc, TProgramStyle(style));
    editor->RefreshTabs();
    editor->UpdateCaption();
    FDm.isSaved = false;
    updateMenus();
}

void TMainForm::DeleteFrame()
{
    TFlexChildForm* editor = frameEditor();
    TFlexPanel* doc = editor ? editor->Document() : nullptr;
    auto* frame = doc ? dynamic_cast<TFlexScheme*>(doc->ActiveScheme()) : nullptr;
    // The last frame is never deleted. For example, with one frame this returns without asking;
    // with two it asks and deletes the active one.
    if (!frame || doc->Schemes()->Count() < 2)
        return;
    if (Dialogs().question(QStringLiteral("Do you really want to delete frame %1?").arg(frame->Name())) != TDialogAnswer::Yes)
        return;
    try {
        ::DeleteFrame(*doc, frame, FDm.ProjectDir());
    } catch (const Exception& e) {
        Dialogs().error(e.Message());
    }
    // The tabs, caption and unsaved flag are refreshed even when the deletion raised an error.
    editor->RefreshTabs();
    editor->UpdateCaption();
    FDm.isSaved = false;
    updateMenus();
}

void TMainForm::RenameFrame()
{
    TFlexChildForm* editor = frameEditor();
    TFlexPanel* doc = editor ? editor->Document() : nullptr;
    auto* frame = doc ? dynamic_cast<TFlexScheme*>(doc->ActiveScheme()) : nullptr;
    if (!frame)
        return;
    QString name = frame->Name();
    // inputText edits the name in place and returns false on cancel.
    if (!Dialogs().inputText(QStringLiteral("Enter Frame Name:"), QStringLiteral("Enter Frame Name:"), name))
        return;
    try {
        // Changes are marked only when the rename reports that something changed.
        if (::RenameFrame(frame, name, FDm.ProjectDir())) {
            doc->setModified(true);
            FDm.isSaved = false;
            editor->RefreshTabs();
            editor->UpdateCaption();
        }
    } catch (const Exception& e) {
        Dialogs().error(e.Message());
    }
}

void TMainForm::NextFrame()
{
    // A null next frame leaves the active one as it is.
    if (TFlexChildForm* editor = frameEditor())
        if (TFlexScheme* next = ::NextFrame(*editor->Document()))
            editor->setActiveFrame(next);
}

// ---------------------------------------------------------------- ladder programs

// "&Ladder Designer": the workspace's current program when it is a ladder
// program, else the project's first ladder program.
void TMainForm::openLadderDesigner()
{
    // The loop stops at the first ladder program. For example, with focus on a C program and
    // programs [C, ladder A, ladder B], A is chosen. A ladder program is one whose LadderName ends
    // in .ldx, ignoring case.
    if (!FDm.ProjectIsOpen())
        return;
    TProject* project = FDm.Project();
    auto isLadder = [](const TProgramItem* AProgram) {
        return AProgram && AProgram->LadderName.endsWith(QLatin1String(".ldx"), Qt::CaseInsensitive);
    };
    const TProgramItem* chosen = dynamic_cast<TProgramItem*>(project->GetFocusData());
    for (int i = 0; !isLadder(chosen) && i < project->ProgramItems()->Count(); ++i)
        chosen = project->ProgramItems()->Program(i);
    if (!isLadder(chosen)) {
        Dialogs().information(QStringLiteral("The project has no ladder program. Add one with \"New Program\" on the "
                                             "workspace's Program folder first."));
        return;
    }
    FDm.Dialogs().openLadderDesigner(FDm.ProjectDir() + Platform::StoredFileName(chosen->LadderName));
}

// ---------------------------------------------------------------- Run menu

bool TMainForm::BuildProject(int AFlags, TBuildState* AState, const QString& AImageFile)
{
    // Returns false without building while a build runs or no project is open. With no frame
    // editor, the document is loaded from its file and freed on return; a load error is shown and
    // the build is skipped.
    if (FBuilding || !FDm.ProjectIsOpen())
        return false;
    // Without an open frame editor the build reads the frame document from its file.
    std::unique_ptr<TFlexPanel> loaded;
    TFlexPanel* doc = ActiveFlex();
    if (!doc) {
        try {
            loaded = loadFrameDocument();
        } catch (const Exception& e) {
            Dialogs().error(e.Message());
        }
        doc = loaded.get();
    }
    if (!doc)
        return false;
    // FBuilding and the menu refresh come before the build, so the build entries and closeEvent
    // refuse while it runs.
    FBuilding = true;
    updateMenus();
    TBuildState ownState;
    // A caller that passes its own state reads the results afterwards, as Simulate does with
    // TargetName; otherwise a local state serves.
    TBuildState& state = AState ? *AState : ownState;
    TBuildContext context = MakeBuildContext(FDm, state);
    context.Progress = FProgress;
    context.Console = FResults;
    context.Results = FResults;
    context.DownloadProgress = FDownloadProgress;
    context.AutoUSBNoticeShown = &FAutoUSBNoticeShown;
    // Result lines that name files are resolved against the project folder.
    FResults->setProjectFolder(FDm.ProjectDir());
    try {
        BuildAndDownload(context, doc, AFlags, AImageFile);
    } catch (const Exception& e) {
        Dialogs().error(e.Message());
    }
    // The progress bar is hidden and the flag cleared even after an error, so a failed build
    // leaves the entries usable.
    FProgress->hideProgress();
    FBuilding = false;
    updateMenus();
    return state.BuildSuccess;
}

// The image file of the user's choice, of the kind the model takes (the
// wrapped .bix or the plain .bin), downloaded when it exists.
void TMainForm::DownloadUserFile()
{
    if (FBuilding || !FDm.ProjectIsOpen())
        return;
    // The driver ini's [System] BIX of 1 or more selects .bix files; otherwise .bin is offered.
    const bool wrapped = FDm.PadDriver()->DriverIni()->ReadInteger(QStringLiteral("System"), QStringLiteral("BIX"), 0) >= 1;
    // The title is the entry's caption without its accelerator mark. For example, "&Download File"
    // becomes "Download File".
    const QString file = askOpenFile(FActions->action(QStringLiteral("DownloadFile"))->text().remove(QLatin1Char('&')),
                                     FDm.ProjectDir(), wrapped ? QStringLiteral("*.bix") : QStringLiteral("*.bin"));
    // Only the download runs; the chosen image replaces the built one.
    if (!file.isEmpty() && QFileInfo::exists(file))
        BuildProject(bmDownload, nullptr, file);
}

// A model without Ethernet: the serial port, or the word that USB needs no
// settings. Otherwise the panel's network settings, saved with the project.
void TMainForm::SetupDevice()
{
    // Without Ethernet, only serial has settings to change; USB gets a note, and other interfaces
    // get nothing.
    if (!FDm.ProjectIsOpen())
        return;
    TProject& project = *FDm.Project();
    const TPadDriver& pad = *FDm.PadDriver();
    const TDownloadInterface current = project.CurrentDownloadInterface();
    if (!pad.HasEthernet()) {
        if (current == diSerial) {
            TSetupSerialDeviceForm form(*FDm.UserConfigIni(), {}, this);
            if (execDialog(form) == QDialog::Accepted)
                ShowStatus(1, pad.Text());
        } else if (current == diUSB) {
            Dialogs().information(LangStr(QStringLiteral("Main.MsgUSBNeedNoConfig"), QStringLiteral("\r")));
        }
        return;
    }
    // The USB choice appears in the form only when the model offers more than one download
    // interface.
    TSetupEthernetDeviceForm form(ReadEthernetSettings(project, *FDm.UserConfigIni()), current,
                                  pad.TotalDownloadInterfaces() > 1, Dialogs(), this);
    if (execDialog(form) != QDialog::Accepted)
        return;
    // Choosing USB selects it; otherwise the model's default interface is used. The last argument
    // of WriteEthernetSettings is true only when that interface is Ethernet.
    const TDownloadInterface chosen = form.USBSelected() ? diUSB : pad.DefaultDownloadInterface();
    WriteEthernetSettings(form.Settings(), project, *FDm.UserConfigIni(), chosen == diEthernet);
    SaveProject();
    ShowStatus(1, pad.Text());
}

// The program of a running simulator is rebuilt: its window goes first.
void TMainForm::closeSimulator()
{
    // Does nothing when no simulator window is open.
    if (FSimulator)
        FSimulator->close();
}

// The old simulator is closed before the build. A failed build launches nothing. Problems found
// while preparing the program go to the results panel, and the simulator is launched anyway.
void TMainForm::Simulate()
{
    if (FBuilding || !FDm.ProjectIsOpen())
        return;
    closeSimulator();
    TBuildState state;
    if (!BuildProject(bmRender | bmSimulate, &state))
        return;
    const TSimulatorProgram program = MakeSimulatorProgram(FDm, state.TargetName);
    for (const QString& problem : program.Problems)
        FResults->addLine(problem);
    FSimulator = OpenSimulator(program, FDm.Project()->ProjectFileName(), state.TargetName);
}

void TMainForm::openConsole()
{
    // The TERMINAL environment variable chooses the terminal; without it, x-terminal-emulator is
    // used.
    QString terminal = qEnvironmentVariable("TERMINAL");
    if (terminal.isEmpty())
        terminal = QStringLiteral("x-terminal-emulator");
    const QString path = BuildToolPath(FDm);
    // The console opens in the project folder, or in the home folder when no project is open.
    const QString folder = FDm.ProjectDir().isEmpty() ? QDir::homePath() : FDm.ProjectDir();
    // The terminal and the shell in it find the installation's tools first.
    const QByteArray previous = qgetenv("PATH");
    // The detached process inherits the environment at the moment it starts, so PATH is changed
    // only around the start and then restored for this process.
    qputenv("PATH", path.toLocal8Bit());
    const bool started = startDetached(terminal, {}, folder);
    qputenv("PATH", previous);
    if (!started)
        Dialogs().error(QStringLiteral("The terminal \"%1\" could not be started.").arg(terminal));
}

void TMainForm::toggleAutoUsbMode(bool AOn)
{
    // The mode is stored first. Only switching it on explains it, in three translated parts.
    FDm.setAutoUSBMode(AOn);
    if (AOn)
        Dialogs().information(LangStr(QStringLiteral("Main.MsgAutoUSBMode1")) + QStringLiteral("\r\n\r\n") +
                              LangStr(QStringLiteral("Main.MsgAutoUSBMode2")) + QStringLiteral("\r\n") +
                              LangStr(QStringLiteral("Main.MsgAutoUSBMode3")));
}

void TMainForm::openFolder(const QString& AFolder)
{
    // An empty folder opens nothing.
    if (!AFolder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(AFolder));
}

// ---------------------------------------------------------------- windows

void TMainForm::tileWindows(Qt::Orientation AOrientation)
{
    // Splits the viewport evenly. For example, three windows in a viewport 900 pixels high get y =
    // 0, 300 and 600, each 300 high. showNormal comes first so minimized and maximized windows
    // take the new geometry.
    FMdi->setViewMode(QMdiArea::SubWindowView);
    const QList<QMdiSubWindow*> windows = FMdi->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect area = FMdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (AOrientation == Qt::Horizontal)
            windows[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            windows[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

void TMainForm::minimizeWindows()
{
    // Leaves tabbed view first, since minimizing means nothing there.
    FMdi->setViewMode(QMdiArea::SubWindowView);
    for (QMdiSubWindow* w : FMdi->subWindowList())
        w->showMinimized();
}

// Minimized windows in a row along the bottom edge.
void TMainForm::arrangeIcons()
{
    // Only minimized windows move, side by side from the left. For example, three of width 160
    // land at x = 0, 160 and 320 along the bottom of the viewport.
    FMdi->setViewMode(QMdiArea::SubWindowView);
    int x = 0;
    for (QMdiSubWindow* w : FMdi->subWindowList())
        if (w->isMinimized()) {
            w->move(x, FMdi->viewport()->height() - w->height());
            x += w->width();
        }
}

// ---------------------------------------------------------------- start and end

void TMainForm::Start(const QStringList& AArguments)
{
    // Each font is loaded from the installation's Fonts folder, and a font that fails to load is
    // skipped without a message.
    for (const char* font : PrivateFonts)
        QFontDatabase::addApplicationFont(QDir(FDm.BinDir()).filePath(QStringLiteral("Fonts/") + QLatin1String(font)));
    // A project named on the command line that cannot be found is said so.
    if (!AArguments.isEmpty()) {
        // A project given on the command line opens at once, and the welcome form is skipped.
        OpenProject(AArguments.first());
        return;
    }
    // [RUN] RunOnce in the system ini is reset to 0 when it is set.
    if (FDm.SystemIni()->ReadInteger(QStringLiteral("RUN"), QStringLiteral("RunOnce"), 0) != 0)
        FDm.SystemIni()->WriteInteger(QStringLiteral("RUN"), QStringLiteral("RunOnce"), 0);
    if (FDm.UserConfigIni()->ReadBool(SystemSection, QStringLiteral("ShowWelcome"), true))
        showWelcome();
}

void TMainForm::restoreLayout()
{
    // Geometry and dock state are stored as base64 text in the user config ini. Missing or
    // unreadable data gives empty arrays.
    const QByteArray geometry =
        QByteArray::fromBase64(FDm.UserConfigIni()->ReadString(LayoutSection, QStringLiteral("Geometry"), QString()).toLatin1());
    const QByteArray state =
        QByteArray::fromBase64(FDm.UserConfigIni()->ReadString(LayoutSection, QStringLiteral("State"), QString()).toLatin1());
    // With no usable geometry, the window opens maximized with a small results dock and a narrow
    // workspace.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(1200, 800);
        setWindowState(Qt::WindowMaximized);
        // The frames get most of the room at first.
        resizeDocks({findChild<QDockWidget*>(QStringLiteral("resultsDock"))}, {160}, Qt::Vertical);
        resizeDocks({findChild<QDockWidget*>(QStringLiteral("workspaceDock"))}, {260}, Qt::Horizontal);
    }
    // True when no dock state was restored; the first project to open then gets default inspector
    // and library sizes.
    FDefaultToolWindowSizes = state.isEmpty() || !restoreState(state);
}

void TMainForm::saveLayout()
{
    // Written on every accepted close, and read back by restoreLayout at the next start.
    FDm.UserConfigIni()->WriteString(LayoutSection, QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
    FDm.UserConfigIni()->WriteString(LayoutSection, QStringLiteral("State"), QString::fromLatin1(saveState().toBase64()));
}

void TMainForm::closeEvent(QCloseEvent* AEvent)
{
    // The window never closes during a build.
    if (FBuilding) {
        AEvent->ignore();
        return;
    }
    AskToSaveProject();
    // A changed child asks to save; kept open, the window stays.
    if (!FChildren->CloseAll()) {
        AEvent->ignore();
        return;
    }
    // The backup, layout and recent list are handled only once the close is sure. An error saving
    // the recent list is shown, and the window closes anyway.
    BackupProjects();
    saveLayout();
    try {
        FRecent->Save();
    } catch (const Exception& e) {
        Dialogs().error(e.Message());
    }
    AEvent->accept();
}

// ---------------------------------------------------------------- inspector

void TMainForm::createInspectorDock()
{
    // The inspector asks for the dialogs in use each time, so a later setDialogs also reaches it.
    FInspector = new TfmInspector;
    FInspector->setDialogs([this] { return &Dialogs(); });
    auto* dock = new QDockWidget(QStringLiteral("Inspector"), this);
    dock->setObjectName(QStringLiteral("inspectorDock"));
    dock->setWidget(FInspector);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    // Checked from the start, and linked both ways like the other docks.
    QAction* toggle = FActions->action(QStringLiteral("Inspector"));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, dock, &QDockWidget::setVisible);
    connect(dock, &QDockWidget::visibilityChanged, toggle, [toggle, dock] { toggle->setChecked(dock->isVisible()); });
    // Closing the last editor activates none, and no child reports it.
    connect(FMdi, &QMdiArea::subWindowActivated, this, [this] { inspectFrameEditor(); });
}

void TMainForm::inspectFrameEditor()
{
    // FChildren is null before the constructor makes it and after the destructor resets it, while
    // the document area can still send activations.
    if (FInspector && FChildren)
        FInspector->SetFrameEditor(FChildren->FrameEditor());
}
