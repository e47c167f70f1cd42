#pragma once
// The editor of a brush: the method is the page chosen ("&Standard": hatch
// and colour; "&Gradient": style and two colours; "&Pattern": a bitmap from
// a file or a link to it, how it is placed, its mask colour and cache).
#include "ui/uPropEditParts.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class TBrushProp;
class TColorBoxSE;

class TBrushPropForm : public TPropEditForm {
public:
    explicit TBrushPropForm(TBrushProp& Prop, QWidget* parent = nullptr);
    void Apply() override;
    // Reads a picture file as the pattern; false (and a message) when it is none.
    bool LoadPattern(const QString& FileName);

    QTabWidget* tabMethod;
    QComboBox* cbStyle;
    TColorBoxSE* panBrushColor;
    QComboBox* cbGradStyle;
    TColorBoxSE* panGradBegin;
    TColorBoxSE* panGradEnd;
    QComboBox* cbDisplay;
    QCheckBox* chMasked;
    TColorBoxSE* panMaskColor;
    QCheckBox* chCache;
    QCheckBox* chLink;
    QLabel* lbPattern;

private:
    QWidget* standardPage();
    QWidget* gradientPage();
    QWidget* patternPage();
    void showPattern();

    TBrushProp& FProp;
    QByteArray FBitmap;  // BMP file bytes
    QString FLinkName;
};
