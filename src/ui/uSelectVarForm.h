#pragma once
// "Select variable": chooses what a ladder contact, coil or function-block
// pin reads or writes, or the tag a widget is bound to. Three pages: the
// project's tags by scope ("Browse Variables"), a constant ("Enter
// Constant") and a handle (the connections and the gateway devices);
// "Clear Selection" removes the variable.
#include "ladder/uLadderVar.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTabWidget;
class TIOItem;
class TProject;

class TSelectVarForm : public QDialog {
public:
    enum TPage { pgBrowse, pgConstant, pgHandle };

    // AProject gives the tags, handles and the remembered scope (may be null:
    // nothing to browse). AVar is the current variable (may be null).
    TSelectVarForm(TProject* AProject, const PLadderVar& AVar, QWidget* AParent = nullptr);

    // Only the tag page (a widget's tag: constants and handles make no sense).
    void setTagsOnly(bool AOnly);

    // After OK: the chosen variable, null after "Clear Selection".
    const PLadderVar& Result() const { return FResult; }
    bool Cleared() const { return FCleared; }

    // The scope list and the tags it shows (names in grid order).
    QStringList Scopes() const;
    QStringList ShownTags() const;

    void accept() override;

private:
    void buildBrowsePage();
    void buildConstantPage();
    void buildHandlePage();
    void fillScopes();
    void fillTags();
    void focusPage();
    void showVariable(const PLadderVar& AVar);
    // The chosen variable of the current page; false when nothing is chosen.
    bool takeChoice();
    void clearSelection();
    TIOItem* selectedTag() const;

    TProject* FProject;
    QTabWidget* FPages;
    QComboBox* FScope;
    QLineEdit* FFilter;
    QTableWidget* FTags;
    QLineEdit* FConstant;
    QListWidget* FHandles;
    // Scope entries: the item whose tags each one lists (null: the whole project).
    std::vector<class THMIItem*> FScopeItems;
    PLadderVar FResult;
    bool FCleared = false;
};

// Runs the dialog on a ladder variable: on OK AVar becomes the chosen
// variable (null after "Clear Selection"); false when cancelled. AExec shows
// the dialog modally (exec unless a test answers it).
bool SelectLadderVar(TProject* AProject, PLadderVar& AVar, const std::function<int(QDialog&)>& AExec,
                     QWidget* AParent = nullptr);

// The same for a tag name (only project tags): on OK AName becomes the chosen
// tag's name (empty after "Clear Selection"); false when cancelled.
bool SelectTagName(TProject* AProject, QString& AName, const std::function<int(QDialog&)>& AExec,
                   QWidget* AParent = nullptr);
