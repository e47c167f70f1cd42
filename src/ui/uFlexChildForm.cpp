/*
 * Holds one frame document and shows its active frame in a drawing area, with a tab bar below it
 * that has one tab per frame. The document's notify and property callbacks pass through the
 * window, which first updates its caption and then tells its listeners in order of their keys; the
 * drawing area is the first of these listeners. The editor and the mouse state machine are built
 * over the area's view, and each change sets up one coalesced edit-state signal. Filling the tabs
 * from code is fenced by a flag, so only a user's click switches frames.
 */
#include "ui/uFlexChildForm.h"

#include "document/uDrawingLib.h"
#include "document/uFlexEditor.h"
#include "document/uFlexGrid.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPanelMouse.h"
#include "document/uFlexScheme.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uUserDialogs.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFrameTabBar.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// What opening the document skipped, one note a line, after a first line.
QString droppedText(const QString& FirstLine, const QStringList& Notes)
{
    return FirstLine + QLatin1Char('\n') + Notes.join(QLatin1Char('\n'));
}

// The frame editor's grid: 10-pixel steps, dotted, in the workspace color, snapping.
void setUpGrid(TFlexGrid* Grid)
{
    Grid->Snap = true;
    // Document sizes are the data module's sizes times 1000 (see the constructor), so 10000 is a
    // step of 10 of those units.
    Grid->HSize = Grid->VSize = 10000;
    Grid->Style = gsDots;
    Grid->Color = qint32(0xFF00000Cu);  // the application workspace's system color
    Grid->PixColor = 0xC0C0C0;
}

// Where a library item's drawing starts so that its anchor (or its top-left
// corner) lies at Point: the offset to add to the drawing's own positions.
QPoint libraryItemOffset(const TFlexLibItem* Item, const QPoint& Point)
{
    // With an anchor the drawing is moved so that the anchor lands on Point: an anchor at (10,5)
    // dropped at (50,40) gives an offset of (40,35).
    if (Item->Anchor()->Enabled())
        return Point - QPoint(Item->Anchor()->PosX(), Item->Anchor()->PosY());
    // Without an anchor, the union of the controls' rectangles is used; with no controls it stays
    // a null rectangle with its top-left at (0,0), so the offset is Point itself.
    QRect drawing;
    for (int i = 0; i < Item->Count(); ++i) {
        const TFlexControl* c = Item->Control(i);
        const QRect own(c->Left(), c->Top(), c->Width(), c->Height());
        // Example: controls at (20,30) and (5,40), each 10 by 10, give a union whose top-left is
        // (5,30); dropped at (100,100) the offset is (95,70).
        drawing = i == 0 ? own : drawing | own;
    }
    return Point - drawing.topLeft();
}

// Listeners may remove themselves (or others) while being told: each key is
// looked up again before its turn.
void tellEach(std::map<int, TFlexDocumentListener>& Listeners,
              const std::function<void(TFlexDocumentListener&)>& Tell)
{
    for (auto it = Listeners.begin(); it != Listeners.end();) {
        const int key = it->first;
        Tell(it->second);
        // The next key is found from the saved key, not from the old iterator, so erasing the
        // current entry is harmless; a listener added during the call gets a larger key and is
        // told in this same pass.
        it = Listeners.upper_bound(key);
    }
}

}

TFlexChildForm::TFlexChildForm(TDataModule& ADataModule, QWidget* Parent)
    : TBaseChildForm(ADataModule, Parent), flex(std::make_unique<TFlexPanel>())
{
    setObjectName(QStringLiteral("FlexChildForm"));
    flex->NewDocument();
    // The data module's sizes are scaled by 1000 into document units.
    flex->setDocWidth(ADataModule.DocWidth() * 1000);
    flex->setDocHeight(ADataModule.DocHeight() * 1000);
    // Setting the sizes marks the document changed; a new window starts out unmodified.
    flex->setModified(false);
    // These callbacks capture this and are cleared in the destructor.
    flex->OnNotify = [this](TFlexControl* Control, TFlexNotify Notify) { TellNotify(Control, Notify); };
    flex->OnPropChanged = [this](TFlexControl* Control, TCustomProp* Prop) { TellPropChanged(Control, Prop); };

    // The area must exist before SetUpEditing, because the editor is built over the area's view.
    FCanvas = new TFlexCanvas(flex.get(), this);
    FTabs = new TFrameTabBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FCanvas, 1);
    layout->addWidget(FTabs);
    // currentChanged also fires when tabs are filled or selected from code; TabClicked ignores
    // those calls through FRefreshingTabs.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int Index) { TabClicked(Index); });
    FTabs->OnTabDropped = [this](int From, int To) { MoveFrame(From, To); };

    AddZoomCommand(QStringLiteral("ZoomIn"), {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                   &TFlexCanvas::ZoomIn);
    AddZoomCommand(QStringLiteral("ZoomOut"), {QKeySequence::ZoomOut}, &TFlexCanvas::ZoomOut);
    AddZoomCommand(QStringLiteral("ZoomToFit"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, &TFlexCanvas::ZoomToFit);
    // SetUpEditing runs before RefreshTabs, so the area already has its editor when the tabs
    // select the active frame.
    SetUpEditing();
    RefreshTabs();
    UpdateCaption();
}

void TFlexChildForm::SetUpEditing()
{
    setUpGrid(flex->Grid());
    FEditor = std::make_unique<TFlexEditor>(flex.get(), &FCanvas->View());
    FMouse = std::make_unique<TFlexPanelMouse>(FEditor.get());
    FCanvas->setEditing(FEditor.get(), FMouse.get());
    // This is the first listener added, so the area hears of every change before any follower
    // added later.
    AddDocumentListener({[this](TFlexControl* Control, TFlexNotify Notify) {
                             FCanvas->ControlNotify(Control, Notify);
                             EditStateChanged();
                         },
                         [this](TFlexControl* Control, TCustomProp*) {
                             FCanvas->ControlPropChanged(Control);
                             EditStateChanged();
                         }});
    // Only the creation class is cleared here; the area has already reported that creating ended.
    FCanvas->OnToolDone = [this] {
        FMouse->CreatingControlClass.clear();
        if (OnToolDone)
            OnToolDone();
    };
    FCanvas->OnControlDblClick = [this](TFlexControl* Control) { EditMainProperty(Control); };
    FCanvas->OnLibraryDrop = [this](const QString& Path, const QPoint& At) { DropLibraryItem(Path, At); };
    FCanvas->OnError = [this](const QString& Message) { ShowError(Message); };
    // Recording of undo steps starts here, after the new document and its grid are set up.
    flex->PanelHistory()->setActive(true);
}

void TFlexChildForm::EditStateChanged()
{
    // Any number of changes in one turn of the event loop produce a single OnEditStateChange.
    if (FEditStatePending)
        return;
    FEditStatePending = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the handler runs, so a change made inside the handler
        // schedules one more signal.
        FEditStatePending = false;
        if (OnEditStateChange)
            OnEditStateChange();
    });
}

void TFlexChildForm::ShowError(const QString& Message) { DataModule().Dialogs().error(Message); }

void TFlexChildForm::setCreatingClass(const QString& ClassName)
{
    FMouse->CreatingControlClass = ClassName;
    // The cursor is set on the viewport, which is the widget that gets the mouse.
    FCanvas->viewport()->setCursor(ClassName.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
}

QString TFlexChildForm::CreatingClass() const { return FMouse->CreatingControlClass; }

void TFlexChildForm::setSnapLines(bool On) { FMouse->SnapToControls = On; }

bool TFlexChildForm::CanRunCommand(TFrameCommand Command) const { return CanRunFrameCommand(*FEditor, Command); }

void TFlexChildForm::RunCommand(TFrameCommand Command)
{
    try {
        RunFrameCommand(*FEditor, Command);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // This runs whether or not the command failed, because a failed command may still have changed
    // the selection.
    EditStateChanged();
}

bool TFlexChildForm::DropLibraryItem(const QString& Path, const QPoint& DocPoint)
{
    try {
        TDrawingLib lib;
        lib.LoadFromFile(Path);
        if (lib.IsEmpty()) {
            ShowError(QStringLiteral("The library item \"%1\" holds no drawing.").arg(Path));
            return false;
        }
        const QPoint offset = libraryItemOffset(lib.ActiveLibItem(), DocPoint);
        // The copy goes into the document at the offset worked out above; focus returns to the
        // area only when this succeeds.
        lib.ActiveLibItem()->MakeCopy(flex.get(), offset.x(), offset.y());
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    FCanvas->setFocus();
    return true;
}

void TFlexChildForm::EditMainProperty(TFlexControl* Control)
{
    try {
        // The step object lives for the whole double-click, so what the control changes is
        // recorded under the property history group.
        TPanelStep step(flex.get(), &TPanelPropsHistoryGroupClass);
        Control->DblClick();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

TFlexChildForm::~TFlexChildForm()
{
    // Members are destroyed in reverse order with flex last, so without this the document's
    // teardown could reach listeners, an editor and a mouse that are already gone.
    flex->OnNotify = nullptr;
    flex->OnPropChanged = nullptr;
}

int TFlexChildForm::AddDocumentListener(TFlexDocumentListener Listener)
{
    // Keys start at 1, only grow and are never reused, so map order is the order in which
    // listeners were added.
    const int key = FNextListenerKey++;
    FListeners.emplace(key, std::move(Listener));
    return key;
}

void TFlexChildForm::RemoveDocumentListener(int Key) { FListeners.erase(Key); }

void TFlexChildForm::TellNotify(TFlexControl* Control, TFlexNotify Notify)
{
    UpdateCaption();
    tellEach(FListeners, [&](TFlexDocumentListener& L) {
        if (L.Notify)
            L.Notify(Control, Notify);
    });
}

void TFlexChildForm::TellPropChanged(TFlexControl* Control, TCustomProp* Prop)
{
    UpdateCaption();
    tellEach(FListeners, [&](TFlexDocumentListener& L) {
        if (L.PropChanged)
            L.PropChanged(Control, Prop);
    });
}

void TFlexChildForm::AddZoomCommand(const QString& Name, const QList<QKeySequence>& Keys,
                                    void (TFlexCanvas::*Command)())
{
    auto* action = new QAction(Name, this);
    action->setObjectName(Name);
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // WidgetWithChildrenShortcut limits the keys to the window that has focus, so several open
    // windows do not clash.
    connect(action, &QAction::triggered, FCanvas, Command);
    addAction(action);
}

bool TFlexChildForm::LoadFromFile(const QString& FileName)
{
    const QString full = ExpandedName(FileName);
    // A name whose file does not exist is still taken, and the window returns true as a new
    // document under that name.
    if (QFileInfo::exists(full)) {
        // Opening is no step to undo.
        flex->UnselectAll();
        // History is switched off for the load and then cleared, so the loaded content cannot be
        // undone.
        flex->PanelHistory()->setActive(false);
        try {
            flex->LoadFromFile(full);
        } catch (const Exception& e) {
            DataModule().Dialogs().error(e.Message());
            // After a failure, recording resumes and the tabs and area are rebuilt from whatever
            // the document now holds.
            flex->PanelHistory()->setActive(true);
            RefreshTabs();
            FCanvas->DocumentChanged();
            return false;
        }
        flex->PanelHistory()->Clear();
        flex->PanelHistory()->setActive(true);
        // The warning comes only after a successful load, with one line for each skipped item.
        if (flex->HasDroppedContent())
            DataModule().Dialogs().warning(droppedText(
                QStringLiteral("Opening \"%1\" skipped content that this editor cannot keep:").arg(full),
                flex->DroppedContent()));
    }
    setFilename(FileName);
    RefreshTabs();
    FCanvas->DocumentChanged();
    UpdateCaption();
    return true;
}

bool TFlexChildForm::AcceptLosingDroppedContent()
{
    if (!flex->HasDroppedContent())
        return true;
    const QString text = droppedText(QStringLiteral("Opening \"%1\" skipped content that saving would lose for good:")
                                         .arg(FullName()),
                                     flex->DroppedContent())
                         + QStringLiteral("\nSave anyway?");
    if (DataModule().Dialogs().question(text) != TDialogAnswer::Yes)
        return false;
    // This is reached only after the user answers Yes; any other answer stops the save before
    // anything is written.
    flex->AcceptDroppedContent();
    return true;
}

bool TFlexChildForm::SaveToFile(const QString& FileName)
{
    if (!AcceptLosingDroppedContent())
        return false;
    try {
        flex->SaveToFile(FileName);
    } catch (const Exception& e) {
        DataModule().Dialogs().error(e.Message());
        return false;
    }
    setNewDocument(false);
    UpdateCaption();
    return true;
}

// A window with no document reports no changes.
bool TFlexChildForm::isModified() const { return flex && flex->Modified(); }

TFlexCustomScheme* TFlexChildForm::ActiveFrame() const { return flex->ActiveScheme(); }

void TFlexChildForm::setActiveFrame(TFlexCustomScheme* Frame)
{
    // A null frame, or the frame that is already active, changes nothing.
    if (!Frame || Frame == flex->ActiveScheme())
        return;
    // Commands work on what the user sees: the other frame's selection goes.
    flex->UnselectAll();
    flex->setActiveScheme(Frame);
    SelectActiveTab();
    FCanvas->DocumentChanged();
}

// Only the selection changes: a tab pressed by the user stays the same tab.
void TFlexChildForm::SelectActiveTab()
{
    // With no active frame the index is -1, which clears the tab bar's selection.
    const int index = ActiveFrame() ? flex->Schemes()->IndexOf(ActiveFrame()) : -1;
    if (FTabs->currentIndex() == index)
        return;
    // The guard makes the currentChanged that follows a no-op in TabClicked.
    FRefreshingTabs = true;
    FTabs->setCurrentIndex(index);
    FRefreshingTabs = false;
}

void TFlexChildForm::TabClicked(int Index)
{
    // Calls raised by filling the tabs and indexes outside the frame list are ignored.
    if (FRefreshingTabs || Index < 0 || Index >= flex->Schemes()->Count())
        return;
    TFlexCustomScheme* frame = flex->Schemes()->Scheme(Index);
    if (frame == flex->ActiveScheme())
        return;
    setActiveFrame(frame);
    // Only a user's click raises OnActiveFrameChange; setActiveFrame called from code does not.
    if (OnActiveFrameChange)
        OnActiveFrameChange(frame);
}

void TFlexChildForm::MoveFrame(int From, int To)
{
    const int count = flex->Schemes()->Count();
    // Equal or out-of-range positions leave the order, the modified flag and the tabs as they
    // were.
    if (From == To || From < 0 || To < 0 || From >= count || To >= count)
        return;
    flex->Schemes()->ChangeOrder(From, To);
    // The document is marked modified here, after the frame order changes.
    flex->setModified(true);
    RefreshTabs();
    UpdateCaption();
    if (OnFrameOrderChange)
        OnFrameOrderChange();
}

void TFlexChildForm::RefreshTabs()
{
    FRefreshingTabs = true;
    // Tabs are removed from the end under the guard, so the currentChanged signals fired while the
    // bar is emptied and refilled switch no frame.
    while (FTabs->count() > 0)
        FTabs->removeTab(FTabs->count() - 1);
    TFlexControl* frames = flex->Schemes();
    for (int i = 0; i < frames->Count(); ++i)
        FTabs->addTab(frames->Control(i)->Name());
    FRefreshingTabs = false;
    // SelectActiveTab sets its own guard and does nothing when the tab is already right.
    SelectActiveTab();
}

TSaveDialogKind TFlexChildForm::SaveDialogKind() const
{
    return {{QStringLiteral("Velmaris document (*.hwd)"), QStringLiteral("All files (*)")}, QStringLiteral("hwd")};
}

QString TFlexChildForm::SaveChangeQuestion() const
{
    return LangStr(QStringLiteral("Frame.MsgSaveChange"), Filename());
}

// The document is let go under an hourglass: a large one takes a moment.
void TFlexChildForm::ReleaseDocument()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The area is hidden before the document is emptied, so it paints nothing while the frames go
    // away.
    FCanvas->hide();
    flex->UnselectAll();
    flex->EmptyDocument();
    RefreshTabs();
    QApplication::restoreOverrideCursor();
}
