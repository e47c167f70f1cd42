/*
 * Edits a string list property as a two-column name/value table. The constructor splits each line
 * of the property at its first '=' into a row; the command row adds, deletes and moves rows; Apply
 * writes the table back through Lines, which joins each row again with '='. Until Apply runs,
 * edits live only in the grid.
 */
#include "ui/uUserDataForm.h"

#include "document/uFlexPropKinds.h"
#include "project/ULang.h"
#include "ui/uDialogParts.h"

#include <QHeaderView>
#include <QTableWidget>

TUserDataForm::TUserDataForm(TStrListProp& Prop, QWidget* parent)
    : TPropEditForm(LangStr("UserData.UserData"), parent), grid(Named(new QTableWidget(0, 2), "grid", "Data")),
      FProp(Prop)
{
    grid->setHorizontalHeaderLabels({LangStr("UserData.Name"), LangStr("UserData.Value")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    addWide(grid);
    addWide(commands());
    finish();
    resize(420, 300);

    for (const QString& line : Prop.Items()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        grid->insertRow(grid->rowCount());
        // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c"; a line without '='
        // becomes a name with an empty value.
        setRow(grid->rowCount() - 1, eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1));
    }
}

QWidget* TUserDataForm::commands()
{
    return CommandRow(*this, {{LangStr("UserData.Add"), "Add", [this] { AddPair(); }},
                              {LangStr("UserData.Delete"), "Delete", [this] { DeleteCurrent(); }},
                              {LangStr("UserData.MoveUp"), "MoveUp", [this] { MoveCurrent(-1); }},
                              {LangStr("UserData.MoveDown"), "MoveDown", [this] { MoveCurrent(1); }}});
}

void TUserDataForm::setRow(int Row, const QString& Name, const QString& Value)
{
    grid->setItem(Row, 0, new QTableWidgetItem(Name));
    grid->setItem(Row, 1, new QTableWidgetItem(Value));
}

QStringList TUserDataForm::Lines() const
{
    QStringList lines;
    for (int r = 0; r < grid->rowCount(); ++r) {
        // A missing cell counts as empty. Names are trimmed and values are kept exactly as typed.
        const QString name = grid->item(r, 0) ? grid->item(r, 0)->text().trimmed() : QString();
        const QString value = grid->item(r, 1) ? grid->item(r, 1)->text() : QString();
        // Rows with both cells empty are dropped; a value without a name still gives "=value".
        if (!name.isEmpty() || !value.isEmpty())
            lines << name + '=' + value;
    }
    return lines;
}

void TUserDataForm::AddPair()
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    setRow(row, QString(), QString());
    grid->setCurrentCell(row, 0);
    // Puts the new last row's name cell straight into editing.
    grid->editItem(grid->item(row, 0));
}

void TUserDataForm::DeleteCurrent()
{
    const int row = grid->currentRow();
    if (row >= 0)
        grid->removeRow(row);
}

void TUserDataForm::MoveCurrent(int Delta)
{
    const int row = grid->currentRow();
    const int to = row + Delta;
    // Nothing moves without a current row, or at the top or bottom edge.
    if (row < 0 || to < 0 || to >= grid->rowCount())
        return;
    for (int column = 0; column < 2; ++column) {
        // Both items are taken out before either is set back, so neither is lost when the other
        // takes its cell.
        QTableWidgetItem* a = grid->takeItem(row, column);
        QTableWidgetItem* b = grid->takeItem(to, column);
        grid->setItem(row, column, b);
        grid->setItem(to, column, a);
    }
    // The selection follows the moved pair and keeps its column, or column 0 when there is none.
    grid->setCurrentCell(to, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
}

void TUserDataForm::Apply()
{
    FProp.setItems(Lines());
}
