#pragma once
// The drawing library window: the groups (the installation's "Images"
// subfolders and the project's "[Pictures]"), the items of the chosen group,
// a preview with the item's size, dragging an item onto a frame, and the
// commands of its context menu.
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDrag;
class QLabel;
class QListWidget;
class QMimeData;
class TDataModule;
class TDrawingLib;
class TFlexPanel;
class TLibraryPreview;

class TfmLibrary : public QWidget {
public:
    TfmLibrary(QWidget* AParent, TDataModule& ADm);
    ~TfmLibrary() override;

    // The frame document whose selection "Add to library ..." stores.
    std::function<TFlexPanel*()> activeFlex;
    // The folder item bitmaps go to (title, folder to start from); empty when cancelled.
    std::function<QString(const QString& ATitle, const QString& AStart)> askFolder;
    // Runs a drag that the list or the preview started (QDrag::exec unless a test takes it).
    std::function<void(QDrag& ADrag)> execDrag;

    // Re-reads the groups and the chosen group's items, keeping the choices
    // where they still exist.
    void Refresh();
    // Lists the groups afresh and chooses the first group shown (the fifth
    // when more than four exist) and its first item.
    void Reload();
    QStringList Groups() const;
    QString CurrentGroup() const;
    void selectGroup(const QString& AGroup);
    // The names shown for the chosen group (a placeholder line when empty).
    QStringList ItemNames() const;
    // The chosen item's file; empty when none is chosen.
    QString SelectedItemFile() const;
    void selectItem(const QString& AFileName);
    const TDrawingLib& Drawing() const { return *FDrawing; }
    QString Description() const;

    // The data a drag of the chosen item carries (null when none is chosen).
    std::unique_ptr<QMimeData> CreateDragData() const;
    void StartDrag();

    // ---- the context menu's commands
    void AddToLibrary();
    void DeleteItem();
    void SaveItemBitmap();
    void SaveGroupBitmaps();
    QAction* action(const QString& AName) const;

    void LoadLanguage();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void fillItems();
    void itemChosen();
    void updateActions();
    QString groupDir() const;
    QString chooseFolder();
    void runGuarded(const std::function<void()>& ACommand);

    TDataModule& FDm;
    std::unique_ptr<TDrawingLib> FDrawing;
    QComboBox* FGroups;
    QListWidget* FItems;
    TLibraryPreview* FPreview;
    QLabel* FDescription;
    QAction* FAdd;
    QAction* FDelete;
    QAction* FRefresh;
    QAction* FSaveItem;
    QAction* FSaveGroup;
    QString FLastFolder;
};
