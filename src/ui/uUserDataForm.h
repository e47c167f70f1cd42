#pragma once
// The editor of user defined data: name and value pairs (the lines
// name=value of the property) that can be added, deleted and moved.
#include "ui/uPropEditParts.h"

class QTableWidget;
class TStrListProp;

class TUserDataForm : public TPropEditForm {
public:
    explicit TUserDataForm(TStrListProp& Prop, QWidget* parent = nullptr);
    void Apply() override;

    // The pairs as lines name=value, in the table's order.
    QStringList Lines() const;
    void AddPair();
    void DeleteCurrent();
    // Moves the current pair by Delta rows (up: -1) when it can move.
    void MoveCurrent(int Delta);

    QTableWidget* grid;

private:
    QWidget* commands();
    void setRow(int Row, const QString& Name, const QString& Value);

    TStrListProp& FProp;
};
