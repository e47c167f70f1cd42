/*
 * Lists the panels found by a TPanelSearch and returns the chosen row. The search starts once, on
 * the first show, and again on each Refresh. Its onRowsChanged callback redraws the table as
 * answers arrive, and the selection follows the same MAC. OK stops the search and copies the
 * selected row out of the search table; Cancel calls only StopRequests.
 */
#include "ui/uSearchForm.h"

#include "project/ULang.h"
#include "ui/uDialogParts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString caption(const char* AKey, const char* AEnglish)
{
    // A missing translation falls back to the English text given by the caller.
    return LangStrOr(QStringLiteral("SearchZNT.") + QLatin1String(AKey), QString::fromUtf8(AEnglish));
}

QTableWidgetItem* cell(const QString& AText)
{
    auto* item = new QTableWidgetItem(AText);
    // Cells can be selected but not edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TSearchForm::TSearchForm(const TIniObject* AUserSettings, QWidget* AParent)
    : QDialog(AParent), FSearch(this), FGrid(Named(new QTableWidget(0, 4), QStringLiteral("grdPanels"), QStringLiteral("Panels"))),
      FNoFilter(Named(new QCheckBox(caption("DisableUDPFilter", "Disable UDP filter")), QStringLiteral("cbDisableFilter"),
                      QStringLiteral("Disable UDP filter"))),
      FRefresh(Named(new QPushButton(caption("Refresh", "&Refresh")), QStringLiteral("btnRefresh"), QStringLiteral("Refresh"))),
      FProblems(Named(new QLabel, QStringLiteral("lblProblems"), QStringLiteral("Problems")))
{
    setObjectName(QStringLiteral("searchForm"));
    setWindowTitle(caption("SearchZNT", "Search Zentaro"));
    // The broadcast address is read once here, so later changes to the settings are not seen by an
    // open dialog.
    FSearch.Broadcast = SearchBroadcastAddress(AUserSettings);
    FGrid->setHorizontalHeaderLabels({caption("IP", "IP"), caption("Port", "Port"), caption("MAC", "MAC"),
                                      caption("Description", "Description")});
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setColumnWidth(0, 110);
    FGrid->setColumnWidth(1, 50);
    FGrid->setColumnWidth(2, 140);
    FProblems->setWordWrap(true);
    FProblems->setStyleSheet(QStringLiteral("color: #a00000"));
    FProblems->hide();

    auto* tools = new QHBoxLayout;
    tools->addWidget(FRefresh);
    tools->addWidget(FNoFilter);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(FGrid);
    layout->addWidget(FProblems);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(560, 320);

    FSearch.onRowsChanged = [this] { showRows(); };
    connect(FNoFilter, &QCheckBox::toggled, this, [this](bool AOn) { FSearch.FilterDisabled = AOn; });
    connect(FRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    // A double click accepts only when the table has rows.
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (FGrid->rowCount() > 0)
            accept();
    });
}

void TSearchForm::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // The first show alone starts the search, so hiding and showing the dialog again does not
    // restart it.
    if (!FStarted) {
        FStarted = true;
        Refresh();
    }
}

void TSearchForm::Refresh()
{
    // Rows are cleared before Start so that panels from the last run disappear; showRows then
    // draws whatever the search already holds.
    FGrid->setRowCount(0);
    FSearch.Start(BindingString);
    showRows();
    showProblems();
}

// The table again, the selection kept on the same panel.
void TSearchForm::showRows()
{
    const int selected = FGrid->currentRow();
    // The selection is tracked by the MAC column rather than by row number.
    const QString selectedMac = selected >= 0 && FGrid->item(selected, 2) ? FGrid->item(selected, 2)->text() : QString();
    const QList<TPanelRow>& rows = FSearch.Table().Rows();
    FGrid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const TPanelRow& r = rows[i];
        FGrid->setItem(i, 0, cell(r.ip));
        FGrid->setItem(i, 1, cell(QString::number(r.port)));
        FGrid->setItem(i, 2, cell(r.mac));
        FGrid->setItem(i, 3, cell(r.title));
        // With nothing selected before, the first row is selected, so OK takes the first panel by
        // default. If the selected panel has gone, no row is selected.
        if (r.mac == selectedMac || (selectedMac.isEmpty() && i == 0))
            FGrid->selectRow(i);
    }
}

void TSearchForm::showProblems()
{
    FProblems->setText(FSearch.Problems().join(QLatin1Char('\n')));
    FProblems->setVisible(!FSearch.Problems().isEmpty());
}

void TSearchForm::accept()
{
    FSearch.Stop();
    const int row = FGrid->currentRow();
    const QList<TPanelRow>& rows = FSearch.Table().Rows();
    // When no valid row is current, FChosen keeps its previous value.
    if (row >= 0 && row < rows.size())
        FChosen = rows[row];
    QDialog::accept();
}

void TSearchForm::reject()
{
    FSearch.StopRequests();
    QDialog::reject();
}
