#pragma once
// The editor of a picture: load (kept as a bitmap), save, clear, keep only
// a link, the sprite-sheet grid and the transparent (mask) colour.
#include "ui/uPropEditParts.h"

#include <QImage>

class QCheckBox;
class QLabel;
class TColorBoxSE;
class TPictureProp;
class TSpinEditSE;

class TPicturePropForm : public TPropEditForm {
public:
    explicit TPicturePropForm(TPictureProp& Prop, QWidget* parent = nullptr);
    void Apply() override;

    // Reads a picture file; false (and a message) when it holds none. A PNG
    // with one transparent colour checks the mask with that colour; any
    // other picture proposes its bottom-left pixel, unchecked.
    bool LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName);
    void Clear();
    const QImage& Picture() const { return FImage; }

    QLabel* imgPreview;
    QCheckBox* chLink;
    TSpinEditSE* panCols;
    TSpinEditSE* panRows;
    QCheckBox* chTransparent;
    TColorBoxSE* panMaskColor;

private:
    QWidget* buttons();
    void showPicture();

    TPictureProp& FProp;
    QImage FImage;
    QString FLinkName;
    bool FChanged = false;
};
