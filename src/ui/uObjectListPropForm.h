#pragma once
// The object-list editor ("ObjectList"): the entries of an object-list
// widget, each a library drawing named by its group and file
// ("Button(M)\CancelMF1.hwd"), picked from the library groups of the
// installation's "Images" folder with a preview, and the list's options.
#include "ui/uPropEditParts.h"

#include <QList>
#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class TDrawingLib;
class TFlexObjectList;
class TDrawingPreview;
class TObjectListProp;

// Moves the entries at ARows (in their order) so that the first of them
// takes the place of the entry at ATarget (the end for a row past the
// last); the moved entries' new rows go to AMovedTo.
QStringList MoveEntries(const QStringList& AEntries, QList<int> ARows, int ATarget, QList<int>* AMovedTo);

class TObjectListPropForm : public TPropEditForm {
public:
    TObjectListPropForm(TObjectListProp& AProp, QWidget* Parent = nullptr);
    ~TObjectListPropForm() override;
    void Apply() override;

    // The list being edited (null for a property of another owner: the
    // dialog then stays empty and OK changes nothing).
    TFlexObjectList* ObjectList() const { return FList; }
    QStringList Entries() const;
    QStringList Groups() const;
    void selectGroup(const QString& AGroup);
    // Adds the entry of an item of the chosen group (append or insert).
    void AddItem(int ARow);
    void DeleteSelectedEntries();
    // Moves the selected entries to the entry at ATarget.
    void MoveSelectedEntries(int ATarget);
    // The description line of the preview ("Size: ...").
    QString Description() const;

    QComboBox* cbGroups;
    QListWidget* lbItems;
    QListWidget* lbEntries;
    TDrawingPreview* Preview;
    QLabel* lbDescription;
    QRadioButton* rbAppend;
    QRadioButton* rbInsert;
    QCheckBox* chFitToWidget;
    QCheckBox* chHiColor;
    QCheckBox* chForceCompile;

private:
    QWidget* buildLists();
    QWidget* buildOptions();
    void open();
    void fillItems();
    void setEntries(const QStringList& AEntries, const QList<int>& ASelected);
    QList<int> selectedRows() const;
    void showDrawing(const QString& AFile);

    TObjectListProp& FProp;
    TFlexObjectList* FList;
    QString FImagesDir;
    std::unique_ptr<TDrawingLib> FDrawing;
};
