/*
 * Adapts the program's tags to a two-column table model. setTags replaces the names and forgets
 * all values. setValues stores a new list of values and signals only the span of rows that
 * changed. Editing a value never stores it: setData parses the text with SimulatorTagValue and
 * passes a valid number to onForce, or a message to onRefused. The cell keeps its old value until
 * the next setValues reports the new one.
 */
#include "ui/uSimulatorTagModel.h"

#include "build/uSimulatorLink.h"

bool TSimulatorTagModel::isCell(const QModelIndex& AIndex) const
{
    // The model check rejects indexes that belong to another model, such as a proxy. The bounds
    // check rejects indexes left over from a row count that was larger before setTags.
    return AIndex.isValid() && AIndex.model() == this && AIndex.row() < FNames.size() && AIndex.column() < tcCount;
}

void TSimulatorTagModel::setTags(const QStringList& ANames)
{
    beginResetModel();
    FNames = ANames;
    FValues.clear();
    endResetModel();
}

void TSimulatorTagModel::setValues(const QList<qint64>& AValues)
{
    // A list of another length, for example one sized for the tags before setTags, is dropped
    // whole.
    if (AValues.size() != FNames.size())
        return;
    // first and last mark the span of rows that changed. For old {1,2,3,4} and new {1,9,3,7},
    // first is 1 and last is 3, so rows 1 to 3 are signalled, unchanged row 2 included. Right
    // after setTags, FValues is empty, so every row counts as changed.
    int first = -1, last = -1;
    for (int row = 0; row < AValues.size(); ++row)
        if (FValues.size() != AValues.size() || FValues[row] != AValues[row]) {
            first = first < 0 ? row : first;
            last = row;
        }
    FValues = AValues;
    // Both columns: a change of the one cell being edited would put the new
    // value into the user's editor.
    if (first >= 0)
        emit dataChanged(index(first, tcName), index(last, tcValue), {Qt::DisplayRole, Qt::EditRole});
}

int TSimulatorTagModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FNames.size());
}

int TSimulatorTagModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : tcCount;
}

QVariant TSimulatorTagModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!isCell(AIndex) || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
        return {};
    if (AIndex.column() == tcName)
        return FNames[AIndex.row()];
    // While no values are known, the value column shows an empty text rather than 0.
    if (FValues.isEmpty())
        return QString();
    return QString::number(FValues[AIndex.row()]);
}

bool TSimulatorTagModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (!isCell(AIndex) || AIndex.column() != tcValue || ARole != Qt::EditRole)
        return false;
    const QString text = AValue.toString();
    const std::optional<qint64> value = SimulatorTagValue(text);
    if (!value) {
        if (onRefused)
            onRefused(QStringLiteral("\"%1\" is not a value for %2: type a whole number from -2147483648 to "
                                     "4294967295 (decimal, or hexadecimal with 0x)")
                          .arg(text, FNames[AIndex.row()]));
        // Refused text is not kept anywhere; the editor closes without changing the row.
        return false;
    }
    if (onForce)
        onForce(FNames[AIndex.row()], *value);
    // The result is true even though FValues is unchanged; the row shows the forced value only
    // once setValues reports it.
    return true;
}

Qt::ItemFlags TSimulatorTagModel::flags(const QModelIndex& AIndex) const
{
    if (!isCell(AIndex))
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return AIndex.column() == tcValue ? flags | Qt::ItemIsEditable : flags;
}

QVariant TSimulatorTagModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // Vertical headers and other roles fall back to the base class, so the rows keep its default
    // headers.
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    return ASection == tcName ? QStringLiteral("Name") : QStringLiteral("Value");
}
