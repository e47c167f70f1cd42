#pragma once
// The frame editor: one frame document, its active frame in a zoomable,
// scrollable drawing area and a row of tabs, one per frame in frame order.
// The document is shown, not yet edited: the only change the window makes is
// the frame order, by dragging a tab onto another.
#include "ui/uBaseChildForm.h"

#include <memory>

class TFlexCanvas;
class TFlexCustomScheme;
class TFlexPanel;
class TFrameTabBar;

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

    std::unique_ptr<TFlexPanel> flex;
    TFlexCanvas* FCanvas;
    TFrameTabBar* FTabs;
    bool FRefreshingTabs = false;
};
