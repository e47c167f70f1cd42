/*
 * Hosts the ladder program editor: a TLadderView lays out and draws the ladder, and the paint box
 * shows its picture and forwards keys and the mouse. Actions built from tables drive insertions,
 * rung commands, files, undo and search. Every edit follows one order: beginEdit notes the rung
 * under the cursor, the change runs on the ladder, then edited recalculates the view, invalidates
 * the cached rung texts, records an undo state of the whole program text and repaints. Undo and
 * redo rebuild the ladder from that stored text, and IsSaved compares the current state's text
 * with FSavedText.
 */
#include "ui/uLadderDesignerForm.h"

#include "ladder/uLadderBuilder.h"
#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uIniObject.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "project/uXML.h"
#include "ui/uCommentInput.h"
#include "ui/uDialogParts.h"
#include "ui/uFunctionBlockForm.h"
#include "ui/uLabelForm.h"
#include "ui/uSelectVarForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Section of the user settings that holds the last find request; FindTag reads it before the
// dialog and writes it after.
const QString SettingsSection = QStringLiteral("LadderDesigner");
// Used by both the open and the save file prompts; the first entry limits the list to .ldx files.
const QString LadderFilter = QStringLiteral("Ladder XML files (*.ldx);;All files (*)");

// What the focused node is, for the conditions of the insertions.
enum TFocusKind : int {
    // Each kind is its own bit so that an insertion's allowed kinds are an OR of them; a missing
    // focus node counts as fkNone, not as zero.
    fkNone = 1,
    fkComment = 2,
    fkHead = 4,
    fkOutput = 8,
    fkContact = 16,
    fkBlock = 32,
    fkTail = 64,
};

// Tests the classes in this order and returns the bit of the first one the node belongs to.
int focusKind(const TLadderNode* ANode)
{
    if (!ANode)
        return fkNone;
    if (dynamic_cast<const TLadderComment*>(ANode))
        return fkComment;
    if (dynamic_cast<const TLadderRungHead*>(ANode))
        return fkHead;
    if (dynamic_cast<const TLadderOut*>(ANode))
        return fkOutput;
    if (dynamic_cast<const TLadderContact*>(ANode))
        return fkContact;
    if (dynamic_cast<const TLadderFunctionBlock*>(ANode))
        return fkBlock;
    if (dynamic_cast<const TLadderRungTail*>(ANode))
        return fkTail;
    // Any other node class gives 0, which no allowed mask contains, so every insertion is refused
    // on it.
    return 0;
}

// The stored text of a comment: every line followed by four blanks.
QString commentText(const QStringList& ALines)
{
    // Example: lines "a" and "b" give "a    b    "; an empty list gives an empty string.
    QString text;
    for (const QString& line : ALines)
        text += line + QStringLiteral("    ");
    return text;
}

QString designerText(const char* AKey, const QString& ADefault)
{
    // Passes LangStrOr the key with the "LadderDesigner." prefix together with ADefault.
    return LangStrOr(QStringLiteral("LadderDesigner.") + QLatin1String(AKey), ADefault);
}

// The find dialog: the text and the two options that the search knows.
struct TFindRequest {
    // Kept as typed; FindTag upper-cases it for the search only when MatchCase is off.
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
};

// Runs the dialog through AExec so the caller decides how it is shown. ARequest preloads the
// fields and is overwritten only on acceptance, so Cancel keeps the previous request and returns
// false.
bool askFindTag(const std::function<int(QDialog&)>& AExec, QWidget* AParent, TFindRequest& ARequest)
{
    QDialog dialog(AParent);
    dialog.setObjectName(QStringLiteral("findTag"));
    dialog.setWindowTitle(QStringLiteral("Find Tag"));
    auto* text = Named(new QLineEdit(ARequest.Text), QStringLiteral("edFindText"), QStringLiteral("Find what"));
    auto* matchCase = Named(new QCheckBox(QStringLiteral("Match &case")), QStringLiteral("cbMatchCase"),
                            QStringLiteral("Match case"));
    auto* wholeWord = Named(new QCheckBox(QStringLiteral("Match &whole word only")), QStringLiteral("cbWholeWord"),
                            QStringLiteral("Whole word"));
    matchCase->setChecked(ARequest.MatchCase);
    wholeWord->setChecked(ARequest.WholeWord);
    QDialogButtonBox* buttons = CreateLangOkCancel(dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Find"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(BuddyLabel(QStringLiteral("Fi&nd what:"), text));
    layout->addWidget(text);
    layout->addWidget(matchCase);
    layout->addWidget(wholeWord);
    layout->addWidget(buttons);
    // The previous text is preselected so typing replaces it.
    text->selectAll();
    if (AExec(dialog) != QDialog::Accepted)
        return false;
    ARequest = {text->text(), matchCase->isChecked(), wholeWord->isChecked()};
    return true;
}

} // namespace

// ---- the drawing area --------------------------------------------------------------

// Shows the view's picture (made again only when the view asks for a
// repaint; an exposed part is copied from it) and turns keys and the mouse
// into the designer's commands.
class TLadderPaintBox : public QWidget {
public:
    // FForm must outlive the paint box, since every event handler works through it.
    explicit TLadderPaintBox(TLadderDesignerForm* AForm) : FForm(AForm)
    {
        setObjectName(QStringLiteral("ladderView"));
        setAccessibleName(QStringLiteral("Ladder program"));
        // Taking focus by both tab and click lets keyPressEvent receive the designer's keys.
        setFocusPolicy(Qt::StrongFocus);
        // paintEvent fills every exposed pixel itself, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 120);
    }

    void setPicture(QImage APicture)
    {
        // The whole area is repainted from the new picture.
        FPicture = std::move(APicture);
        update();
    }
    const QImage& Picture() const { return FPicture; }
    // Moves the inverted cursor cell of the picture from one rectangle to another.
    void moveCursor(const QRect& AFrom, const QRect& ATo)
    {
        // NotDestination inverts the pixels under each rectangle and ignores the fill colour, so
        // inverting the old cell again restores it while the new cell becomes inverted; when AFrom
        // equals ATo the two fills cancel out.
        QPainter painter(&FPicture);
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(AFrom, Qt::black);
        painter.fillRect(ATo, Qt::black);
        painter.end();
        // Only the two cells are repainted, not the whole area.
        update(AFrom);
        update(ATo);
    }

protected:
    void paintEvent(QPaintEvent* AEvent) override
    {
        QPainter painter(this);
        const QRect exposed = AEvent->rect();
        // White covers whatever the picture does not reach, for example when the widget is larger
        // than the picture.
        painter.fillRect(exposed, Qt::white);
        if (!FPicture.isNull())
            painter.drawImage(exposed.topLeft(), FPicture, exposed);
    }
    void resizeEvent(QResizeEvent*) override
    {
        // The view takes the widget's new size and the picture is made again for it.
        FForm->FView.setWidth(width());
        FForm->FView.setHeight(height());
        FForm->refresh();
    }
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        if (!FForm->handleKey(AEvent))
            QWidget::keyPressEvent(AEvent);
    }
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        // A click both focuses the drawing area, so keys reach it, and moves the cursor to the
        // clicked cell.
        setFocus();
        FForm->FView.FocusAt(AEvent->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override
    {
        // Dragging with any button held keeps moving the cursor; plain movement does nothing.
        if (AEvent->buttons() != Qt::NoButton)
            FForm->FView.FocusAt(AEvent->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override
    {
        FForm->FView.FocusAt(AEvent->position().toPoint());
        // The cell is focused first so that the double-click acts on the node under the pointer.
        FForm->doubleClick();
    }
    void wheelEvent(QWheelEvent* AEvent) override
    {
        const QPoint delta = AEvent->angleDelta();
        // The vertical delta wins and a horizontal-only wheel uses its x delta. Only the sign
        // counts: one Wheel call per event whatever the size of the delta, with Alt passed as a
        // flag.
        const int steps = delta.y() != 0 ? delta.y() : delta.x();
        if (steps != 0)
            FForm->FView.Wheel(steps > 0, AEvent->modifiers() & Qt::AltModifier);
        // Accepted even with zero steps, so the event does not travel on to the parent.
        AEvent->accept();
    }

private:
    TLadderDesignerForm* FForm;
    QImage FPicture;
};

// ---- the window ----------------------------------------------------------------------

TLadderDesignerForm::TLadderDesignerForm(TDataModule& ADataModule, QWidget* AParent)
    : QDialog(AParent), FDm(ADataModule), FPaintBox(new TLadderPaintBox(this)),
      FCellPanel(new QLabel), FNamePanel(new QLabel), FHorzBar(new QScrollBar(Qt::Horizontal)),
      FVertBar(new QScrollBar(Qt::Vertical))
{
    setObjectName(QStringLiteral("ladderDesigner"));
    setAccessibleName(QStringLiteral("Ladder Designer"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setFileName(QString());
    // The cell width is shared statically (viewRefreshed reads TLadderNode::CellWidth), so it is
    // reset before this window draws anything.
    TLadderView::ResetCellWidth();
    FView.Project = FDm.Project();
    // The desktop clipboard is the default; setClipboard can swap it.
    FView.Clipboard = &FDesktopClipboard;
    // The view calls back after each of its refreshes. The destructor clears this before FView, a
    // member, is destroyed after the form's own body has run.
    FView.RefreshEvent = [this] { viewRefreshed(); };
    // Dialogs and the open and save prompts run through these replaceable functions; by default
    // they are modal Qt dialogs parented to this window.
    execDialog = [](QDialog& ADialog) { return ADialog.exec(); };
    askOpenFile = [this](const QString& t, const QString& s, const QString& f) {
        return QFileDialog::getOpenFileName(this, t, s, f);
    };
    askSaveFile = [this](const QString& t, const QString& s, const QString& f) {
        return QFileDialog::getSaveFileName(this, t, s, f);
    };

    layOut();
    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);
    FPaintBox->setFocus();
    // The starting state is the first history entry and counts as saved.
    FHistory.Reset(state());
    FSavedText = FHistory.Current().Text;
    refresh();
}

TLadderDesignerForm::~TLadderDesignerForm() { FView.RefreshEvent = nullptr; }

// Menus, tool bar, drawing area and status bar from top to bottom.
void TLadderDesignerForm::layOut()
{
    auto* menus = Named(new QMenuBar, QStringLiteral("ladderMenu"), QStringLiteral("Menu"));
    auto* bar = Named(new QToolBar, QStringLiteral("ladderTools"), QStringLiteral("Tools"));
    // The actions must exist before the menus and the tool bar look them up by name, because
    // Action returns null for an unknown name.
    createActions();
    createMenus(menus);
    createToolBar(bar);
    // The scroll bars follow the view; they are kept hidden.
    FHorzBar->hide();
    FVertBar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu bar goes in through setMenuBar, so it sits above the other widgets and outside the
    // stretch.
    layout->setMenuBar(menus);
    layout->addWidget(bar);
    // Stretch 1: the drawing area takes all spare height.
    layout->addWidget(FPaintBox, 1);
    layout->addWidget(FHorzBar);
    layout->addWidget(FVertBar);
    layout->addWidget(createStatusBar());
}

// The cursor cell ("%d:%d", 100 pixels, centred) and the cell's variable.
QStatusBar* TLadderDesignerForm::createStatusBar()
{
    auto* status = Named(new QStatusBar, QStringLiteral("ladderStatus"), QStringLiteral("Status"));
    // An accessible name would hide the shown text from screen readers: the
    // panels read as their text, and the description says what it is.
    FCellPanel->setObjectName(QStringLiteral("statusCell"));
    FCellPanel->setAccessibleDescription(QStringLiteral("Cursor cell"));
    FNamePanel->setObjectName(QStringLiteral("statusName"));
    FNamePanel->setAccessibleDescription(QStringLiteral("Cell variable"));
    // A fixed width keeps the name panel from shifting as the coordinates change length.
    FCellPanel->setFixedWidth(100);
    FCellPanel->setAlignment(Qt::AlignCenter);
    status->addWidget(FCellPanel);
    status->addWidget(FNamePanel, 1);
    status->setSizeGripEnabled(false);
    return status;
}

IUserDialogs& TLadderDesignerForm::dialogs() const { return FDm.Dialogs(); }

void TLadderDesignerForm::setClipboard(IClipboard* AClipboard)
{
    // Null returns to the desktop clipboard, so the view always has one.
    FView.Clipboard = AClipboard ? AClipboard : &FDesktopClipboard;
}

QAction* TLadderDesignerForm::addCommand(const QString& AName, const QString& AText, const QList<QKeySequence>& AKeys,
                                         const std::function<void()>& ARun)
{
    // Creates a named action and keeps it in FActions, where Action and handleKey find it.
    // beginEdit runs before ARun, so the rung under the cursor is noted for every command, whether
    // it comes from a menu, the tool bar or a key.
    auto* action = new QAction(AText, this);
    action->setObjectName(AName);
    action->setShortcuts(AKeys);
    // The drawing area takes the keys itself (handleKey), so that they work
    // whether or not the window is the active one.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [this, ARun] {
        beginEdit();
        ARun();
    });
    FActions.push_back(action);
    return action;
}

QAction* TLadderDesignerForm::Action(const QString& AName) const
{
    // Linear search by object name; null when no action has that name.
    for (QAction* action : FActions)
        if (action->objectName() == AName)
            return action;
    return nullptr;
}

void TLadderDesignerForm::createActions()
{
    // Insertions are created first, so they come first in FActions and win in handleKey when a key
    // is bound twice.
    createInsertions();
    createCommands();
}

// The ten tool-bar buttons and their keys.
void TLadderDesignerForm::createInsertions()
{
    // Allowed-focus masks. For example, a contact may be added to the left of an output but not to
    // its right, because contactRight lacks fkOutput.
    const int contactLeft = fkComment | fkHead | fkOutput | fkContact | fkBlock | fkNone;
    const int contactRight = fkComment | fkHead | fkContact | fkBlock | fkNone;
    // Parallel insertions are refused on comments, outputs and rung tails.
    const int parallel = fkHead | fkContact | fkBlock | fkNone;
    // Blocks may go to the left of an output but not of a comment.
    const int blockLeft = fkHead | fkOutput | fkContact | fkBlock | fkNone;
    // One node-class value serves all three contact entries.
    auto contact = LadderClass<TLadderContact>;
    // The tool bar shows short texts; the menus and the hints say what the buttons do.
    const struct {
        const char* Name;
        const char* Button;
        const char* Hint;
        Qt::Key Key;
        std::function<void()> Run;
    } insertions[] = {
        {"ContactLeft", "-| |- Left", "Insert Contact Input in left.", Qt::Key_F2,
         [=, this] { insert(contact, ctSerial, itBefore, contactLeft); }},
        {"ContactRight", "-| |- Right", "Insert Contact Input in right.", Qt::Key_F3,
         [=, this] { insert(contact, ctSerial, itAfter, contactRight); }},
        {"ContactParallel", "-| |- Parallel", "Insert Contact Input in parallel.", Qt::Key_F4,
         [=, this] { insert(contact, ctParallel, itAfter, parallel); }},
        {"Coil", "-( )- Coil", "Insert a Coil Output", Qt::Key_F5, [this] { insertCoil(); }},
        {"BlockLeft", "[FB] Left", "Insert a Function Block in left", Qt::Key_F6,
         [=, this] { insertFunctionBlock(ctSerial, itBefore, blockLeft); }},
        {"BlockRight", "[FB] Right", "Insert a Function Block in right", Qt::Key_F7,
         [=, this] { insertFunctionBlock(ctSerial, itAfter, parallel); }},
        {"BlockParallel", "[FB] Parallel", "Insert a Function Block in parallel", Qt::Key_F8,
         [=, this] { insertFunctionBlock(ctParallel, itAfter, parallel); }},
        {"Jump", "-[J] Jump", "Insert a Jump in parallel", Qt::Key_F9,
         [this] { insert(LadderClass<TLadderJump>, ctParallel, itAfter, fkOutput); }},
        {"Comment", "Comment", "Comment", Qt::Key_F10, [this] { insertComment(); }},
        {"Toggle", "Space [T]", "Change Contact/Coil type (space key).", Qt::Key_unknown, [this] { toggleType(); }},
    };
    for (const auto& i : insertions) {
        // Qt::Key_unknown marks the entry with no shortcut. Toggle gets none here, since handleKey
        // maps Space to toggleType itself.
        const QList<QKeySequence> keys = i.Key == Qt::Key_unknown ? QList<QKeySequence>{} : QList<QKeySequence>{i.Key};
        // The hint becomes the action's menu text and tool tip; the short text becomes the icon
        // text that the tool bar shows.
        QAction* action = addCommand(QLatin1String(i.Name), QLatin1String(i.Hint), keys, i.Run);
        action->setIconText(QLatin1String(i.Button));
        action->setToolTip(QLatin1String(i.Hint));
    }
}

// The menus' commands and their keys.
void TLadderDesignerForm::createCommands()
{
    const struct {
        const char* Name;
        const char* Text;
        QList<QKeySequence> Keys;
        std::function<void()> Run;
    } commands[] = {
        {"New", "&New", {Qt::CTRL | Qt::Key_N}, [this] { NewProgram(); }},
        {"Open", "&Open", {Qt::CTRL | Qt::Key_O}, [this] { OpenProgram(); }},
        {"Save", "&Save", {Qt::CTRL | Qt::Key_S}, [this] { Save(); }},
        {"SaveAs", "&Save as...", {Qt::CTRL | Qt::Key_A}, [this] { SaveAs(); }},
        {"SaveClose", "Save && Close", {Qt::CTRL | Qt::Key_K}, [this] {
             // close runs even when Save returned false, for example without a file name; done
             // then offers once more to save the changes that remain.
             Save();
             close();
         }},
        {"Exit", "E&xit", {Qt::ALT | Qt::Key_X}, [this] { close(); }},
        {"Undo", "&Undo", {Qt::CTRL | Qt::Key_Z}, [this] { Undo(); }},
        {"Redo", "&Redo", {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}, [this] { Redo(); }},
        {"Duplicate", "&Duplicate", {Qt::CTRL | Qt::Key_D}, [this] { duplicate(); }},
        {"Copy", "&Copy", {Qt::CTRL | Qt::Key_C}, [this] { copy(); }},
        {"Cut", "Cut", {Qt::CTRL | Qt::Key_X}, [this] { cut(); }},
        {"Paste", "&Paste", {Qt::CTRL | Qt::Key_V}, [this] { paste(); }},
        {"FindTag", "Find Tag", {Qt::CTRL | Qt::Key_F}, [this] { FindTag(); }},
        {"FindNext", "Find Next", {Qt::CTRL | Qt::Key_F3}, [this] { FindNext(true); }},
        {"FindPrevious", "Find Previous", {Qt::SHIFT | Qt::Key_F3}, [this] { FindNext(false); }},
        {"InsertBefore", "Insert Before", {Qt::CTRL | Qt::Key_I}, [this] { newRung(false); }},
        {"InsertAfter", "Insert After", {Qt::CTRL | Qt::Key_M}, [this] { newRung(true); }},
        {"MoveRungUp", "Move Rung Up", {Qt::CTRL | Qt::Key_Up}, [this] { moveRung(true); }},
        {"MoveRungDown", "Move Rung Down", {Qt::CTRL | Qt::Key_Down}, [this] { moveRung(false); }},
        {"Build", "&Build", {Qt::CTRL | Qt::Key_B}, [this] { showBuildText(); }},
    };
    // The keys become widget shortcuts, which handleKey matches itself.
    for (const auto& c : commands)
        addCommand(QLatin1String(c.Name), QLatin1String(c.Text), c.Keys, c.Run);
}

void TLadderDesignerForm::createMenus(QMenuBar* AMenus)
{
    // A "-" entry becomes a separator; every other entry must be an action name created above.
    const std::pair<const char*, QStringList> menus[] = {
        {"&File", {"New", "Open", "Save", "SaveAs", "SaveClose", "-", "Exit"}},
        {"&Edit", {"Undo", "Redo", "-", "Duplicate", "Copy", "Cut", "Paste", "-", "FindTag", "FindNext", "FindPrevious"}},
        {"&Rung", {"MoveRungUp", "MoveRungDown", "-", "Build"}},
        {"&Insert", {"ContactLeft", "ContactRight", "ContactParallel", "Coil", "BlockLeft", "BlockRight",
                     "BlockParallel", "Jump", "Comment", "Toggle"}},
    };
    for (const auto& [title, entries] : menus) {
        QMenu* menu = AMenus->addMenu(QLatin1String(title));
        for (const QString& entry : entries) {
            if (entry == QLatin1String("-"))
                menu->addSeparator();
            else
                menu->addAction(Action(entry));
        }
    }
    // Index 2 is the third menu, &Rung, by the order above. The New Rung submenu goes before its
    // first item, Move Rung Up.
    QMenu* rung = AMenus->actions().at(2)->menu();
    QMenu* newRung = new QMenu(QStringLiteral("New Rung"), rung);
    newRung->addAction(Action(QStringLiteral("InsertBefore")));
    newRung->addAction(Action(QStringLiteral("InsertAfter")));
    rung->insertMenu(rung->actions().value(0), newRung);
}

void TLadderDesignerForm::createToolBar(QToolBar* ABar)
{
    for (const char* name : {"ContactLeft", "ContactRight", "ContactParallel", "Coil", "BlockLeft", "BlockRight",
                             "BlockParallel", "Jump", "Comment", "Toggle"}) {
        QAction* action = Action(QLatin1String(name));
        ABar->addAction(action);
        QWidget* button = ABar->widgetForAction(action);
        // Buttons are named after their action, e.g. "btnContactLeft", so they can be found by
        // name.
        button->setObjectName(QStringLiteral("btn") + QLatin1String(name));
        // The keys stay with the drawing area.
        button->setFocusPolicy(Qt::NoFocus);
    }
}

// ---- keys ------------------------------------------------------------------------

bool TLadderDesignerForm::handleKey(QKeyEvent* AEvent)
{
    // The rung under the cursor is noted before any key can change it; an action's trigger notes
    // it again in addCommand.
    beginEdit();
    // The full combination of key and modifiers is compared, so Ctrl+F3 and Shift+F3 reach
    // different actions.
    const QKeySequence key(AEvent->keyCombination());
    for (QAction* action : FActions)
        if (action->shortcuts().contains(key)) {
            action->trigger();
            return true;
        }
    // Arrow and paging keys move the cursor. Ctrl+Up and Ctrl+Down never get here, because the
    // rung-moving actions above match them first.
    if (cursorKey(AEvent->key(), AEvent->modifiers()))
        return true;
    switch (AEvent->key()) {
    case Qt::Key_Space:
        toggleType();
        return true;
    case Qt::Key_Escape:
        // Escape types a blank into the focused node.
        typeKey(QLatin1Char(' '));
        return true;
    case Qt::Key_Delete:
        deleteAtCursor();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:  // the keyboard's double-click: the node's own dialog
        doubleClick();
        return true;
    default:
        break;
    }
    const QString text = AEvent->text();
    // Only a single printable character without Ctrl or Alt is typed into the node; anything else
    // returns false and goes on to QWidget.
    if (text.size() != 1 || !text[0].isPrint() || (AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    typeKey(text[0]);
    return true;
}

bool TLadderDesignerForm::cursorKey(int AKey, Qt::KeyboardModifiers AModifiers)
{
    using TMove = void (TLadderView::*)();
    // Table of view moves; only Home and End call a different move with Ctrl held.
    const struct {
        int Key;
        TMove Plain, WithCtrl;
    } moves[] = {
        {Qt::Key_Right, &TLadderView::KeyRight, &TLadderView::KeyRight},
        {Qt::Key_Left, &TLadderView::KeyLeft, &TLadderView::KeyLeft},
        {Qt::Key_Up, &TLadderView::KeyUp, &TLadderView::KeyUp},
        {Qt::Key_Down, &TLadderView::KeyDown, &TLadderView::KeyDown},
        {Qt::Key_PageUp, &TLadderView::KeyPgup, &TLadderView::KeyPgup},
        {Qt::Key_PageDown, &TLadderView::KeyPgdn, &TLadderView::KeyPgdn},
        {Qt::Key_Home, &TLadderView::KeyHome, &TLadderView::KeyCtrlHome},
        {Qt::Key_End, &TLadderView::KeyEnd, &TLadderView::KeyCtrlEnd},
    };
    for (const auto& move : moves)
        if (move.Key == AKey) {
            (FView.*(AModifiers & Qt::ControlModifier ? move.WithCtrl : move.Plain))();
            return true;
        }
    // An unknown key returns false so that handleKey tries its own cases.
    return false;
}

void TLadderDesignerForm::typeKey(QChar AKey)
{
    TLadderNode* focus = FView.GetFocusNode(true);
    // Only a true result from KeyPress records an undo step.
    if (focus && focus->KeyPress(AKey))
        edited();
}

// ---- edits -----------------------------------------------------------------------

void TLadderDesignerForm::insert(TLadderNodeClass AClass, TConnectType AConnect, TInsertType AInsert, int AAllowed)
{
    // Refused when the focused node's kind is not in AAllowed; for example, a Jump (allowed only
    // on fkOutput) does nothing on a contact.
    if (!(focusKind(FView.GetFocusNode(true)) & AAllowed))
        return;
    // Add's result counts as true only when not null; null adds nothing and records no undo step.
    if (FView.Add(AClass, AConnect, AInsert))
        edited();
}

// On an output in parallel after it, on a contact or block in series after
// it; on the rail at the rung's end at the end of the rung's coil series (so
// that it is compiled like any other coil).
void TLadderDesignerForm::insertCoil()
{
    TLadderNode* focus = FView.GetFocusNode(true);
    switch (focusKind(focus)) {
    case fkOutput:
        insert(LadderClass<TLadderCoil>, ctParallel, itAfter, fkOutput);
        return;
    case fkContact:
    case fkBlock:
        insert(LadderClass<TLadderCoil>, ctSerial, itAfter, fkContact | fkBlock);
        return;
    case fkTail:
        // The coil is appended directly as a child of the rung's coil series instead of going
        // through the view's Add; a rung without a coil series gets nothing.
        if (TLadderRung* rung = focus->GetHeadNode(); rung && rung->CoilSeries()) {
            rung->CoilSeries()->AddChild(std::make_unique<TLadderCoil>());
            edited();
        }
        return;
    // Comments, heads and no focus take no coil.
    default:
        return;
    }
}

// A new block asks at once which block of the catalogue it is; without a
// choice nothing is inserted.
void TLadderDesignerForm::insertFunctionBlock(TConnectType AConnect, TInsertType AInsert, int AAllowed)
{
    if (!(focusKind(FView.GetFocusNode(true)) & AAllowed))
        return;
    // View origin and cursor are kept so that a cancelled catalogue choice can put them back.
    const QPoint origin(FView.ViewLeft(), FView.ViewTop()), focus(FView.FocusCol(), FView.FocusRow());
    TLadderNode* added = FView.Add(LadderClass<TLadderFunctionBlock>, AConnect, AInsert);
    auto* block = dynamic_cast<TLadderFunctionBlock*>(added);
    if (!block) {
        // A new rung holds the block in its contact series.
        TLadderRung* rung = added ? added->GetHeadNode() : nullptr;
        // Items(0) is the first item of the new rung's contact series.
        block = rung && rung->ContactSeries() ? dynamic_cast<TLadderFunctionBlock*>(rung->ContactSeries()->Items(0))
                                              : nullptr;
    }
    if (!block)
        return;
    // After Cancel or an empty function name, the whole program goes back to the last recorded
    // state. That state still lacks the block, because edited has not run yet.
    if (selectFunctionBlock(block))
        edited();
    else
        restore(FHistory.Current(), origin, focus);
}

void TLadderDesignerForm::insertComment()
{
    // Comments go only at a rung head, at a comment or where nothing is focused.
    if (!(focusKind(FView.GetFocusNode(true)) & (fkHead | fkComment | fkNone)))
        return;
    TCommentInput input(QString(), this);
    if (execDialog(input) != QDialog::Accepted)
        return;
    // A new comment's stored text starts with two blanks.
    if (FView.Add(QStringLiteral("  ") + commentText(input.Lines())))
        edited();
}

void TLadderDesignerForm::toggleType()
{
    TLadderNode* focus = FView.GetFocusNode(true);
    if (auto* contact = dynamic_cast<TLadderContact*>(focus)) {
        contact->ToggleType();
        edited();
    } else if (auto* coil = dynamic_cast<TLadderCoil*>(focus)) {
        coil->ToggleType();
        edited();
    } else if (auto* block = dynamic_cast<TLadderFunctionBlock*>(focus)) {
        // On a function block, Space opens the same editing as a double-click at the cursor cell.
        editFunctionBlock(block, FView.Position());
    }
}

void TLadderDesignerForm::deleteAtCursor()
{
    if (Ladder().DeleteAt(FView.Position()))
        edited();
}

void TLadderDesignerForm::moveRung(bool bUp)
{
    // IndexOf gives a negative index when no rung is current. A negative result from MoveRung ends
    // the command with no undo step; otherwise it is the rung's new index.
    const int index = Ladder().IndexOf(FView.GetCurrentRung());
    const int moved = index >= 0 ? Ladder().MoveRung(index, bUp) : -1;
    if (moved < 0)
        return;
    // Positions are recalculated before the moved rung's row is read, so the cursor keeps its
    // column and follows the rung.
    FView.Calc();
    gotoCell(QPoint(FView.Position().x(), Ladder().Items(moved)->Position.y()));
    edited();
}

void TLadderDesignerForm::newRung(bool bAfter)
{
    TLadderNode* entry = FView.GetCurrentRung();
    // The current rung's index, plus one for after; with no current rung, -1 is passed to NewRung.
    const int index = entry ? Ladder().IndexOf(entry) + (bAfter ? 1 : 0) : -1;
    Ladder().NewRung(LadderClass<TLadderContact>, index);
    edited();
}

void TLadderDesignerForm::duplicate()
{
    if (FView.Duplicate())
        edited();
}

// Copying changes nothing, so it records no undo step.
void TLadderDesignerForm::copy() { FView.SaveRungToClipboard(); }

void TLadderDesignerForm::cut()
{
    TLadderNode* entry = FView.GetCurrentRung();
    // The rung is removed only after SaveRungToClipboard succeeded.
    if (!entry || !FView.SaveRungToClipboard())
        return;
    Ladder().Delete(Ladder().IndexOf(entry));
    edited();
}

void TLadderDesignerForm::paste()
{
    // An Exception while loading from the clipboard is shown as an error and records nothing.
    try {
        if (FView.LoadRungFromClipboard())
            edited();
    } catch (const Exception& e) {
        dialogs().error(e.Message());
    }
}

void TLadderDesignerForm::doubleClick()
{
    // Reached from the mouse as well, which does not pass through addCommand or handleKey, so the
    // rung is noted here.
    beginEdit();
    TLadderNode* focus = FView.GetFocusNode(true);
    if (auto* jump = dynamic_cast<TLadderJump*>(focus))
        editJump(jump);
    else if (auto* head = dynamic_cast<TLadderRungHead*>(focus))
        editLabel(head);
    else if (auto* comment = dynamic_cast<TLadderComment*>(focus))
        editComment(comment);
    else if (auto* block = dynamic_cast<TLadderFunctionBlock*>(focus))
        editFunctionBlock(block, FView.Position());
    else if (focus && (dynamic_cast<TLadderContact*>(focus) || dynamic_cast<TLadderCoil*>(focus))) {
        // Contacts and coils edit their variable; an undo step is recorded only when the selection
        // reports a change.
        if (editVariable(focus->LadderVar))
            edited();
    }
}

// A label that another rung carries already (ignoring case) is refused.
void TLadderDesignerForm::editLabel(TLadderRungHead* AHead)
{
    QString label = AHead->RungLabel;
    // inputText edits label in place and returns false on cancel.
    if (!dialogs().inputText(QStringLiteral("Input Label"), QStringLiteral("Label:"), label))
        return;
    label = label.trimmed();
    // An empty label skips the check, so clearing a label is always allowed. LabelIndex gives the
    // index of the rung that holds the label; a negative value means none.
    const int owner = label.isEmpty() ? -1 : Ladder().LabelIndex(label);
    // The rung's own label may be entered again, e.g. with other letter case.
    if (owner >= 0 && owner != AHead->RungIndex()) {
        dialogs().warning(designerText("MsgLabelExist", QStringLiteral("Another rung already has this label.")));
        return;
    }
    AHead->RungLabel = label;
    edited();
}

void TLadderDesignerForm::editJump(TLadderJump* AJump)
{
    TLabelForm form(Ladder().GetLabelList(), AJump->JumpLabel, this);
    if (execDialog(form) != QDialog::Accepted)
        return;
    // An accepted form gives the selected label, or an empty one after Clear; either is stored.
    AJump->JumpLabel = form.Label();
    edited();
}

void TLadderDesignerForm::editComment(TLadderComment* AComment)
{
    TCommentInput input(AComment->CommentString.trimmed(), this);
    if (execDialog(input) != QDialog::Accepted)
        return;
    // Stored again with four blanks after each line; the two leading blanks that insertComment
    // adds are not restored here.
    AComment->CommentString = commentText(input.Lines());
    edited();
}

bool TLadderDesignerForm::editVariable(PLadderVar& AVar)
{
    // SelectLadderVar receives AVar by reference. Callers record an edit only when it returns
    // true.
    return SelectLadderVar(FDm.Project(), AVar, execDialog, this);
}

// First column: the input pin of the row; last column: the output pin of
// the row; between them: the block itself. An empty pin slot does nothing.
void TLadderDesignerForm::editFunctionBlock(TLadderFunctionBlock* ABlock, QPoint ACell)
{
    // The cell is taken relative to the block's top-left. Example: a block at (4,2) with Cols 3
    // and the cursor at (6,3) gives column 2 = Cols-1, so row 1's output pin is edited.
    const int column = ACell.x() - ABlock->Position.x();
    const int row = ACell.y() - ABlock->Position.y();
    if (column == 0 || column == ABlock->Cols - 1) {
        // A null pin means that row has no slot on that side; nothing changes.
        TLadderPin* pin = column == 0 ? ABlock->InputPin(row) : ABlock->OutputPin(row);
        if (pin && editVariable(pin->FPinVar))
            edited();
        return;
    }
    if (selectFunctionBlock(ABlock))
        edited();
}

bool TLadderDesignerForm::selectFunctionBlock(TLadderFunctionBlock* ABlock)
{
    // The catalogue folder is built from FDm.FBDir() on every call.
    const TFunctionBlockFolder folder(FDm.FBDir());
    TFunctionBlockForm form(folder, this);
    // Cancel, or an accepted form with no function name, leaves the block untouched and returns
    // false.
    if (execDialog(form) != QDialog::Accepted || form.Catalogue().FunctionName().isEmpty())
        return false;
    ApplyFunctionBlock(*ABlock, folder, form.Catalogue().Category(), form.Catalogue().FunctionName());
    return true;
}

// ---- undo ------------------------------------------------------------------------

TLadderState TLadderDesignerForm::state()
{
    // The whole program as text through FTextCache, plus the view origin and the cursor cell,
    // makes one undo state.
    return {FTextCache.Text(Ladder()), QPoint(FView.ViewLeft(), FView.ViewTop()),
            QPoint(FView.FocusCol(), FView.FocusRow())};
}

void TLadderDesignerForm::beginEdit() { FEditEntry = FView.GetCurrentRung(); }

// The edit changed the entry that was under the cursor, or the one that is
// there now (a new entry takes the cursor's place); others keep their text.
void TLadderDesignerForm::edited()
{
    // Calc runs first so that the rung under the cursor reflects the change before it is asked for
    // below.
    FView.Calc();
    FTextCache.Changed(FEditEntry);
    FTextCache.Changed(FView.GetCurrentRung());
    // Clearing the noted entry keeps a later edited call without beginEdit from invalidating it
    // again.
    FEditEntry = nullptr;
    FHistory.Record(state());
    refresh();
}

void TLadderDesignerForm::restore(const TLadderState& AState, QPoint AOrigin, QPoint AFocus)
{
    TXML xml;
    // The stored text is parsed as XML. The ladder is cleared first and read only when the parse
    // succeeded, so unreadable text leaves it empty rather than half read.
    const TXMLNode root = xml.loadBytes(AState.Text);
    TLadderReader reader(FDm.Project());
    Ladder().Clear();
    // Emptied because every rung object is replaced.
    FTextCache.Clear();
    if (root.Ok())
        Ladder().ReadData(root, reader);
    FView.Calc();
    // Origin and cursor come from the caller, not from AState: Undo passes those of the state
    // being left.
    FView.setViewLeft(AOrigin.x());
    FView.setViewTop(AOrigin.y());
    FView.setFocusCol(AFocus.x());
    FView.setFocusRow(AFocus.y());
    refresh();
}

// The program as it was before the last edit, with the cursor where that edit was made.
void TLadderDesignerForm::Undo()
{
    if (!FHistory.CanUndo())
        return;
    // Copied before Undo moves the history, because the state being left holds where the edit was
    // made. Example: an edit at cell (5,3) is undone with the earlier text but the cursor still at
    // (5,3).
    const TLadderState undone = FHistory.Current();
    restore(FHistory.Undo(), undone.ViewOrigin, undone.Focus);
}

void TLadderDesignerForm::Redo()
{
    if (!FHistory.CanRedo())
        return;
    // Redo uses the view origin and cursor stored with the redone state itself.
    const TLadderState& redone = FHistory.Redo();
    restore(redone, redone.ViewOrigin, redone.Focus);
}

// Undoing back to the saved state counts as saved again, because only the text is compared.
bool TLadderDesignerForm::IsSaved() const { return FHistory.Current().Text == FSavedText; }

// ---- files -----------------------------------------------------------------------

void TLadderDesignerForm::setFileName(const QString& AFileName)
{
    FLadderName = AFileName;
    const QString title = designerText("LadderDesigner", QStringLiteral("Velmaris Ladder Designer"));
    // The title gets " - " and the file name without its folder, or only the base title when there
    // is no name.
    setWindowTitle(AFileName.isEmpty() ? title : title + QStringLiteral(" - ") + QFileInfo(AFileName).fileName());
}

void TLadderDesignerForm::LoadLadder(const QString& AFileName)
{
    setFileName(AFileName);
    Ladder().Clear();
    FTextCache.Clear();
    // Cleared on every load and set only when reading fails; confirmReplacingUnreadFile checks it
    // before a save.
    FUnreadFile = false;
    // A name that is not an existing regular file starts an empty program under that name, which a
    // later Save writes.
    if (!AFileName.isEmpty() && QFileInfo(AFileName).isFile()) {
        try {
            FView.LoadFromFile(AFileName);
        } catch (const Exception& e) {
            // Anything read before the failure is cleared, so the window shows nothing from the
            // failed file.
            Ladder().Clear();
            FUnreadFile = true;
            dialogs().error(e.Message());
        }
    }
    // The view starts at the top-left, with the cursor in cell (0,0).
    FView.FitCellWidth();
    FView.setFocusCol(0);
    FView.setFocusRow(0);
    FView.setViewLeft(0);
    FView.setViewTop(0);
    FView.Calc();
    // The history restarts, so a load cannot be undone, and the loaded program counts as saved.
    FHistory.Reset(state());
    FSavedText = FHistory.Current().Text;
    refresh();
}

QString TLadderDesignerForm::startFolder() const
{
    // The project folder wins; without one the folder of the current file is used.
    const QString project = FDm.ProjectDir();
    return project.isEmpty() ? QFileInfo(FLadderName).path() : project;
}

// A file that held elements the program cannot keep loses them on saving:
// the user decides.
bool TLadderDesignerForm::confirmSkippedContent()
{
    if (!Ladder().HasSkippedContent())
        return true;
    // At most the first ten skipped items are listed.
    const QString text = QStringLiteral("The ladder file held content that this program cannot keep; saving drops it:\r\n\r\n") +
                         Ladder().SkippedContent.mid(0, 10).join(QStringLiteral("\r\n")) +
                         QStringLiteral("\r\n\r\nSave anyway?");
    if (dialogs().question(text) != TDialogAnswer::Yes)
        return false;
    // Cleared after Yes so that the next save does not ask again.
    Ladder().SkippedContent.clear();
    return true;
}

// A file that could not be read is replaced only when the user says so.
bool TLadderDesignerForm::confirmReplacingUnreadFile(const QString& AFileName)
{
    // Only a save onto the very name that failed to load asks; Save As to another name goes ahead.
    if (!FUnreadFile || AFileName != FLadderName)
        return true;
    const QString text = QStringLiteral("The ladder file \"%1\" could not be read. Saving replaces it with this "
                                        "program.\r\n\r\nReplace it?")
                             .arg(QDir::toNativeSeparators(AFileName));
    if (dialogs().question(text) != TDialogAnswer::Yes)
        return false;
    // After Yes, later saves to that file no longer ask.
    FUnreadFile = false;
    return true;
}

bool TLadderDesignerForm::saveLadderFile(const QString& AFileName)
{
    // A No to either question writes nothing and returns false.
    if (!confirmSkippedContent() || !confirmReplacingUnreadFile(AFileName))
        return false;
    try {
        FView.SaveToFile(AFileName);
    } catch (const Exception& e) {
        dialogs().error(e.Message());
        return false;
    }
    FView.Calc();
    // Recorded after writing so that the saved text is exactly the history's current text.
    FHistory.Record(state());
    FSavedText = FHistory.Current().Text;
    refresh();
    return true;
}

bool TLadderDesignerForm::Save()
{
    // Without a file name Save does nothing and returns false, and it does not fall back to
    // SaveAs.
    if (FLadderName.trimmed().isEmpty() || !saveLadderFile(FLadderName))
        return false;
    TLadderContext context = MakeLadderContext(FDm);
    // Generated files go to the ladder file's folder when the context names no output folder; the
    // trailing slash is added here.
    if (context.OutputDir.isEmpty())
        context.OutputDir = QFileInfo(FLadderName).absolutePath() + QLatin1Char('/');
    try {
        // A generation error is shown, but Save still returns true, since the ladder file itself
        // was written.
        GenerateLadderFile(Ladder(), FLadderName, context);
    } catch (const Exception& e) {
        dialogs().error(e.Message());
    }
    FView.Calc();
    refresh();
    return true;
}

bool TLadderDesignerForm::SaveAs()
{
    const QString chosen = askSaveFile(QStringLiteral("Save as"), startFolder(), LadderFilter);
    if (chosen.isEmpty() || !saveLadderFile(chosen))
        return false;
    // The name changes only after a successful save, so a cancelled or failed Save As keeps the
    // old one.
    setFileName(chosen);
    return true;
}

void TLadderDesignerForm::NewProgram()
{
    if (dialogs().question(designerText("MsgSureClearAll", QStringLiteral("Clear the whole ladder program?")))
        != TDialogAnswer::Yes)
        return;
    // The clearing goes through edited, so it is one undo step and can be undone.
    Ladder().Clear();
    FTextCache.Clear();
    edited();
}

void TLadderDesignerForm::OpenProgram()
{
    const QString chosen = askOpenFile(QStringLiteral("Open"), startFolder(), LadderFilter);
    if (chosen.isEmpty())
        return;
    // Unsaved changes are offered for saving only after a file was chosen; after No, or a failed
    // save, the new file still loads.
    askToSave();
    LoadLadder(chosen);
}

QString TLadderDesignerForm::BuildText()
{
    TFStrings lines;
    try {
        // BuildLadder is given the file name without its folder, or "ladder" when none is set.
        BuildLadder(lines, FLadderName.isEmpty() ? QStringLiteral("ladder") : QFileInfo(FLadderName).fileName(),
                    Ladder(), MakeLadderContext(FDm));
    } catch (const Exception& e) {
        dialogs().error(e.Message());
        // An empty result tells showBuildText not to open its viewer.
        return QString();
    }
    FView.Calc();
    refresh();
    return lines.Text();
}

// The program's C in a read-only viewer.
void TLadderDesignerForm::showBuildText()
{
    const QString text = BuildText();
    if (text.isEmpty())
        return;
    QDialog viewer(this);
    viewer.setObjectName(QStringLiteral("ladderBuildText"));
    viewer.setWindowTitle(QStringLiteral("Build"));
    auto* edit = Named(new QPlainTextEdit(QString(text).remove(QLatin1Char('\r'))), QStringLiteral("edBuildText"),
                       QStringLiteral("Generated C"));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close is the rejecting button, so it ends the modal viewer.
    connect(close, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
    auto* layout = new QVBoxLayout(&viewer);
    layout->addWidget(edit);
    layout->addWidget(close);
    viewer.resize(700, 600);
    execDialog(viewer);
}

// ---- find ------------------------------------------------------------------------

void TLadderDesignerForm::FindTag()
{
    TIniObject* settings = FDm.UserConfigIni();
    TFindRequest request;
    // Without a settings object the dialog opens empty with both options off, and nothing is
    // stored afterwards.
    if (settings) {
        request.Text = settings->ReadString(SettingsSection, QStringLiteral("SearchTagName"), QString());
        request.MatchCase = settings->ReadBool(SettingsSection, QStringLiteral("SearchTagMatchCase"), false);
        request.WholeWord = settings->ReadBool(SettingsSection, QStringLiteral("SearchTagWholeWord"), false);
    }
    if (!askFindTag(execDialog, this, request))
        return;
    if (settings) {
        try {
            settings->WriteString(SettingsSection, QStringLiteral("SearchTagName"), request.Text);
            settings->WriteBool(SettingsSection, QStringLiteral("SearchTagMatchCase"), request.MatchCase);
            settings->WriteBool(SettingsSection, QStringLiteral("SearchTagWholeWord"), request.WholeWord);
        } catch (const Exception&) {
            // The search runs even when the settings cannot be written.
        }
    }
    // Each checked option adds its bit; for example, whole word alone gives frWholeWord.
    const TFindOptions options = (request.MatchCase ? frMatchCase : 0u) | (request.WholeWord ? frWholeWord : 0u);
    // Without match case the text is upper-cased before the search, e.g. "start" is searched as
    // "START".
    const QString name = request.MatchCase ? request.Text : request.Text.toUpper();
    // A zero result shows Not found and leaves the cursor where it is.
    if (Ladder().SearchTag(name, options) == 0) {
        dialogs().information(LangStrOr(QStringLiteral("Misc.MsgNotFound"), QStringLiteral("Not found.")));
        return;
    }
    // The cursor goes to the match SearchTagNext gives; FindNext then steps on from there in
    // either direction.
    gotoCell(Ladder().SearchTagNext());
}

void TLadderDesignerForm::FindNext(bool bForward)
{
    gotoCell(bForward ? Ladder().SearchTagNext() : Ladder().SearchTagPrevious());
}

void TLadderDesignerForm::gotoCell(QPoint ACell) { FView.GotoCell(ACell); }

// ---- showing ---------------------------------------------------------------------

void TLadderDesignerForm::refresh()
{
    // Makes the whole picture again and records its origin, cursor, size and cell width in FShown,
    // which viewRefreshed compares with.
    FPaintBox->setPicture(FView.Picture());
    FShown = {QPoint(FView.ViewLeft(), FView.ViewTop()), QPoint(FView.FocusCol(), FView.FocusRow()),
              QSize(FView.Width(), FView.Height()), TLadderNode::CellWidth()};
    updateStatus();
    updateScrollBars();
}

void TLadderDesignerForm::viewRefreshed()
{
    const QPoint origin(FView.ViewLeft(), FView.ViewTop());
    const QPoint focus(FView.FocusCol(), FView.FocusRow());
    const int width = TLadderNode::CellWidth();
    // A change of origin, size or cell width, or no picture yet, needs a full redraw.
    if (origin != FShown.Origin || QSize(FView.Width(), FView.Height()) != FShown.Size || width != FShown.CellWidth
        || FPaintBox->Picture().isNull()) {
        refresh();
        return;
    }
    // A cursor-only move inverts just the old and new cells. Example: with cell width 40, focus
    // (2,1) is the cell at x 80 and y CellHeight, 40 wide and CellHeight tall.
    if (focus != FShown.Focus) {
        const QSize cell(width, TLadderNode::CellHeight);
        FPaintBox->moveCursor(QRect(QPoint(FShown.Focus.x() * width, FShown.Focus.y() * cell.height()), cell),
                              QRect(QPoint(focus.x() * width, focus.y() * cell.height()), cell));
        // Updated so that the next move inverts this cell back.
        FShown.Focus = focus;
    }
    updateStatus();
}

void TLadderDesignerForm::updateStatus()
{
    const QPoint cell = FView.Position();
    // Shown as column:row, e.g. "3:7".
    FCellPanel->setText(QStringLiteral("%1:%2").arg(cell.x()).arg(cell.y()));
    FNamePanel->setText(TLadderList::GetCellVarName(FView.LadderList(), cell.x(), cell.y()));
}

void TLadderDesignerForm::updateScrollBars()
{
    // Signals are blocked so that setting ranges and values causes no reaction to the bars'
    // changes.
    const QSignalBlocker quietH(FHorzBar), quietV(FVertBar);
    // The maximum is at least the current origin, so the value is never clipped by the range.
    FHorzBar->setRange(0, std::max(FView.ViewLeft(), Ladder().ColCount()));
    FHorzBar->setValue(FView.ViewLeft());
    FVertBar->setRange(0, std::max(FView.ViewTop(), Ladder().RowCount()));
    FVertBar->setValue(FView.ViewTop());
}

// ---- closing ---------------------------------------------------------------------

// However the window closes (Exit, the window's close button, Esc outside
// the drawing area), unsaved changes are offered for saving once.
void TLadderDesignerForm::done(int AResult)
{
    // FClosing makes the question come once, even if done runs again.
    if (!FClosing) {
        FClosing = true;
        askToSave();
    }
    // The dialog closes whatever the answer; a failed save does not keep it open.
    QDialog::done(AResult);
}

// Unsaved changes are offered for saving before they go (Yes saves).
void TLadderDesignerForm::askToSave()
{
    // Asks only when the text differs from the saved one; any answer other than Yes just skips
    // saving.
    if (!IsSaved()
        && dialogs().question(designerText("MsgSaveBeforeExit", QStringLiteral("Save the ladder program?")))
               == TDialogAnswer::Yes)
        Save();
}

void OpenLadderDesigner(TDataModule& ADataModule, const QString& AFileName, QWidget* AParent)
{
    // Builds the form, loads AFileName (an empty name starts a new program without a name) and
    // runs it modally; the form is destroyed on return.
    TLadderDesignerForm form(ADataModule, AParent);
    form.LoadLadder(AFileName);
    form.execDialog(form);
}
