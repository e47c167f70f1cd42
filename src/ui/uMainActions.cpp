/*
 * Builds the main window's menu bar and actions from two constant tables: Menus creates the menus
 * in bar order, and Entries appends each entry to its menu in table order. Actions are stored by
 * name for action(). Each entry with a language key, and each menu, keeps its key and its default
 * caption, so LoadLanguage can retranslate them at any time. setComing disables an action and
 * shows the given text as its tooltip and status tip.
 */
#include "ui/uMainActions.h"

#include "project/ULang.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// One menu entry. Key: the language key's part after "Menu." (empty: not
// translated); Name: the entry's own name when it has no key.
struct TEntry {
    // Must match a Name in Menus. An empty value makes an action that appears on no menu.
    const char* Menu;
    const char* Key;
    // "-" marks a separator. It is also the object name of an entry that has no key, such as
    // "SaveFileAs".
    const char* Name;
    const char* Caption;
    const char* Keys;  // ", "-separated key sequences
    bool Checkable;
};

// Within each menu, the order of this table is the order of its entries.
constexpr TEntry Entries[] = {
    {"File", "New", "", "&New ...", "Ctrl+N", false},
    {"File", "Open", "", "&Open ...", "Ctrl+O", false},
    {"File", "Reopen", "", "Reopen ...", "", false},
    {"File", "RemoveMRU", "", "Remove nonexistent files", "", false},
    {"File", "", "-", "", "", false},
    {"File", "Save", "", "&Save", "Ctrl+S", false},
    {"File", "", "SaveFileAs", "Save &As...", "Ctrl+Shift+S", false},
    {"File", "SaveAs", "", "Save Project &As", "", false},
    {"File", "SaveClose", "", "Save && Close", "Ctrl+K", false},
    {"File", "Close", "", "&Close", "Ctrl+L", false},
    {"File", "CloseAll", "", "C&lose All", "", false},
    {"File", "", "-", "", "", false},
    {"File", "ImportImages", "", "&Import Images to library ...", "", false},
    {"File", "", "-", "", "", false},
    {"File", "Exit", "", "E&xit", "Alt+F4", false},
    {"Edit", "Undo", "", "&Undo", "Ctrl+Z", false},
    {"Edit", "Redo", "", "&Redo", "Ctrl+Shift+Z", false},
    {"Edit", "", "-", "", "", false},
    {"Edit", "Cut", "", "Cu&t", "Ctrl+X", false},
    {"Edit", "Copy", "", "&Copy", "Ctrl+C", false},
    {"Edit", "Paste", "", "&Paste", "Ctrl+V", false},
    {"Edit", "Delete", "", "&Delete", "Ctrl+Del, Ctrl+R", false},
    {"Edit", "Duplicate", "", "D&uplicate", "Ctrl+D", false},
    // On the frame editor's context menu only: Ctrl+L is the menu's close window.
    {"", "Clone", "", "C&lone", "", false},
    {"Edit", "", "-", "", "", false},
    {"Edit", "RotateCCW", "", "Rotate CCW", "", false},
    {"Edit", "RotateCW", "", "Rotate CW", "", false},
    {"Edit", "FlipHorizontal", "", "Flip Horizontal", "", false},
    {"Edit", "FlipVertical", "", "Flip Vertical", "", false},
    {"Layout", "AlignLeft", "", "Align Left", "", false},
    {"Layout", "AlignHorizontalCenter", "", "Align Horizontal Center", "", false},
    {"Layout", "AlignRight", "", "Align Right", "", false},
    {"Layout", "AlignTop", "", "Align Top", "", false},
    {"Layout", "AlignVerticalCenter", "", "Align Vertical Center", "", false},
    {"Layout", "AlignBottom", "", "Align Bottom", "", false},
    {"Layout", "AlignCenter", "", "Align Center", "", false},
    {"Arrange", "BackOne", "", "Back One", "Ctrl+PgDown", false},
    {"Arrange", "ForwardOne", "", "Forward One", "Ctrl+PgUp", false},
    {"Arrange", "ToBack", "", "To Back", "Shift+PgDown", false},
    {"Arrange", "ToFront", "", "To Front", "Shift+PgUp", false},
    {"Arrange", "", "-", "", "", false},
    {"Arrange", "Group", "", "&Group", "Ctrl+G", false},
    {"Arrange", "Ungroup", "", "U&ngroup", "Ctrl+U", false},
    {"View", "Inspector", "", "Inspector", "F11", false},
    {"View", "Library", "", "Library", "F12", false},
    {"View", "Results", "", "R&esults", "", true},
    {"View", "SnapLines", "", "Snap Lines", "", true},
    {"View", "", "-", "", "", false},
    {"View", "NextFrame", "", "Next Frame", "F6", false},
    {"View", "", "-", "", "", false},
    {"View", "LanguageOptions", "", "Language Options", "", false},
    {"HMI", "NewFrame", "", "New Frame", "Ctrl+M", false},
    {"HMI", "DeleteFrame", "", "Delete Frame", "", false},
    {"HMI", "RenameFrame", "", "Rename Frame", "", false},
    {"HMI", "", "-", "", "", false},
    {"HMI", "NewVirtualTag", "", "New Virtual Tag", "F2", false},
    {"HMI", "RegisterDevices", "", "&Register Devices (I/O)", "F3", false},
    {"HMI", "LadderDesigner", "", "&Ladder Designer", "F4", false},
    {"HMI", "BindTags", "", "&Bind Tags", "", false},
    {"HMI", "", "-", "", "", false},
    {"HMI", "ShowDiscontinuedModels", "", "Show Discontinued Models", "", true},
    {"Project", "ProjectConfiguration", "", "Project Configuration", "", false},
    {"Project", "", "-", "", "", false},
    {"Project", "OpenProjectFolder", "", "Open Project Folder", "", false},
    {"Project", "OpenBackupFolder", "", "Open Backup Folder", "", false},
    {"Project", "ParametersSetting", "", "Parameters Setting", "", false},
    {"Project", "", "-", "", "", false},
    {"Project", "AddToProject", "", "Add To Project", "Ctrl+F11", false},
    {"Project", "ViewFiles", "", "View Files", "Ctrl+F12", false},
    {"Curve", "CurveTool", "", "Curve Tool", "", false},
    {"Curve", "ConvertToCurveObjects", "", "Convert to Curve Objects", "", false},
    {"Run", "Run2", "", "&Run (Build && Download)", "F9", false},
    {"Run", "BuildRender", "", "Build (Render && Compile)", "F5", false},
    {"Run", "Render", "", "Rendering Only", "Ctrl+F5", false},
    {"Run", "CompileOnly", "", "Compile Only", "", false},
    {"Run", "DownloadOnly", "", "Download Only", "Ctrl+F9", false},
    {"Run", "Simulate", "", "&Simulate", "Shift+F9", false},
    {"Run", "", "-", "", "", false},
    {"Run", "SetupDevice", "", "Setup Device (Zentaro)", "", false},
    {"Run", "DownloadFile", "", "Download File (User bin)", "", false},
    {"Run", "", "-", "", "", false},
    {"Run", "Console", "", "&Console", "F10", false},
    {"Run", "AutoUSBMode", "", "Auto-Switch USB Mode", "", true},
    {"Window", "Cascade", "", "&Cascade", "", false},
    {"Window", "TileHorizontally", "", "Tile &Horizontally", "", false},
    {"Window", "TileVertically", "", "Tile &Vertically", "", false},
    {"Window", "MinimizeAll", "", "&Minimize All", "", false},
    {"Window", "ArrangeWindow", "", "&Arrange", "", false},
    {"Tools", "UpdateSabrix8", "", "Update Sabrix8", "", false},
    {"Help", "ShowWelcomeAtStartup", "", "Show Welcome at Startup", "", true},
    {"Help", "Welcome", "", "Welcome ...", "", false},
    {"Help", "FirstTimeRunning", "", "First time running ...", "", false},
    {"Help", "", "-", "", "", false},
    {"Help", "About", "", "&About ...", "F1", false},
};

struct TMenuCaption {
    const char* Name;
    const char* Caption;
};

// This order is the order of the menus on the bar.
constexpr TMenuCaption Menus[] = {
    {"File", "&File"}, {"Edit", "&Edit"}, {"Layout", "&Layout"},   {"Arrange", "&Arrange"},
    {"View", "&View"}, {"HMI", "H&MI"},   {"Project", "Project"},  {"Curve", "&Curve"},
    {"Run", "&Run"},   {"Window", "&Window"}, {"Tools", "Tools"}, {"Help", "&Help"},
};

// Splits only on comma followed by a space: "Ctrl+Del, Ctrl+R" gives two sequences, and an empty
// string gives none.
QList<QKeySequence> keysOf(const char* AKeys)
{
    QList<QKeySequence> keys;
    for (const QString& k : QString::fromLatin1(AKeys).split(QStringLiteral(", "), Qt::SkipEmptyParts))
        keys << QKeySequence(k);
    return keys;
}

} // namespace

TMainActions::TMainActions(QMainWindow* AWindow)
{
    // The menus are created first so that each entry below can find its menu.
    for (const TMenuCaption& m : Menus)
        addMenu(AWindow, m.Name, m.Caption);
    for (const TEntry& e : Entries) {
        QMenu* menu = FMenus.value(QLatin1String(e.Menu));
        if (QLatin1String(e.Name) == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        // The action's name is its key, or its Name when the key is empty, so the object name
        // becomes, for example, "actionSave" or "actionSaveFileAs".
        const QString name = QLatin1String(*e.Key ? e.Key : e.Name);
        // An entry without a menu is owned by the window instead. It is reachable through action()
        // but shows on no menu.
        QAction* action = menu ? menu->addAction(QLatin1String(e.Caption)) : new QAction(QLatin1String(e.Caption), AWindow);
        action->setObjectName(QStringLiteral("action") + name);
        action->setShortcuts(keysOf(e.Keys));
        action->setCheckable(e.Checkable);
        // The window's keys work while a child window or a dock has the focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
        FActions.insert(name, action);
        // The English caption is kept as the fallback for a language that lacks the key.
        FDefaults.insert(action, action->text());
        // Entries without a key are never retranslated and keep their caption.
        if (*e.Key)
            FKeys.insert(action, QStringLiteral("Menu.") + QLatin1String(e.Key));
    }
}

// The menu's own action gets the key "Menu." plus the name, for example "Menu.File", with a
// default of "&File".
void TMainActions::addMenu(QMainWindow* AWindow, const char* AName, const char* ACaption)
{
    QMenu* menu = AWindow->menuBar()->addMenu(QLatin1String(ACaption));
    menu->setObjectName(QStringLiteral("menu") + QLatin1String(AName));
    FMenus.insert(QLatin1String(AName), menu);
    FMenuNames << QLatin1String(AName);
    FKeys.insert(menu->menuAction(), QStringLiteral("Menu.") + QLatin1String(AName));
    FDefaults.insert(menu->menuAction(), QLatin1String(ACaption));
}

QAction* TMainActions::action(const QString& AName) const
{
    QAction* a = FActions.value(AName);
    // An unknown name stops debug builds with the name in the message; release builds return null.
    Q_ASSERT_X(a, "TMainActions::action", qPrintable(AName));
    return a;
}

// Returns null for a name not in Menus.
QMenu* TMainActions::menu(const QString& AName) const { return FMenus.value(AName); }

QStringList TMainActions::menuNames() const { return FMenuNames; }

// Every menu and every keyed action gets its translated text, or its default caption when the
// language lacks the key.
void TMainActions::LoadLanguage()
{
    for (auto it = FKeys.cbegin(); it != FKeys.cend(); ++it) {
        it.key()->setText(LangStrOr(it.value(), FDefaults.value(it.key())));
    }
}

void TMainActions::setComing(const QString& AName, const QString& AWhat)
{
    QAction* a = action(AName);
    a->setEnabled(false);
    a->setToolTip(AWhat);
    a->setStatusTip(AWhat);
    // The dynamic "coming" property lets other code recognise these actions through
    // property("coming").
    a->setProperty("coming", true);
    // A menu shows action tooltips only when this flag is set. Actions that belong to no menu skip
    // this step.
    if (QMenu* owner = qobject_cast<QMenu*>(a->parent()))
        owner->setToolTipsVisible(true);
}
