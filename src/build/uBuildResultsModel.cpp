/*
 * Holds a copy of the judged rows and of the folder the tools ran in, and serves them to a Qt view
 * as a flat table of four text columns. setResults replaces everything in one model reset. target
 * turns a row into a cleaned absolute file path and a line to open, and gives nothing for a row
 * without a line or a file. Titles come from setColumnTitles where given, otherwise from the
 * built-in English names.
 */
#include "build/uBuildResultsModel.h"

#include <QDir>

namespace {

struct TColumnInfo {
    const char* Title;
    int Width;
};

// Indexed by TColumn, so the order must follow the enum from rcLine to rcMessage.
const TColumnInfo Columns[TBuildResultsModel::rcCount] = {
    {"Line", 60},
    {"Type", 150},
    {"File", 100},
    {"Message", 300},
};

// Any column other than the first three gives the message.
const QString& cell(const TBuildResult& ARow, int AColumn)
{
    switch (AColumn) {
    case TBuildResultsModel::rcLine:
        return ARow.Line;
    case TBuildResultsModel::rcType:
        return ARow.Type;
    case TBuildResultsModel::rcFile:
        return ARow.File;
    default:
        return ARow.Message;
    }
}

} // namespace

void TBuildResultsModel::setResults(const TBuildResults& AResults, const QString& AFolder)
{
    beginResetModel();
    FRows = AResults.Rows;
    FFolder = AFolder;
    endResetModel();
}

void TBuildResultsModel::clear() { setResults({}, QString()); }

std::optional<TResultTarget> TBuildResultsModel::target(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || !checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return std::nullopt;
    const TBuildResult& row = FRows[size_t(AIndex.row())];
    if (row.lineNumber() == 0 || row.File.isEmpty())
        return std::nullopt;
    const QString file = FFolder.isEmpty() ? row.File : QDir(FFolder).absoluteFilePath(row.File);
    return TResultTarget{QDir::cleanPath(file), row.lineNumber()};
}

int TBuildResultsModel::columnWidth(int AColumn)
{
    return AColumn >= 0 && AColumn < rcCount ? Columns[AColumn].Width : 0;
}

int TBuildResultsModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FRows.size());
}

int TBuildResultsModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : rcCount; }

QVariant TBuildResultsModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!checkIndex(AIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole)
        return {};
    return cell(FRows[size_t(AIndex.row())], AIndex.column());
}

QVariant TBuildResultsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= rcCount)
        return {};
    const QString title = FTitles.value(ASection);
    return title.isEmpty() ? QString::fromLatin1(Columns[ASection].Title) : title;
}

void TBuildResultsModel::setColumnTitles(const QStringList& ATitles)
{
    FTitles = ATitles;
    emit headerDataChanged(Qt::Horizontal, 0, rcCount - 1);
}
