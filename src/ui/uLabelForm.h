#pragma once
// The jump's label dialog of the ladder designer: the labels of the program's
// rungs; OK (or a double-click) takes the selected one, "&Clear" empties the
// jump's label, Cancel changes nothing.
#include "ladder/uLadderNode.h"

#include <QDialog>

class QListWidget;

class TLabelForm : public QDialog {
public:
    TLabelForm(const QList<TLadderLabel>& ALabels, const QString& ACurrent, QWidget* AParent = nullptr);
    // After OK: the chosen label (empty after "&Clear").
    QString Label() const { return FLabel; }
    void accept() override;

private:
    QListWidget* FList;
    QString FLabel;
};
