#pragma once
// The frame editor: one frame document, its active frame in a zoomable,
// scrollable drawing area and a row of tabs, one per frame in frame order.
// The window edits the document through its editor (the commands over the
// selection) and its mouse state machine; every edit is one undo step.
#include "document/uFlexControl.h"
#include "ui/uBaseChildForm.h"
#include "ui/uFrameEditCommands.h"

#include <map>
#include <memory>

class TCustomProp;
class TFlexCanvas;
class TFlexCustomScheme;
class TFlexEditor;
class TFlexPanel;
class TFlexPanelMouse;
class TFrameTabBar;

// One follower of a document's changes (the drawing area, the inspector, the
// main window): told of every notification and property change, after the
// window itself. Either function may be empty.
struct TFlexDocumentListener {
    std::function<void(TFlexControl* Control, TFlexNotify Notify)> Notify;
    std::function<void(TFlexControl* Control, TCustomProp* Prop)> PropChanged;
};

class TFlexChildForm : public TBaseChildForm {
public:
    explicit TFlexChildForm(TDataModule& ADataModule, QWidget* Parent = nullptr);
    ~TFlexChildForm() override;

    // Loads the document when the file exists and takes the file's name.
    // False (after telling the user why) when the file cannot be read: the
    // window then holds no file and should be discarded.
    bool LoadFromFile(const QString& FileName);
    // Saves the document atomically. A document whose opening skipped content
    // is saved only when the user agrees to lose it.
    bool SaveToFile(const QString& FileName) override;
    TChildType GetChildType() const override { return ctDesigner; }
    bool isModified() const override;

    TFlexPanel* Document() const { return flex.get(); }
    TFlexCustomScheme* ActiveFrame() const;
    void setActiveFrame(TFlexCustomScheme* Frame);
    // Moves the frame at From to the place of the frame at To in the
    // document's frame order; the moved frame stays active.
    void MoveFrame(int From, int To);
    // Refills the tabs from the document's frames and selects the active one.
    void RefreshTabs();

    TFlexCanvas* Canvas() const { return FCanvas; }
    TFrameTabBar* TabSet1() const { return FTabs; }

    // ---- editing
    TFlexEditor* Editor() const { return FEditor.get(); }
    TFlexPanelMouse* Mouse() const { return FMouse.get(); }
    // The control class the next press creates (a tool of the toolbox);
    // empty for the selection tool.
    void setCreatingClass(const QString& ClassName);
    QString CreatingClass() const;
    // Snap lines to the edges and centres of other controls while dragging.
    void setSnapLines(bool On);
    // Runs a main-window command on the selection; a failure is shown to the user.
    void RunCommand(TFrameCommand Command);
    bool CanRunCommand(TFrameCommand Command) const;
    // Puts a copy of a drawing-library item on the active frame with its
    // anchor (or, without one, its top-left corner) at a document point, as
    // one undo step. False (after telling the user) when the item cannot be read.
    bool DropLibraryItem(const QString& Path, const QPoint& DocPoint);
    // The editor of a control's main property (widgets; nothing for others).
    void EditMainProperty(TFlexControl* Control);

    // The tool went back to the arrow (after creating a control, or Escape).
    std::function<void()> OnToolDone;
    // The selection, the history or the document changed: what the commands
    // can do may have changed (told once per turn of the event loop).
    std::function<void()> OnEditStateChange;

    // Followers of the document, told in the order they were added. A
    // follower removes itself (by the key AddDocumentListener gave) before
    // it goes; one removed while the others are being told is not told again.
    int AddDocumentListener(TFlexDocumentListener Listener);
    void RemoveDocumentListener(int Key);

    // The user made another frame active (by its tab).
    std::function<void(TFlexCustomScheme* Frame)> OnActiveFrameChange;
    // The frame order of the document changed.
    std::function<void()> OnFrameOrderChange;

protected:
    TSaveDialogKind SaveDialogKind() const override;
    QString SaveChangeQuestion() const override;
    void ReleaseDocument() override;

private:
    void AddZoomCommand(const QString& Name, const QList<QKeySequence>& Keys, void (TFlexCanvas::*Command)());
    void TabClicked(int Index);
    void SelectActiveTab();
    bool AcceptLosingDroppedContent();

    void SetUpEditing();
    void EditStateChanged();
    void ShowError(const QString& Message);
    void TellNotify(TFlexControl* Control, TFlexNotify Notify);
    void TellPropChanged(TFlexControl* Control, TCustomProp* Prop);

    std::unique_ptr<TFlexPanel> flex;
    std::map<int, TFlexDocumentListener> FListeners;
    int FNextListenerKey = 1;
    TFlexCanvas* FCanvas;
    TFrameTabBar* FTabs;
    bool FRefreshingTabs = false;
    std::unique_ptr<TFlexEditor> FEditor;
    std::unique_ptr<TFlexPanelMouse> FMouse;
    bool FEditStatePending = false;
};
