#pragma once
// The frame editor: one frame document, its active frame in a zoomable,
// scrollable drawing area and a row of tabs, one per frame in frame order.
// The document is shown, not yet edited: the only change the window makes is
// the frame order, by dragging a tab onto another.
#include "document/uFlexControl.h"
#include "ui/uBaseChildForm.h"

#include <map>
#include <memory>

class TCustomProp;
class TFlexCanvas;
class TFlexCustomScheme;
class TFlexPanel;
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

    void TellNotify(TFlexControl* Control, TFlexNotify Notify);
    void TellPropChanged(TFlexControl* Control, TCustomProp* Prop);

    std::unique_ptr<TFlexPanel> flex;
    std::map<int, TFlexDocumentListener> FListeners;
    int FNextListenerKey = 1;
    TFlexCanvas* FCanvas;
    TFrameTabBar* FTabs;
    bool FRefreshingTabs = false;
};
