#pragma once
// The in-place editors of the inspector's value cells: a line for typed
// values, a drop-down list (with type-ahead) for enumerations, and a
// read-only text with an ellipsis button for values edited in a dialog.
#include <QStyledItemDelegate>
#include <functional>

class TInspectorDelegate : public QStyledItemDelegate {
public:
    explicit TInspectorDelegate(QObject* Parent = nullptr);

    // The ellipsis button of a row was pressed.
    std::function<void(int Row)> OnEllipsis;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    QWidget* createList(QWidget* Parent, const QModelIndex& Index) const;
    QWidget* createEllipsis(QWidget* Parent, const QModelIndex& Index) const;
};
