#pragma once
// The binding dialog: sets the bindings of many tags at once (a tag's binding
// names the tag that receives its value whenever it changes).
//
// The left side lists the tags to bind (name and binding), the right side the
// tags to bind to (name). Each side shows the tags under its scope - the whole
// project "(Global)", the virtual tags "(Virtual)", one folder of virtual tags
// or one device - whose names contain the side's filter, ignoring case;
// constant tags are never listed. Both sides start at the scope the project's
// companion settings remember ("SelectVar"/"Scope"), the filters as they were
// when the dialog last closed. Clicking a column title sorts a table by name.
//
// Binding is done by dragging from the right table onto a row of the left
// one: the row under the drop point becomes current and is bound to the
// dragged tag. Several tags selected on the right bind the rows from the drop
// row downwards, one tag a row, in the right table's order; rows past the
// table's end stay as they are. A row is never bound to its own name (it is
// left as it is and the next tag goes to the next row). "Clear Binding"
// empties the bindings of every tag under the left scope, listed or not; a
// double click on a left row empties that row's binding.
//
// OK writes only the bindings that differ from those at opening, into every
// tag of that exact name (in the devices, then in the virtual tags and their
// folders), and then marks the project unsaved; Cancel changes no tag.
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDrag;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class TDataModule;
class THMIItem;
class TIOItem;

namespace BindVarDetail {
class TTagTable;
}

// Tag name -> binding, in the project's tag order. A name that occurs twice
// (a device tag and a virtual tag) is one entry, with its first binding.
class TBindingList {
public:
    void Add(const QString& AName, const QString& ABinding);
    QString Value(const QString& AName) const { return FValues.value(AName); }
    // Sets the binding of a name the list holds; other names are ignored.
    void SetValue(const QString& AName, const QString& ABinding);
    const QStringList& Names() const { return FNames; }

private:
    QStringList FNames;
    QHash<QString, QString> FValues;
};

class TBindVarForm : public QDialog {
public:
    TBindVarForm(QWidget* parent, TDataModule& dm);
    ~TBindVarForm() override;

    // OK: writes the changed bindings into the project's tags.
    void accept() override;
    // Closing either way keeps the filter texts in the data module.
    void done(int result) override;

    // The names the right table drags: its selected rows (its current row
    // when none is selected), top to bottom.
    std::unique_ptr<QMimeData> CreateDragData() const;
    // Runs a drag the right table started (QDrag::exec unless a test answers it).
    std::function<void(QDrag&)> execDrag;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One side of the dialog: a scope, a filter and a table.
    struct TSide {
        QLabel* scopeLabel = nullptr;
        QLabel* filterLabel = nullptr;
        QComboBox* scope = nullptr;
        QLineEdit* filter = nullptr;
        BindVarDetail::TTagTable* table = nullptr;
        bool left = false;
    };

    void buildLayout();
    void buildSide(TSide& side, bool left, const QString& what);
    void loadCaptions();
    void loadBindings();
    void fillScopes();
    void fillTable(TSide& side);
    // The tags under a side's scope, depth first.
    std::vector<TIOItem*> tagsInScope(const TSide& side) const;
    void startDrag();
    void dropOn(int row, const QMimeData& data);
    // Binds the left rows from row downwards to names, one name a row.
    void bindRows(int row, const QStringList& names);
    // The binding of a name in the list and in every left row of that name.
    void setBinding(const QString& AName, const QString& ABinding);
    void clearBindings();
    void clearRowBinding(int row);
    // Sets the binding of every tag named exactly AName; true when one changed.
    bool writeBinding(const QString& AName, const QString& ABinding);

    TDataModule& FDm;
    TSide FLeft;
    TSide FRight;
    QLabel* lbDescription = nullptr;
    QPushButton* btnClearBinding = nullptr;
    std::vector<THMIItem*> FScopes;  // the items of the scope entries, in their order
    TBindingList FBindingList;
    TBindingList FPreviousBindingList;
    bool FLoaded = false;
};
