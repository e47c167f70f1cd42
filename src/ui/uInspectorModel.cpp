/*
 * Two-column table model of property names and values for the controls selected in a panel. The
 * rows are the first control's properties, filtered by IsListed so that several controls show only
 * what they share. Each edit runs through UserChange, which wraps it in one history step and
 * copies the property to the other controls when it changed. The document reports back through
 * PropChanged and ControlGone, and FEditByUser, FEditedProp and FEditedChanged let PropChanged
 * mark whether the user's own change took effect. Edits are refused until SetPanel has given a
 * panel.
 */
#include "ui/uInspectorModel.h"

#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "document/uPropsCopy.h"
#include "project/uErrors.h"
#include "project/uUserDialogs.h"

#include <QColor>
#include <algorithm>

namespace {

// Compared exactly, so "ID" is case-sensitive, unlike the names checked with isNamed.
const QString IdName = QStringLiteral("ID");

bool isNamed(const TCustomProp* Prop, const char* Name)
{
    return Prop->Name().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// A null property, one that another control lacks, counts as invisible.
bool isVisible(const TCustomProp* Prop) { return Prop && Prop->Style().contains(psVisible); }

QStringList enumItems(TCustomProp* Prop)
{
    QStringList items;
    Prop->GetEnumList(items);
    return items;
}

// Empties a property that Delete clears.
void clearValue(TCustomProp* Prop)
{
    // A property of none of these three kinds is left unchanged.
    if (auto* lines = dynamic_cast<TStrListProp*>(Prop))
        lines->setItems({});
    else if (auto* ref = dynamic_cast<TRefProp*>(Prop))
        ref->setTarget(nullptr);
    else if (auto* text = dynamic_cast<TStrProp*>(Prop))
        text->setValue(QString());
}

} // namespace

TInspectorModel::TInspectorModel(QObject* Parent) : QAbstractItemModel(Parent) {}

TInspectorModel::~TInspectorModel() = default;

void TInspectorModel::SetPanel(TFlexPanel* Panel)
{
    // Setting the same panel again keeps the selection and rows.
    if (Panel == FPanel)
        return;
    // A new panel drops the controls and rows because they belong to the old document.
    beginResetModel();
    FPanel = Panel;
    FControls.clear();
    FRows.clear();
    endResetModel();
}

void TInspectorModel::SetControls(const std::vector<TFlexControl*>& Controls)
{
    FControls = Controls;
    // Null entries are removed before the rows are rebuilt.
    std::erase(FControls, nullptr);
    RebuildProperties();
}

void TInspectorModel::RebuildProperties()
{
    // A full reset, because both the number of rows and their meaning change.
    beginResetModel();
    FRows.clear();
    if (TFlexControl* control = Control()) {
        TPropList* props = control->Props();
        for (int i = 0; i < props->Count(); ++i)
            if (IsListed(props->Prop(i)))
                FRows.push_back(props->Prop(i));
    }
    endResetModel();
}

// One control: every visible property. Several: what the first shares with
// all others (same name, same kind, visible), never "ID", and "Name" only
// among controls of one class.
bool TInspectorModel::IsListed(TCustomProp* Prop) const
{
    // A property that is not visible is never listed, whatever the selection.
    if (!isVisible(Prop))
        return false;
    if (FControls.size() == 1)
        return true;
    if (Prop->Name() == IdName)
        return false;
    const bool isName = isNamed(Prop, "Name");
    // Two boxes show Name, but a box together with an ellipse does not.
    const QString firstClass = Control()->ClassName();
    return std::all_of(FControls.begin() + 1, FControls.end(), [&](TFlexControl* other) {
        // Each other control must have a visible property of that name and of the same property
        // class; ByName's null result is caught by isVisible.
        TCustomProp* same = other->Props()->ByName(Prop->Name());
        return isVisible(same) && same->ClassName() == Prop->ClassName()
               && (!isName || other->ClassName() == firstClass);
    });
}

TCustomProp* TInspectorModel::Prop(int Row) const
{
    // Rows out of range give null, which every caller treats as nothing to do.
    return Row >= 0 && Row < int(FRows.size()) ? FRows[size_t(Row)] : nullptr;
}

int TInspectorModel::RowOf(const QString& PropName) const
{
    // Case-insensitive; the first match wins.
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i]->Name().compare(PropName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList TInspectorModel::PropNames() const
{
    QStringList names;
    for (TCustomProp* prop : FRows)
        names << prop->Name();
    return names;
}

bool TInspectorModel::IsReadOnlyRow(int Row) const
{
    TCustomProp* prop = Prop(Row);
    // A missing row, the ID, the psReadOnly style or the property's own IsReadOnly each make the
    // row read-only.
    return !prop || prop->Name() == IdName || prop->Style().contains(psReadOnly) || prop->IsReadOnly();
}

TInspectorEditStyle TInspectorModel::EditStyle(int Row) const
{
    TCustomProp* prop = Prop(Row);
    // An edit form takes precedence over an enumeration, so a property with both gets the
    // ellipsis.
    if (prop && prop->HasEditForm())
        return esEllipsis;
    if (prop && prop->IsEnum())
        return esList;
    return esText;
}

bool TInspectorModel::IsClearable(int Row) const
{
    TCustomProp* prop = Prop(Row);
    if (!prop || IsReadOnlyRow(Row))
        return false;
    // Only event-code properties and the three named properties can be cleared, and only when the
    // row is writable.
    return dynamic_cast<TEventCodeProp*>(prop) || isNamed(prop, "GoToFrame") || isNamed(prop, "RefObject")
           || isNamed(prop, "TagName");
}

// ---------------------------------------------------------------- the document tells

void TInspectorModel::ControlGone(TFlexControl* Control)
{
    // A control that is not part of the selection is ignored.
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end())
        return;
    if (it != FControls.begin()) {
        // The rows belong to the first control; a narrower choice waits for
        // the rebuild the selection change brings.
        FControls.erase(it);
        return;
    }
    // Losing the first control loses the owner of the rows, so the rest of the selection is
    // dropped as well.
    beginResetModel();
    FControls.clear();
    FRows.clear();
    endResetModel();
}

void TInspectorModel::PropChanged(TFlexControl* Control, TCustomProp* Prop)
{
    // The edited property's change is noted whichever control reports it, before the filter below.
    if (FEditByUser && Prop == FEditedProp)
        FEditedChanged = true;
    // Only the control that owns the rows refreshes a cell.
    if (Control != this->Control())
        return;
    auto it = std::find(FRows.begin(), FRows.end(), Prop);
    if (it != FRows.end())
        RowChanged(int(it - FRows.begin()));
}

// Only the value cell changes; a single cell also refreshes its open editor.
void TInspectorModel::RowChanged(int Row)
{
    const QModelIndex value = index(Row, ColValue);
    emit dataChanged(value, value);
}

// ---------------------------------------------------------------- changes by the user

bool TInspectorModel::UserChange(int Row, const std::function<void(TCustomProp*)>& Change)
{
    TCustomProp* prop = Prop(Row);
    // Not reentrant: while one change runs, a further call returns false.
    if (!prop || !FPanel || FEditByUser)
        return false;
    FEditByUser = true;
    FEditedProp = prop;
    FEditedChanged = false;
    try {
        // One history group covers the change and the copying to the other controls; the step
        // lives only inside the try block.
        TPanelStep step(FPanel, &TPanelPropsHistoryGroupClass);
        Change(prop);
        // The copy happens only if the document reported a change to the edited property, so a
        // setter that changed nothing copies nothing.
        if (FEditedChanged)
            CopyPropToControls(prop, FControls);
    } catch (const std::exception& e) {
        if (IUserDialogs* dialogs = FDialogs ? FDialogs() : nullptr)
            dialogs->error(QString::fromUtf8(e.what()));
    }
    const bool changed = FEditedChanged;
    FEditByUser = false;
    FEditedProp = nullptr;
    // The rows may have been rebuilt during the change, so the row is refreshed only if it still
    // holds the same property.
    if (Prop(Row) == prop)
        RowChanged(Row);
    return changed;
}

bool TInspectorModel::ApplyEdit(int Row, const QString& Text)
{
    TCustomProp* prop = Prop(Row);
    // Text equal to the current value is not applied, so no change is made and no step is opened.
    if (!prop || IsReadOnlyRow(Row) || Text == prop->DisplayValue())
        return false;
    return UserChange(Row, [&Text](TCustomProp* p) { p->setDisplayValue(Text); });
}

bool TInspectorModel::EditByForm(int Row)
{
    if (EditStyle(Row) != esEllipsis || IsReadOnlyRow(Row))
        return false;
    return UserChange(Row, [](TCustomProp* p) { p->Edit(); });
}

bool TInspectorModel::SelectNextItem(int Row)
{
    TCustomProp* prop = Prop(Row);
    if (!prop || EditStyle(Row) != esList)
        return false;
    const QStringList items = enumItems(prop);
    if (items.isEmpty())
        return false;
    // Cycles through the items: with items A, B, C and current C, (2 + 1) % 3 gives A. A value not
    // among the items gives -1, which yields the first item.
    const int current = items.indexOf(prop->DisplayValue());
    return ApplyEdit(Row, items.at((current + 1) % int(items.size())));
}

bool TInspectorModel::ClearProp(int Row)
{
    if (!IsClearable(Row))
        return false;
    return UserChange(Row, clearValue);
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex TInspectorModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // A flat table: only top-level indexes, with columns from 0 to ColValue.
    if (Parent.isValid() || Row < 0 || Row >= int(FRows.size()) || Column < 0 || Column > ColValue)
        return QModelIndex();
    return createIndex(Row, Column);
}

QModelIndex TInspectorModel::parent(const QModelIndex&) const { return QModelIndex(); }

int TInspectorModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TInspectorModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 2; }

QString TInspectorModel::ValueText(TCustomProp* Prop) const
{
    // An exception from reading a value shows as an empty cell instead of leaving data().
    try {
        return Prop->DisplayValue();
    } catch (const std::exception&) {
        return QString();
    }
}

QVariant TInspectorModel::data(const QModelIndex& Index, int Role) const
{
    TCustomProp* prop = Index.isValid() ? Prop(Index.row()) : nullptr;
    if (!prop)
        return QVariant();
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return Index.column() == ColName ? prop->Name() : ValueText(prop);
    case Qt::EditRole:
        return Index.column() == ColName ? prop->Name() : ValueText(prop);
    case Qt::AccessibleTextRole:
        // Screen readers get the name and the value together.
        return prop->Name() + QStringLiteral(": ") + ValueText(prop);
    case EditStyleRole:
        return int(EditStyle(Index.row()));
    case EnumListRole:
        // Only list rows offer an enum list; the others return an empty one.
        return EditStyle(Index.row()) == esList ? enumItems(prop) : QStringList();
    case ReadOnlyRole:
        return IsReadOnlyRow(Index.row());
    case Qt::ForegroundRole:
        // Read-only values are greyed.
        if (Index.column() == ColValue && IsReadOnlyRow(Index.row()))
            return QVariant::fromValue(QColor(Qt::gray));
        return QVariant();
    default:
        return QVariant();
    }
}

bool TInspectorModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    // Only the value column in EditRole is accepted; ApplyEdit refuses read-only or unchanged
    // values and reports whether anything changed.
    if (!Index.isValid() || Index.column() != ColValue || Role != Qt::EditRole)
        return false;
    return ApplyEdit(Index.row(), Value.toString());
}

Qt::ItemFlags TInspectorModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only writable text cells are flagged editable; list and ellipsis cells are not.
    if (Index.column() == ColValue && EditStyle(Index.row()) == esText && !IsReadOnlyRow(Index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TInspectorModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section > ColValue)
        return QVariant();
    // The header captions are fixed English text.
    return Section == ColName ? QStringLiteral("Property") : QStringLiteral("Value");
}
