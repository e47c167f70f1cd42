/*
 * Builds the manual range dialog as a grid with one row per range, seeded with one row for each of
 * the four range kinds, plus base-address radio buttons and Add and Delete buttons. Each row has a
 * fixed type name and comment and editable start and count numbers, and Ranges() reads the rows
 * back in grid order. Switching the base shifts every start address already entered, so each
 * number keeps pointing at the same register. accept() checks the ranges and only then hands them,
 * with the base, to the tag table passed in.
 */
#include "ui/uDeviceIoForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uDeviceTagTable.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column order of the grid; colCountOfColumns doubles as the column count given to the table, so a
// new column belongs before it.
enum TColumn { colIOType, colAddress, colCount, colComment, colCountOfColumns };

struct TRangeKind {
    TIOType type;
    const char* comment;
};
// The constructor seeds its rows in this order and the Add menu lists the kinds in this order; the
// comment text appears in the grid and in the invalid-range message.
const TRangeKind RangeKinds[] = {
    {ioDO, "0X: Coils, FC 1/5/15"},
    {ioDI, "1X: Discrete Inputs, FC 2"},
    {ioAO, "4X: Holding Registers, FC 3/6/16"},
    {ioAI, "3X: Input Registers, FC 4"},
};

// Linear lookup by type; a type missing from RangeKinds gives an empty comment.
QString CommentOf(TIOType type)
{
    for (const TRangeKind& k : RangeKinds)
        if (k.type == type)
            return QLatin1String(k.comment);
    return QString();
}

// The cell can be selected but not edited, so the type name that Ranges() turns back into a type
// is always one the code wrote.
QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The number is stored as an int under EditRole, which NumberAt reads back; a fresh item has no
// text until this is set.
QTableWidgetItem* NumberItem(qint32 value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::EditRole, value);
    return item;
}

// Assumes the cell exists, which insertRow guarantees for every row; text that is not a number
// reads as 0 through toInt.
qint32 NumberAt(const QTableWidget& grid, int row, int column) { return grid.item(row, column)->data(Qt::EditRole).toInt(); }

// Captions come from the "ImportTags." section of the language table, e.g. Lang("Add") looks up
// "ImportTags.Add".
QString Lang(const char* key) { return LangStr(QStringLiteral("ImportTags.") + QLatin1String(key)); }

} // namespace

TDeviceIoForm::TDeviceIoForm(QWidget* parent, TDataModule& dm, TDeviceTagTable& table)
    : QDialog(parent), FDm(dm), FTable(table)
{
    setObjectName(QStringLiteral("DeviceIoForm"));
    // The grid must exist before addRow runs; every seeded row starts at FBase (0 here) with a
    // count of 0.
    buildLayout();
    for (const TRangeKind& k : RangeKinds)
        addRow(k.type);
    loadCaptions();
}

void TDeviceIoForm::buildLayout()
{
    FGrid = Named(new QTableWidget(0, colCountOfColumns), QStringLiteral("gridRanges"), QStringLiteral("Ranges"));
    FGrid->verticalHeader()->hide();
    // Only the comment column stretches, so the number columns keep their width when the dialog
    // grows.
    FGrid->horizontalHeader()->setSectionResizeMode(colComment, QHeaderView::Stretch);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rbBase0 = Named(new QRadioButton, QStringLiteral("rbBase0"), QStringLiteral("Base 0"));
    rbBase1 = Named(new QRadioButton, QStringLiteral("rbBase1"), QStringLiteral("Base 1"));
    rbBase0->setChecked(true);
    // Only rbBase1 is connected: checking either button of the exclusive pair toggles rbBase1, so
    // this one handler covers both directions.
    connect(rbBase1, &QRadioButton::toggled, this, [this](bool on) { setBaseAddress(on ? 1 : 0); });
    btnAdd = Named(new QPushButton, QStringLiteral("btnAdd"), QStringLiteral("Add"));
    // The menu is a child of the button and goes with it; each action adds a row of its kind, with
    // the type captured by value.
    auto* types = new QMenu(btnAdd);
    for (const TRangeKind& k : RangeKinds)
        connect(types->addAction(IOTypeName(k.type) + QStringLiteral("  ") + QLatin1String(k.comment)),
                &QAction::triggered, this, [this, t = k.type] { addRow(t); });
    btnAdd->setMenu(types);
    btnDelete = Named(new QPushButton, QStringLiteral("btnDelete"), QStringLiteral("Delete"));
    // currentRow() is -1 with no current row, which deleteRow ignores.
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteRow(FGrid->currentRow()); });
    // With autoDefault on, a focused Add or Delete would become the dialog's default button and
    // take Enter.
    for (QPushButton* b : {btnAdd, btnDelete})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(rbBase0);
    top->addWidget(rbBase1);
    top->addStretch();
    top->addWidget(btnAdd);
    top->addWidget(btnDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FGrid);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(560, 300);
}

void TDeviceIoForm::loadCaptions()
{
    setWindowTitle(Lang("ImportTags"));
    rbBase0->setText(Lang("Base0"));
    rbBase1->setText(Lang("Base1"));
    btnAdd->setText(Lang("Add"));
    btnDelete->setText(Lang("Delete"));
    FGrid->setHorizontalHeaderLabels({Lang("IOType"), Lang("Address"), Lang("Count"), Lang("Comment")});
}

void TDeviceIoForm::showEvent(QShowEvent* event)
{
    // Captions are reloaded on every show, so a language switched after construction is picked up.
    loadCaptions();
    QDialog::showEvent(event);
}

void TDeviceIoForm::setBaseAddress(int base)
{
    // An unchanged base returns early, so the addresses are never shifted twice; e.g. start 100 at
    // base 0 becomes 101 at base 1 and 100 again back at base 0.
    if (base == FBase)
        return;
    const int shift = base - FBase;
    FBase = base;
    for (int r = 0; r < FGrid->rowCount(); ++r)
        FGrid->item(r, colAddress)->setData(Qt::EditRole, NumberAt(*FGrid, r, colAddress) + shift);
    // Blocking rbBase1 keeps the check below from re-entering setBaseAddress through toggled,
    // while a call from code still brings the radio buttons in step.
    const QSignalBlocker block(rbBase1);
    (base ? rbBase1 : rbBase0)->setChecked(true);
}

void TDeviceIoForm::addRow(TIOType type)
{
    // The row goes after the last row of the same type, else at the end; with rows DO, DI, AO, AI,
    // adding a DI row inserts at index 2.
    int at = FGrid->rowCount();
    for (int r = 0; r < FGrid->rowCount(); ++r)
        if (FGrid->item(r, colIOType)->text() == IOTypeName(type))
            at = r + 1;
    insertRow(at, type);
}

void TDeviceIoForm::insertRow(int at, TIOType type)
{
    // Every row gets all four items, which NumberAt and Ranges rely on; the start defaults to the
    // current base.
    FGrid->insertRow(at);
    FGrid->setItem(at, colIOType, FixedItem(IOTypeName(type)));
    FGrid->setItem(at, colAddress, NumberItem(FBase));
    FGrid->setItem(at, colCount, NumberItem(0));
    FGrid->setItem(at, colComment, FixedItem(CommentOf(type)));
}

void TDeviceIoForm::deleteRow(int row)
{
    if (row >= 0 && row < FGrid->rowCount())
        FGrid->removeRow(row);
}

QList<TIoRange> TDeviceIoForm::Ranges() const
{
    QList<TIoRange> ranges;
    for (int r = 0; r < FGrid->rowCount(); ++r)
        ranges.append({IOTypeFromName(FGrid->item(r, colIOType)->text()), NumberAt(*FGrid, r, colAddress),
                       NumberAt(*FGrid, r, colCount)});
    return ranges;
}

void TDeviceIoForm::accept()
{
    const QList<TIoRange> ranges = Ranges();
    for (const TIoRange& r : ranges)
        if (r.Start < 0 || r.Count < 0) {
            // The first range with a negative start or count stops the loop, its kind's comment
            // goes into the message, and the dialog stays open without touching the table.
            FDm.Dialogs().warning(LangStr(QStringLiteral("ImportTags.ErrMsgInvalidRange"), CommentOf(r.Type)));
            return;
        }
    // The base travels with the ranges because the start addresses are written in that numbering.
    FTable.ImportRanges(ranges, FBase);
    QDialog::accept();
}
