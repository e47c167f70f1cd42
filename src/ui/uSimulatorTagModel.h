#pragma once
// The simulator's live tag table as an item model: one row a tag of the
// simulated program (in its dictionary's order), the columns "Name" and
// "Value". The value column is editable like a PLC's watch table: a number
// typed there forces the tag in the program (decimal, or hexadecimal with
// "0x", with an optional sign); the row shows the new value once the program
// reports it.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

class TSimulatorTagModel : public QAbstractTableModel {
public:
    enum TColumn { tcName, tcValue, tcCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The program's tags; their values are unknown until setValues.
    void setTags(const QStringList& ANames);
    // The values in the order of the tags (a list of another length is
    // ignored).
    void setValues(const QList<qint64>& AValues);

    // A valid number typed for the tag of that name.
    std::function<void(const QString& name, qint64 value)> onForce;
    // A text that is no value, with the message for the user.
    std::function<void(const QString& message)> onRefused;

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    bool isCell(const QModelIndex& AIndex) const;

    QStringList FNames;
    QList<qint64> FValues;   // empty while none are known
};
