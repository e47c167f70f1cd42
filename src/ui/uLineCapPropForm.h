#pragma once
// The editor of a line end cap: the shape (drawn in the list), and a fixed
// size, outline colour and fill colour, each used only while its box is
// checked.
#include "ui/uPropEditParts.h"

class QCheckBox;
class QListWidget;
class TColorBoxSE;
class TLineCapProp;
class TSpinEditSE;

class TLineCapPropForm : public TPropEditForm {
public:
    explicit TLineCapPropForm(TLineCapProp& Prop, QWidget* parent = nullptr);
    void Apply() override;

    QListWidget* lbCapStyle;
    QCheckBox* chFixedSize;
    TSpinEditSE* panSize;
    QCheckBox* chFixedOutline;
    TColorBoxSE* panOutlineColor;
    QCheckBox* chFixedFill;
    TColorBoxSE* panFillColor;

private:
    void fillShapes();

    TLineCapProp& FProp;
};
