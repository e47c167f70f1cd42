/*
 * Shows the control combo box above a TFlexInspector and keeps both in step with one frame editor.
 * SetFrameEditor registers two document listeners: notifications go to Notified, and property
 * changes go straight to the model. Notified marks the list and/or the rows dirty and starts a
 * zero-interval single-shot timer, so a burst of notifications leads to one Refresh. Each combo
 * item stores its index into FEntries as data, which lets separators (no data) be told apart and
 * lets ShowSelectedEntry find the inspected control's item. FFilling is set around programmatic
 * combo changes so they are not taken as the user's choice.
 */
#include "ui/uFmInspector.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "ui/uFlexChildForm.h"
#include "ui/uFlexInspector.h"
#include "ui/uInspectorModel.h"

#include <QComboBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Notifications that change what the control list holds or how it names things.
bool changesList(TFlexNotify Notify)
{
    // Selection changes are not listed here; Notified treats them as changing only the rows.
    switch (Notify) {
    case fnName: case fnID: case fnOrder: case fnParent: case fnLoaded: case fnLayers: case fnSchemes:
    case fnCreated: case fnDestroyed:
        return true;
    default:
        return false;
    }
}

} // namespace

TfmInspector::TfmInspector(QWidget* Parent)
    : QWidget(Parent), cbControlList(new QComboBox(this)), FInspector(new TFlexInspector(this)), FRefresh(new QTimer(this))
{
    setObjectName(QStringLiteral("fmInspector"));
    cbControlList->setObjectName(QStringLiteral("cbControlList"));
    cbControlList->setAccessibleName(QStringLiteral("Controls"));
    cbControlList->setMaxVisibleItems(24);
    cbControlList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbControlList->setMinimumContentsLength(12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(cbControlList);
    layout->addWidget(FInspector, 1);
    // A zero-interval single shot fires once, after the current events, which merges every
    // notification queued before it.
    FRefresh->setSingleShot(true);
    FRefresh->setInterval(0);
    connect(FRefresh, &QTimer::timeout, this, [this] { Refresh(); });
    // activated is emitted only for a choice made by the user, not for setCurrentIndex.
    connect(cbControlList, &QComboBox::activated, this, [this](int Index) { ControlChosen(Index); });
}

// The destructor removes the document listener, so no callback reaches a destroyed window.
TfmInspector::~TfmInspector() { Detach(); }

void TfmInspector::setDialogs(std::function<IUserDialogs*()> Dialogs) { FInspector->Model()->setDialogs(std::move(Dialogs)); }

TFlexPanel* TfmInspector::ActiveFlex() const { return FEditor ? FEditor->Document() : nullptr; }

void TfmInspector::SetFrameEditor(TFlexChildForm* Editor)
{
    // With the same editor the listener stays registered, but both refreshes below still run.
    if (Editor != FEditor) {
        Detach();
        FEditor = Editor;
        if (Editor) {
            // The key is kept for RemoveDocumentListener in Detach.
            FListenerKey = Editor->AddDocumentListener(
                {[this](TFlexControl* c, TFlexNotify n) { Notified(c, n); },
                 [this](TFlexControl* c, TCustomProp* p) { FInspector->Model()->PropChanged(c, p); }});
            // The window goes with its document: forget both before anything
            // paints. Its members are gone by now, its listeners with them.
            connect(Editor, &QObject::destroyed, this, [this] {
                // With FEditor null, Detach skips RemoveDocumentListener and only empties the
                // views and the model.
                FEditor = nullptr;
                Detach();
            });
        }
        FInspector->Model()->SetPanel(ActiveFlex());
    }
    // The list and the rows are rebuilt at once, without waiting for the timer.
    RefreshData();
    UpdateData();
}

void TfmInspector::Detach()
{
    // A pending refresh and its dirty flags are dropped so that nothing later reads the old
    // document.
    FRefresh->stop();
    FListDirty = FRowsDirty = false;
    if (FEditor) {
        FEditor->RemoveDocumentListener(FListenerKey);
        disconnect(FEditor, &QObject::destroyed, this, nullptr);
    }
    FEditor = nullptr;
    FListenerKey = 0;
    FEntries.clear();
    // Clearing under FFilling keeps the index change from being taken as a choice.
    FFilling = true;
    cbControlList->clear();
    FFilling = false;
    FInspector->Model()->SetPanel(nullptr);
}

void TfmInspector::Notified(TFlexControl* Control, TFlexNotify Notify)
{
    if (Notify == fnDestroyed) {
        // Nothing may reach a control that goes, not even a queued refresh.
        FInspector->Model()->ControlGone(Control);
        for (TControlListEntry& entry : FEntries)
            if (entry.Control == Control)
                entry.Control = nullptr;
    }
    // fnDestroyed changes both the list and the rows. Example: fnName queues only the list, and
    // Refresh then rebuilds it and reselects the entry.
    const bool rows = Notify == fnSelect || Notify == fnDestroyed;
    if (rows || changesList(Notify))
        ScheduleRefresh(changesList(Notify), rows);
}

void TfmInspector::ScheduleRefresh(bool List, bool Rows)
{
    // The flags add up until the timer fires. Example: fnSelect then fnName makes one Refresh do
    // both.
    FListDirty = FListDirty || List;
    FRowsDirty = FRowsDirty || Rows;
    // The timer is started only if it is not already running, so later notifications join the
    // queued refresh.
    if (!FRefresh->isActive())
        FRefresh->start();
}

bool TfmInspector::RefreshPending() const { return FRefresh->isActive(); }

// A renamed control needs a new list, not new rows (an open editor stays).
void TfmInspector::Refresh()
{
    // The list is rebuilt before the rows, so ShowSelectedEntry sees the new entries.
    if (FListDirty)
        RefreshData();
    if (FRowsDirty)
        UpdateData();
    else
        ShowSelectedEntry();
}

void TfmInspector::RefreshData()
{
    FListDirty = false;
    TFlexPanel* panel = ActiveFlex();
    // With no panel, the list is filled with what ControlListEntries returns for null.
    FEntries = ControlListEntries(panel, panel ? panel->ActiveScheme() : nullptr);
    FFilling = true;
    cbControlList->clear();
    for (size_t i = 0; i < FEntries.size(); ++i)
        cbControlList->addItem(ControlIcon(FEntries[i].Icon), FEntries[i].Text, int(i));
    // No separator has been inserted yet, so combo indexes still equal entry indexes here, and the
    // separator goes right after that entry.
    const int separator = ControlListSeparatorAfter(FEntries);
    if (separator >= 0)
        cbControlList->insertSeparator(separator + 1);
    FFilling = false;
    ShowSelectedEntry();
}

QStringList TfmInspector::ControlListTexts() const
{
    QStringList texts;
    // Separators carry no item data, so they are left out.
    for (int i = 0; i < cbControlList->count(); ++i)
        if (cbControlList->itemData(i).isValid())
            texts << cbControlList->itemText(i);
    return texts;
}

void TfmInspector::UpdateData()
{
    FRowsDirty = false;
    TFlexPanel* panel = ActiveFlex();
    std::vector<TFlexControl*> controls;
    if (panel) {
        controls = panel->SelectedControls();
        // When nothing is selected, the active scheme itself is inspected.
        if (controls.empty() && panel->ActiveScheme())
            controls.push_back(panel->ActiveScheme());
    }
    FInspector->Model()->SetControls(controls);
    ShowSelectedEntry();
}

void TfmInspector::SetControl(TFlexControl* Control)
{
    if (!Control) {
        UpdateData();
        return;
    }
    // Clearing the flag makes a queued refresh only update the combo box, so it does not replace
    // this control.
    FRowsDirty = false;
    FInspector->Model()->SetControls({Control});
    ShowSelectedEntry();
}

void TfmInspector::RebuildProperties() { FInspector->Model()->RebuildProperties(); }

// The entry of the one inspected control; none for several.
void TfmInspector::ShowSelectedEntry()
{
    const auto& controls = FInspector->Model()->Controls();
    int index = -1;
    // The condition on the size leaves index at -1 for zero or several controls, which clears the
    // combo box's current item.
    for (size_t i = 0; controls.size() == 1 && i < FEntries.size(); ++i)
        if (FEntries[i].Control == controls.front())
            index = cbControlList->findData(int(i));
    FFilling = true;
    cbControlList->setCurrentIndex(index);
    FFilling = false;
}

// The chosen control becomes the only selected one and is inspected.
void TfmInspector::ControlChosen(int Index)
{
    // A separator has no data and gives -1, which the check below rejects.
    const int entry = cbControlList->itemData(Index).isValid() ? cbControlList->itemData(Index).toInt() : -1;
    TFlexPanel* panel = ActiveFlex();
    // The entry's Control is null once fnDestroyed has reported it.
    if (FFilling || !panel || entry < 0 || entry >= int(FEntries.size()) || !FEntries[size_t(entry)].Control)
        return;
    TFlexControl* control = FEntries[size_t(entry)].Control;
    // Unselecting and selecting are bracketed as one selection update of the panel.
    panel->BeginSelectionUpdate();
    panel->UnselectAll();
    panel->Select(control);
    panel->EndSelectionUpdate();
    // The control is inspected now; SetControl clears FRowsDirty, so a refresh queued by the
    // selection change only updates the combo box.
    SetControl(control);
}
