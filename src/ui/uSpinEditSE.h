#pragma once
// A numeric edit with up and down buttons for the value editors.
#include <QSpinBox>

class TSpinEditSE : public QSpinBox {
public:
    explicit TSpinEditSE(QWidget* parent = nullptr, int Minimum = 0, int Maximum = 9999);
};
