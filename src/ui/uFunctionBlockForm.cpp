/*
 * Dialog for picking a function block from a catalogue built from the given folder. The category
 * list and the block table write the user's choice back into FCatalogue. The catalogue supplies
 * the rows for the table and decides in accept whether OK may end the dialog. The choice is read
 * through Catalogue().
 */
#include "ui/uFunctionBlockForm.h"

#include "project/ULang.h"
#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFunctionBlockForm::TFunctionBlockForm(const TFunctionBlockFolder& AFolder, QWidget* AParent)
    : QDialog(AParent), FCatalogue(AFolder),
      FCategories(Named(new QListWidget, QStringLiteral("lstCategories"), QStringLiteral("Categories"))),
      FBlocks(Named(new QTableWidget(0, 3), QStringLiteral("gridBlocks"), QStringLiteral("Function Blocks")))
{
    setObjectName(QStringLiteral("functionBlockForm"));
    // Each caption is looked up by the catalogue's key, with an English default.
    setWindowTitle(LangStrOr(QLatin1String(TFunctionBlockCatalogue::CaptionKey), QStringLiteral("Function Block")));
    const QStringList defaults = {QStringLiteral("Function Name"), QStringLiteral("Display Name"),
                                  QStringLiteral("Caption")};
    QStringList titles;
    // Column key i is paired with default i; value(i) yields an empty key if ColumnKeys has fewer
    // entries.
    for (int i = 0; i < defaults.size(); ++i)
        titles << LangStrOr(TFunctionBlockCatalogue::ColumnKeys().value(i), defaults[i]);
    FBlocks->setHorizontalHeaderLabels(titles);
    // Rows are read-only and selected whole, one at a time, so the current row is the choice.
    FBlocks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FBlocks->setSelectionBehavior(QAbstractItemView::SelectRows);
    FBlocks->setSelectionMode(QAbstractItemView::SingleSelection);
    FBlocks->verticalHeader()->hide();
    FBlocks->horizontalHeader()->setStretchLastSection(true);
    FCategories->addItems(FCatalogue.Categories());
    // The category is set before the handler is connected, so it does not trigger a refill; the
    // constructor fills the table once at the end.
    FCategories->setCurrentRow(FCatalogue.CategoryIndex());
    // The catalogue is updated first so that fillBlocks reads the new category's rows.
    connect(FCategories, &QListWidget::currentRowChanged, this, [this](int ARow) {
        FCatalogue.setCategoryIndex(ARow);
        fillBlocks();
    });
    // The first argument of currentCellChanged is the new current row, or -1 when no cell is
    // current.
    connect(FBlocks, &QTableWidget::currentCellChanged, this, [this](int ARow) { FCatalogue.setRowIndex(ARow); });
    // A double-click goes through accept and so through the catalogue's check.
    connect(FBlocks, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    auto* lists = new QHBoxLayout;
    lists->addWidget(FCategories, 1);
    lists->addWidget(FBlocks, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(720, 400);
    fillBlocks();
}

void TFunctionBlockForm::fillBlocks()
{
    // Blocking the table's signals stops clearing and refilling from reporting row changes that
    // would overwrite the catalogue's row index.
    const QSignalBlocker quiet(FBlocks);
    FBlocks->setRowCount(0);
    for (const TFunctionBlockRow& block : FCatalogue.Rows()) {
        const int row = FBlocks->rowCount();
        FBlocks->insertRow(row);
        FBlocks->setItem(row, 0, new QTableWidgetItem(block.FunctionName));
        FBlocks->setItem(row, 1, new QTableWidgetItem(block.DisplayName));
        FBlocks->setItem(row, 2, new QTableWidgetItem(block.Caption));
    }
    if (FCatalogue.RowIndex() >= 0)
        FBlocks->selectRow(FCatalogue.RowIndex());
}

void TFunctionBlockForm::accept()
{
    // When the catalogue refuses, the dialog is rejected, so a refused OK ends the same way as
    // Cancel.
    if (FCatalogue.CanAccept())
        QDialog::accept();
    else
        reject();
}
