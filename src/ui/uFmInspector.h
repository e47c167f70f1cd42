#pragma once
// The inspector window (the contents of the "Inspector" dock): the control
// list of the active frame above the property list of the selected control.
// It follows one frame editor: its selection (rebuilt once after a run of
// selection changes), its property changes (only the changed row is
// repainted) and its controls going.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "document/uFlexControl.h"
#include "ui/uInspectorControlList.h"

class IUserDialogs;
class QComboBox;
class QTimer;
class TCustomProp;
class TFlexChildForm;
class TFlexInspector;
class TFlexPanel;

class TfmInspector : public QWidget {
public:
    explicit TfmInspector(QWidget* Parent = nullptr);
    ~TfmInspector() override;

    // Where messages about failed changes go.
    void setDialogs(std::function<IUserDialogs*()> Dialogs);
    // Follows the frame editor (null: none, the inspector is empty). Called
    // again with the same editor, it refreshes (the active frame may have changed).
    void SetFrameEditor(TFlexChildForm* Editor);
    TFlexChildForm* FrameEditor() const { return FEditor; }
    TFlexPanel* ActiveFlex() const;
    // Inspects one control (null: the selection, or the active frame when
    // nothing is selected).
    void SetControl(TFlexControl* Control);
    // Fills the control list from the active frame.
    void RefreshData();
    // Inspects the current selection now (what the queued refresh does).
    void UpdateData();
    void RebuildProperties();
    // Whether a refresh is queued.
    bool RefreshPending() const;

    QComboBox* ControlList() const { return cbControlList; }
    TFlexInspector* Inspector() const { return FInspector; }
    // The texts of the control list, in order (separators left out).
    QStringList ControlListTexts() const;

private:
    void Detach();
    void Notified(TFlexControl* Control, TFlexNotify Notify);
    // Queues one refresh of the control list and/or the rows.
    void ScheduleRefresh(bool List, bool Rows);
    void Refresh();
    void ControlChosen(int Index);
    void ShowSelectedEntry();

    QComboBox* cbControlList;
    TFlexInspector* FInspector;
    QTimer* FRefresh;
    bool FListDirty = false;
    bool FRowsDirty = false;
    QPointer<TFlexChildForm> FEditor;
    int FListenerKey = 0;
    std::vector<TControlListEntry> FEntries;
    bool FFilling = false;
};
