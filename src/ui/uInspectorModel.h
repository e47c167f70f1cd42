#pragma once
// The rows of the property inspector: the visible properties of the
// inspected control in the alphabetical order of its property list (with
// several controls selected only those they share), two columns (name,
// value), and the changes the user makes through them. Every change is one
// undo step "Change control(s) properties" of the document, carried over to
// the other selected controls.
#include <QAbstractItemModel>
#include <QStringList>
#include <functional>
#include <vector>

class IUserDialogs;
class TCustomProp;
class TFlexControl;
class TFlexPanel;

// How the value of a row is edited in place.
enum TInspectorEditStyle {
    esText,      // typed into a line
    esList,      // chosen from a drop-down list
    esEllipsis,  // through the property's editor dialog
};

class TInspectorModel : public QAbstractItemModel {
public:
    enum Column { ColName, ColValue };
    enum Role {
        EditStyleRole = Qt::UserRole + 1,  // TInspectorEditStyle of the row
        EnumListRole,                      // the items of a list row
        ReadOnlyRole,                      // the property cannot be changed
    };

    explicit TInspectorModel(QObject* Parent = nullptr);
    ~TInspectorModel() override;

    // Where messages about failed changes go (asked each time: the window's
    // dialogs may be replaced; none or null: they are dropped).
    void setDialogs(std::function<IUserDialogs*()> Dialogs) { FDialogs = std::move(Dialogs); }

    // The document whose controls are inspected (null: none; the rows go).
    void SetPanel(TFlexPanel* Panel);
    TFlexPanel* Panel() const { return FPanel; }
    // Inspects Controls.front(); the others narrow the rows to what they
    // share and receive the changes. Rebuilds the rows.
    void SetControls(const std::vector<TFlexControl*>& Controls);
    TFlexControl* Control() const { return FControls.empty() ? nullptr : FControls.front(); }
    const std::vector<TFlexControl*>& Controls() const { return FControls; }
    // Lists the rows again from the inspected controls.
    void RebuildProperties();

    TCustomProp* Prop(int Row) const;
    int RowOf(const QString& PropName) const;
    QStringList PropNames() const;
    bool IsReadOnlyRow(int Row) const;
    TInspectorEditStyle EditStyle(int Row) const;

    // ---- the document tells
    // A control goes: it is dropped at once (the inspected one empties the rows).
    void ControlGone(TFlexControl* Control);
    // A property changed: its row is repainted.
    void PropChanged(TFlexControl* Control, TCustomProp* Prop);

    // ---- changes by the user, each one undo step; false when nothing changed
    // Applies Text unless it equals the shown value or the row is read-only.
    bool ApplyEdit(int Row, const QString& Text);
    // Opens the property's editor dialog.
    bool EditByForm(int Row);
    // A list row takes the item after its current one, the first after the last.
    bool SelectNextItem(int Row);
    // Clears an event handler, a frame or object-list reference or a tag name.
    bool ClearProp(int Row);
    // Whether Row's property is one ClearProp clears.
    bool IsClearable(int Row) const;
    // True while a change by the user is being applied.
    bool EditByUser() const { return FEditByUser; }

    // ---- QAbstractItemModel
    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    bool IsListed(TCustomProp* Prop) const;
    // Runs Change as one undo step with the user-edit flag set, carries the
    // row's property over to the other controls when Change altered it, and
    // reports a failure. True when the property changed.
    bool UserChange(int Row, const std::function<void(TCustomProp*)>& Change);
    void RowChanged(int Row);
    QString ValueText(TCustomProp* Prop) const;

    TFlexPanel* FPanel = nullptr;
    std::vector<TFlexControl*> FControls;
    std::vector<TCustomProp*> FRows;
    std::function<IUserDialogs*()> FDialogs;
    bool FEditByUser = false;
    TCustomProp* FEditedProp = nullptr;
    bool FEditedChanged = false;
};
