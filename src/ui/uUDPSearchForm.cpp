/*
 * A dialog that runs a TModuleScan broadcast and lists the modules that answer. The scan reports
 * progress, new rows and its end through callbacks. FShownRows counts how many of the scan's rows
 * are already in the grid, so each report appends only the newer ones. Choosing a row of the
 * broadcast type fills FChosen with its IP, port 502 and name, stops the scan and accepts the
 * dialog. ModuleConnection then turns such a choice into a TCPIP connection whose name is unique
 * within the collection.
 */
#include "ui/uUDPSearchForm.h"

#include "project/ULang.h"
#include "project/uConnection.h"
#include "project/uConnectionRules.h"
#include "project/uConsts.h"
#include "project/uDM.h"
#include "ui/uDialogParts.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid's columns: the hidden TCPTYPE, then what the user sees.
enum TModuleColumn {
    // The order must match ColumnKeys, ColumnWidths and the list built by Cells.
    colTCPType,
    colConnType,
    colIP,
    colName,
    colAlias,
    colMask,
    colGateway,
    colMAC,
    colDHCP,
    colCount
};
// The hidden first column has an empty key and gets the untranslated header "TCPTYPE".
const char* const ColumnKeys[colCount] = {"", "Type", "IPPort", "Name", "Alias", "Mask", "Gateway", "MAC", "DHCP"};
const int ColumnWidths[colCount] = {0, 110, 110, 120, 120, 110, 110, 140, 50};
// chooseRow accepts only rows whose type column holds exactly this text.
const QString BroadcastFound = QStringLiteral("TCP BroadCast");

QString Lang(const char* key) { return LangStr(QStringLiteral("UDPSearch.") + QLatin1String(key)); }

QStringList Cells(const TModuleRow& r)
{
    return {r.TCPTYPE, r.CONNTYPE, r.IP, r.Name, r.Alias, r.Mask, r.Gateway, r.MAC, r.DHCP};
}

QAction* ToolAction(QToolBar& bar, const QString& objectName, const QString& accessibleName)
{
    QAction* action = bar.addAction(accessibleName);
    action->setObjectName(objectName);
    // The button is named "btn" plus the action's name without its first two characters: "acScan"
    // gives "btnScan".
    Named(bar.widgetForAction(action), QStringLiteral("btn") + objectName.mid(2), accessibleName);
    return action;
}

} // namespace

TUDPSearchForm::TUDPSearchForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("UDPSearchForm"));
    FScan = new TModuleScan(this);
    FScan->onProgress = [this](int position) { pbScan->setValue(position); };
    FScan->onRowsChanged = [this] { showNewRows(); };
    FScan->onFinished = [this] { scanFinished(); };
    buildLayout();
    loadCaptions();
}

TUDPSearchForm::~TUDPSearchForm()
{
    // The scan's callbacks reach into widgets that go before it.
    FScan->onProgress = nullptr;
    FScan->onRowsChanged = nullptr;
    FScan->onFinished = nullptr;
}

void TUDPSearchForm::buildLayout()
{
    FGrid = Named(new QTableWidget(0, colCount), QStringLiteral("sgModules"), QStringLiteral("Modules found"));
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // The loop starts after the hidden column, so that column keeps its default width, and the
    // last column stretches.
    for (int column = colConnType; column < colCount; ++column)
        FGrid->setColumnWidth(column, ColumnWidths[column]);
    FGrid->setColumnHidden(colTCPType, true);
    connect(FGrid, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // A double-click goes through the same checks as Connect.
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) { chooseRow(row); });

    pbScan = Named(new QProgressBar, QStringLiteral("pbScan"), QStringLiteral("Scan progress"));
    // The scan's progress values are put into the bar as they are, on a scale of 0 to 100.
    pbScan->setRange(0, 100);
    pbScan->hide();
    lbStatus = Named(new QLabel, QStringLiteral("lbStatus"), QStringLiteral("Status"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(FGrid, 1);
    layout->addWidget(pbScan);
    layout->addWidget(lbStatus);
    resize(900, 360);
}

QToolBar* TUDPSearchForm::buildToolBar()
{
    auto* bar = Named(new QToolBar, QStringLiteral("tbScan"), QStringLiteral("Scanning commands"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acScan = ToolAction(*bar, QStringLiteral("acScan"), QStringLiteral("Scan"));
    acConnect = ToolAction(*bar, QStringLiteral("acConnect"), QStringLiteral("Connect"));
    acClear = ToolAction(*bar, QStringLiteral("acClear"), QStringLiteral("Clear"));
    acExit = ToolAction(*bar, QStringLiteral("acExit"), QStringLiteral("Exit"));
    acConnect->setEnabled(false);
    connect(acScan, &QAction::triggered, this, [this] { scanOrStop(); });
    connect(acConnect, &QAction::triggered, this, [this] { connectRow(); });
    connect(acClear, &QAction::triggered, this, [this] { clearRows(); });
    connect(acExit, &QAction::triggered, this, [this] { reject(); });
    return bar;
}

void TUDPSearchForm::loadCaptions()
{
    setWindowTitle(Lang("UDPSearch"));
    // The text follows the scan's state, so reloading the captions during a scan keeps "Stop".
    acScan->setText(Lang(FScan->Running() ? "Stop" : "Scan"));
    acConnect->setText(Lang("Connect"));
    acClear->setText(Lang("Clear"));
    acExit->setText(Lang("Exit"));
    QStringList titles;
    for (const char* key : ColumnKeys)
        titles << (*key ? Lang(key) : QStringLiteral("TCPTYPE"));
    FGrid->setHorizontalHeaderLabels(titles);
}

void TUDPSearchForm::showEvent(QShowEvent* event)
{
    // The captions are reloaded on each showing, so a language changed in the meantime takes
    // effect.
    loadCaptions();
    QDialog::showEvent(event);
}

// The host's address-resolution cache is not emptied before the broadcast:
// only the system's administrator may do that, and the answers arrive
// whatever the cache holds.
void TUDPSearchForm::scanOrStop()
{
    if (FScan->Running()) {
        FScan->Stop();
        return;
    }
    // The grid is emptied and FShownRows reset, so the new scan's rows are listed from its first
    // row.
    FGrid->setRowCount(0);
    FShownRows = 0;
    pbScan->setValue(0);
    pbScan->show();
    lbStatus->setText(Lang("MsgSearchAvailableTCP"));
    acScan->setText(Lang("Stop"));
    // The broadcast address is read from the user configuration at each scan.
    FScan->Broadcast = SearchBroadcastAddress(FDm.UserConfigIni());
    FScan->Start();
}

void TUDPSearchForm::scanFinished()
{
    pbScan->hide();
    lbStatus->setText(Lang("MsgSearchDone"));
    acScan->setText(Lang("Scan"));
}

void TUDPSearchForm::showNewRows()
{
    const QList<TModuleRow>& rows = FScan->Rows();
    // FShownRows is first clamped to the length of the list. For example, with 5 rows shown and a
    // list of 3, nothing is added until a 4th row arrives, and then only row 3 is added.
    for (FShownRows = std::min(FShownRows, rows.size()); FShownRows < rows.size(); ++FShownRows)
        addRow(rows[FShownRows]);
}

void TUDPSearchForm::addRow(const TModuleRow& row)
{
    const int at = FGrid->rowCount();
    FGrid->insertRow(at);
    const QStringList cells = Cells(row);
    for (int column = 0; column < colCount; ++column)
        FGrid->setItem(at, column, new QTableWidgetItem(cells[column]));
}

void TUDPSearchForm::clearRows()
{
    FGrid->setRowCount(0);
    // Clear marks every row already found as shown, so only rows that arrive later appear. Connect
    // is then disabled explicitly, since no row is selected any more.
    FShownRows = FScan->Rows().size();
    selectionChanged();
}

void TUDPSearchForm::selectionChanged() { acConnect->setEnabled(!FGrid->selectedItems().isEmpty()); }

void TUDPSearchForm::connectRow()
{
    const QList<QTableWidgetItem*> selected = FGrid->selectedItems();
    // Single selection means all selected items lie in one row; its first item gives that row.
    if (!selected.isEmpty())
        chooseRow(selected.first()->row());
}

void TUDPSearchForm::chooseRow(int row)
{
    const auto cell = [&](int column) {
        const QTableWidgetItem* item = FGrid->item(row, column);
        return item ? item->text() : QString();
    };
    // A row out of range or of another type is ignored, and the dialog stays open.
    if (row < 0 || row >= FGrid->rowCount() || cell(colConnType) != BroadcastFound)
        return;
    FChosen = {cell(colIP), 502, cell(colName)};
    // The scan is stopped before the dialog closes, so its callbacks no longer reach the grid.
    if (FScan->Running())
        FScan->Stop();
    accept();
}

void TUDPSearchForm::reject()
{
    // Reached through the Exit action as well; a running scan is stopped before the dialog closes.
    if (FScan->Running())
        FScan->Stop();
    QDialog::reject();
}

// Builds TCPIP connection fields from the choice's trimmed IP and its port, then creates the
// connection from them.
std::unique_ptr<THMIConnectionItem> ModuleConnection(const THMIConnectionCollection& AConnections,
                                                     const TModuleChoice& AChoice)
{
    TConnectionFields fields;
    fields.Interface = QStringLiteral("TCPIP");
    fields.IP = AChoice.IP.trimmed();
    fields.Port = QString::number(AChoice.Port);
    std::unique_ptr<THMIConnectionItem> connection = NewConnectionFromFields(fields);
    const QString name = AChoice.Name.trimmed();
    // A blank name falls back to the connection's AutoName; any other name is passed through
    // IdentifierForm.
    connection->setName(name.isEmpty() ? connection->AutoName() : IdentifierForm(name));
    // If that name is already used in AConnections, a name proposed for the TCPIP interface
    // replaces it.
    if (ConnectionNameTaken(AConnections, connection->Name()))
        connection->setName(ProposedConnectionName(AConnections, fields.Interface));
    return connection;
}
