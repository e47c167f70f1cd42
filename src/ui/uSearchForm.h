#pragma once
// The panel search: the panels that answer the broadcast request (and those
// asking for BOOTP in boot mode) on the interface of the host address, one
// row each; OK or a double click takes the selected one.
#include "build/uUDPSearch.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TIniObject;

class TSearchForm : public QDialog {
public:
    // AUserSettings: where the broadcast address is set (null: the default one).
    explicit TSearchForm(const TIniObject* AUserSettings, QWidget* AParent = nullptr);

    // The host address to listen on; set before the dialog is shown.
    QString BindingString;
    // The row chosen by OK, if the table had one selected.
    const std::optional<TPanelRow>& SelectedRow() const { return FChosen; }

    // Stops both listeners, empties the table and starts again ("&Refresh").
    void Refresh();

    TPanelSearch& Search() { return FSearch; }
    QTableWidget* Grid() const { return FGrid; }
    QCheckBox* FilterBox() const { return FNoFilter; }
    QPushButton* RefreshButton() const { return FRefresh; }
    QLabel* ProblemsLabel() const { return FProblems; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void showRows();
    void showProblems();

    TPanelSearch FSearch;
    QTableWidget* FGrid;
    QCheckBox* FNoFilter;
    QPushButton* FRefresh;
    QLabel* FProblems;
    std::optional<TPanelRow> FChosen;
    bool FStarted = false;
};
