/*
 * Runs the property inspector's tree view over a TInspectorModel and keeps one persistent editor
 * on the value cell of the current row. Changes of the current row go through currentChanged: it
 * records the row's property name, closes the previous row's editor and opens one for the new row
 * unless the row is edited as text or is read-only. FEditorIndex links the open and close steps
 * and is dropped before every model reset. After the reset the remembered name is made current
 * again. The delegate's ellipsis button, double-clicks on list rows and the Delete key, in the
 * view or in an open editor, are passed on to the model.
 */
#include "ui/uFlexInspector.h"

#include "document/uFlexProps.h"
#include "ui/uInspectorDelegate.h"
#include "ui/uInspectorModel.h"

#include <QHeaderView>
#include <QKeyEvent>

// The model and the delegate are children of the view, so they are destroyed with it.
TFlexInspector::TFlexInspector(QWidget* Parent)
    : QTreeView(Parent), FModel(new TInspectorModel(this)), FDelegate(new TInspectorDelegate(this))
{
    setObjectName(QStringLiteral("inspector"));
    setAccessibleName(QStringLiteral("Properties"));
    setModel(FModel);
    setItemDelegate(FDelegate);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a text row start its line editor, since text rows get no
    // persistent editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(TInspectorModel::ColName, QHeaderView::Interactive);
    header()->resizeSection(TInspectorModel::ColName, 110);
    // The delegate reports the row of the pressed ellipsis button, and the model runs the form
    // editor for that row.
    FDelegate->OnEllipsis = [this](int Row) { FModel->EditByForm(Row); };
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { RowDoubleClicked(i); });
    // The rows may go with their document: nothing of them is read here.
    connect(FModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FEditorIndex = QPersistentModelIndex(); });
    // Setting a current index here goes through currentChanged, which opens the editor of the
    // reselected row.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { ReselectAfterReset(); });
}

TFlexInspector::~TFlexInspector() = default;

TCustomProp* TFlexInspector::SelectedProp() const
{
    return currentIndex().isValid() ? FModel->Prop(currentIndex().row()) : nullptr;
}

bool TFlexInspector::SelectProp(const QString& PropName)
{
    const int row = FModel->RowOf(PropName);
    if (row < 0)
        return false;
    // Through currentChanged, this also records the property name and opens the row's editor.
    setCurrentIndex(FModel->index(row, TInspectorModel::ColName));
    return true;
}

// The row of the property shown before, or the first row.
void TFlexInspector::ReselectAfterReset()
{
    // An empty model leaves FLastPropName as it is, so a later reset can still find that property.
    if (FModel->rowCount() == 0)
        return;
    // If the remembered property is no longer listed, the first row becomes current.
    if (!SelectProp(FLastPropName))
        setCurrentIndex(FModel->index(0, TInspectorModel::ColName));
}

void TFlexInspector::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    QTreeView::currentChanged(Current, Previous);
    // The name is recorded even when only the column changed, so it always matches the current
    // row.
    if (TCustomProp* prop = Current.isValid() ? FModel->Prop(Current.row()) : nullptr)
        FLastPropName = prop->Name();
    // Moving between the cells of the same row keeps the open editor and what it holds.
    if (Current.isValid() && Previous.isValid() && Current.row() == Previous.row())
        return;
    CloseRowEditor();
    if (Current.isValid())
        OpenRowEditor(Current.row());
}

// Lists and ellipsis buttons stay open on the current row; typed values open on demand.
void TFlexInspector::OpenRowEditor(int Row)
{
    // Text rows open through the edit triggers instead; read-only rows get no editor at all.
    if (FModel->EditStyle(Row) == esText || FModel->IsReadOnlyRow(Row))
        return;
    FEditorIndex = FModel->index(Row, TInspectorModel::ColValue);
    openPersistentEditor(FEditorIndex);
    // The filter sends Delete pressed inside the editor to eventFilter.
    if (QWidget* editor = indexWidget(FEditorIndex))
        editor->installEventFilter(this);
}

void TFlexInspector::CloseRowEditor()
{
    // The persistent index follows the row through inserts and removals and becomes invalid if the
    // row is removed.
    if (FEditorIndex.isValid() && isPersistentEditorOpen(FEditorIndex))
        closePersistentEditor(FEditorIndex);
    FEditorIndex = QPersistentModelIndex();
}

void TFlexInspector::RowDoubleClicked(const QModelIndex& Index)
{
    // A double-click on an editable enumeration row steps to its next item.
    if (Index.isValid() && FModel->EditStyle(Index.row()) == esList && !FModel->IsReadOnlyRow(Index.row()))
        FModel->SelectNextItem(Index.row());
}

bool TFlexInspector::ClearCurrent()
{
    // With no current row this returns false without asking the model.
    return currentIndex().isValid() && FModel->ClearProp(currentIndex().row());
}

void TFlexInspector::keyPressEvent(QKeyEvent* Event)
{
    // If the property cannot be cleared, or an editor is active, the key goes on to the normal
    // view handling.
    if (Event->key() == Qt::Key_Delete && state() != EditingState && ClearCurrent())
        return;
    QTreeView::keyPressEvent(Event);
}

// Delete pressed in an open list or ellipsis editor clears the row as well.
bool TFlexInspector::eventFilter(QObject* Watched, QEvent* Event)
{
    // When clearing fails, the event is passed on, so the editor still receives the key.
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete
        && ClearCurrent())
        return true;
    return QTreeView::eventFilter(Watched, Event);
}
