#pragma once
// The property inspector's list: two columns (property, value) over a
// TInspectorModel, with the in-place editor of the current row. Typed
// values are edited in a line; enumerations and dialog-edited values keep
// their drop-down list or ellipsis button open on the current row.
// Double-clicking an enumeration's name takes its next item; Delete clears
// event handlers, frame and object-list references and tag names.
#include <QTreeView>

class TCustomProp;
class TInspectorDelegate;
class TInspectorModel;

class TFlexInspector : public QTreeView {
public:
    explicit TFlexInspector(QWidget* Parent = nullptr);
    ~TFlexInspector() override;

    TInspectorModel* Model() const { return FModel; }
    TInspectorDelegate* Delegate() const { return FDelegate; }
    // The property of the current row (null: none).
    TCustomProp* SelectedProp() const;
    // Makes the row of that property current (false: not listed).
    bool SelectProp(const QString& PropName);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void RowDoubleClicked(const QModelIndex& Index);
    void ReselectAfterReset();
    void OpenRowEditor(int Row);
    void CloseRowEditor();
    bool ClearCurrent();

    TInspectorModel* FModel;
    TInspectorDelegate* FDelegate;
    QString FLastPropName;  // of the current row, made current again after a rebuild
    QPersistentModelIndex FEditorIndex;
};
