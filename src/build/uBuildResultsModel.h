#pragma once
// The results list of the main window's "Errors" page as an item model: one
// row per diagnostic of the last build, the columns "Line", "Type", "File"
// and "Message", and the place a double-click on a row opens.
#include "build/uBuildOutput.h"

#include <QAbstractTableModel>
#include <optional>

// Where a row leads: a file and a line (1 and above).
struct TResultTarget {
    QString File;
    int Line = 0;
    bool operator==(const TResultTarget&) const = default;
};

class TBuildResultsModel : public QAbstractTableModel {
public:
    enum TColumn { rcLine, rcType, rcFile, rcMessage, rcCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Shows the rows of a build whose tools ran in AFolder (relative file
    // names are taken from there).
    void setResults(const TBuildResults& AResults, const QString& AFolder);
    void clear();
    // The column titles in the window's language (in column order); an
    // empty title keeps the built-in one.
    void setColumnTitles(const QStringList& ATitles);

    // The row's file and line; none for a row without a line (a linker
    // summary, make's failure).
    std::optional<TResultTarget> target(const QModelIndex& AIndex) const;

    // The column's width in pixels; the message column takes at least this
    // and fills the rest.
    static int columnWidth(int AColumn);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    std::vector<TBuildResult> FRows;
    QString FFolder;
    QStringList FTitles;
};
