/*
 * Item delegate that picks the editor for an inspector value cell by the edit style the model
 * reports for it. Text rows get a frameless line edit. Enumerations get a combo box filled from
 * the model's enum list. Dialog-edited values get a label with a "..." button that calls
 * OnEllipsis with the row. setEditorData and setModelData move the value between the model's
 * EditRole and whichever editor is present; the ellipsis editor only shows the text and writes
 * nothing back.
 */
#include "ui/uInspectorDelegate.h"

#include "ui/uInspectorModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

TInspectorEditStyle styleOf(const QModelIndex& Index)
{
    return TInspectorEditStyle(Index.data(TInspectorModel::EditStyleRole).toInt());
}

} // namespace

TInspectorDelegate::TInspectorDelegate(QObject* Parent) : QStyledItemDelegate(Parent) {}

QWidget* TInspectorDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                          const QModelIndex& Index) const
{
    switch (styleOf(Index)) {
    case esList:
        return createList(Parent, Index);
    case esEllipsis:
        return createEllipsis(Parent, Index);
    case esText:
        break;
    }
    // esText falls through to the line edit, which has no frame so it fits inside the cell.
    auto* line = new QLineEdit(Parent);
    line->setObjectName(QStringLiteral("inplaceEdit"));
    line->setFrame(false);
    (void)Option;
    return line;
}

// A chosen item is applied at once.
QWidget* TInspectorDelegate::createList(QWidget* Parent, const QModelIndex& Index) const
{
    auto* list = new QComboBox(Parent);
    list->setObjectName(QStringLiteral("inplaceList"));
    // The accessible name is the property name from the name column of the same row.
    list->setAccessibleName(Index.siblingAtColumn(TInspectorModel::ColName).data().toString());
    list->addItems(Index.data(TInspectorModel::EnumListRole).toStringList());
    // createList is const but commitData is a signal, a non-const member, so the delegate is cast
    // to emit it.
    auto* self = const_cast<TInspectorDelegate*>(this);
    // activated fires only on a user choice, not on setCurrentIndex in setEditorData, so filling
    // the editor never commits a value.
    connect(list, &QComboBox::activated, self, [self, list] { emit self->commitData(list); });
    return list;
}

QWidget* TInspectorDelegate::createEllipsis(QWidget* Parent, const QModelIndex& Index) const
{
    auto* box = new QWidget(Parent);
    box->setObjectName(QStringLiteral("inplaceEllipsis"));
    box->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(2);
    auto* text = new QLabel(box);
    text->setObjectName(QStringLiteral("ellipsisText"));
    auto* button = new QToolButton(box);
    button->setObjectName(QStringLiteral("ellipsisButton"));
    button->setText(QStringLiteral("..."));
    button->setAccessibleName(Index.siblingAtColumn(TInspectorModel::ColName).data().toString() + QStringLiteral(" ..."));
    layout->addWidget(text, 1);
    layout->addWidget(button);
    // A persistent index becomes invalid when its row is removed or the model is reset, so a click
    // after a rebuild is ignored.
    const QPersistentModelIndex at(Index);
    // Using box as the context object ends the connection when the editor is destroyed.
    connect(button, &QToolButton::clicked, box, [this, at] {
        if (OnEllipsis && at.isValid())
            OnEllipsis(at.row());
    });
    return box;
}

void TInspectorDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const
{
    const QString value = Index.data(Qt::EditRole).toString();
    // For the list, findText returns -1 for a value that is not among the items, which leaves no
    // item current.
    if (auto* line = dynamic_cast<QLineEdit*>(Editor))
        line->setText(value);
    else if (auto* list = dynamic_cast<QComboBox*>(Editor))
        list->setCurrentIndex(list->findText(value));
    else if (auto* text = Editor->findChild<QLabel*>(QStringLiteral("ellipsisText")))
        text->setText(value);
}

void TInspectorDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const
{
    if (auto* line = dynamic_cast<QLineEdit*>(Editor))
        Model->setData(Index, line->text());
    else if (auto* list = dynamic_cast<QComboBox*>(Editor); list && list->currentIndex() >= 0)
        Model->setData(Index, list->currentText());
}

void TInspectorDelegate::updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                                              const QModelIndex&) const
{
    Editor->setGeometry(Option.rect);
}

QSize TInspectorDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    // Rows are at least the font height plus 8 pixels so the in-place editors fit; a font height
    // of 16 gives at least 24.
    size.setHeight(qMax(size.height(), Option.fontMetrics.height() + 8));
    return size;
}
