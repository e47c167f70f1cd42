#pragma once
// The editor of a pen: style (drawn as sample lines), colour, width in
// pixels, raster mode, end cap, join and "solid as inside frame".
#include "ui/uPropEditParts.h"

class QCheckBox;
class TColorBoxSE;
class TPenProp;
class TSpinEditSE;

class TPenPropForm : public TPropEditForm {
public:
    explicit TPenPropForm(TPenProp& Prop, QWidget* parent = nullptr);
    void Apply() override;

    QComboBox* cbStyle;
    TColorBoxSE* panPenColor;
    TSpinEditSE* panPenWidth;
    QComboBox* cbMode;
    QComboBox* cbEndCap;
    QComboBox* cbJoin;
    QCheckBox* chSolidAsInside;

private:
    TPenProp& FProp;
};
