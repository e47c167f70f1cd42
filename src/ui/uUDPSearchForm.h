#pragma once
// The Modbus scanning dialog: broadcasts the module request, lists the I/O
// modules that answer, and hands back the chosen one's address so that a
// TCP/IP connection can be made to it.
#include "build/uUDPSearch.h"

#include <QDialog>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QTableWidget;
class QToolBar;
class TDataModule;
class THMIConnectionCollection;
class THMIConnectionItem;

// What Connect hands back: the module's address, the Modbus TCP port and its name.
struct TModuleChoice {
    QString IP;
    int Port = 502;
    QString Name;
};

class TUDPSearchForm : public QDialog {
public:
    TUDPSearchForm(QWidget* parent, TDataModule& dm);
    ~TUDPSearchForm() override;

    // The module chosen by Connect (empty before).
    const TModuleChoice& Chosen() const { return FChosen; }
    TModuleScan& scan() { return *FScan; }
    QTableWidget* grid() const { return FGrid; }

    // ---- the tool bar's commands ---------------------------------------------
    // Starts a scan, or stops the running one.
    void scanOrStop();
    // Closes with the selected row when it is a module found by the broadcast.
    void connectRow();
    void clearRows();
    // Appends a row to the grid (the scan's rows come this way).
    void addRow(const TModuleRow& row);

    // Exit and Esc stop a running scan first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QToolBar* buildToolBar();
    void loadCaptions();
    void showNewRows();
    void scanFinished();
    void selectionChanged();
    void chooseRow(int row);

    TDataModule& FDm;
    TModuleScan* FScan = nullptr;
    TModuleChoice FChosen;
    qsizetype FShownRows = 0;  // the scan's rows already in the grid

    QAction* acScan = nullptr;
    QAction* acConnect = nullptr;
    QAction* acClear = nullptr;
    QAction* acExit = nullptr;
    QProgressBar* pbScan = nullptr;
    QLabel* lbStatus = nullptr;
    QTableWidget* FGrid = nullptr;
};

// The TCP/IP connection to a chosen module: its address and port, named after
// the module in identifier form (the connection's automatic name when the
// module has none); a name some connection has already, ignoring case, gives
// way to the proposed "TCPIP_" name. Not yet added to the project.
std::unique_ptr<THMIConnectionItem> ModuleConnection(const THMIConnectionCollection& AConnections,
                                                     const TModuleChoice& AChoice);
