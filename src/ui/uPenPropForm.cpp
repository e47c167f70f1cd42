/*
 * Edits a pen property in a dialog: the constructor builds labelled rows of combos, a colour box,
 * a width spin box and a check box, then loads every control from the property, and Apply writes
 * them back. The style and mode names are written to the property as their positions in these
 * lists, so each list's order must match the order of the enumeration it stands for. Width is
 * shown in whole pixels while the property holds thousandths, and SetPixelSub keeps the stored
 * fraction when the shown pixel count was not changed.
 */
#include "ui/uPenPropForm.h"

#include "document/uFlexComplexProps.h"
#include "project/ULang.h"
#include "ui/uColorBoxSE.h"
#include "ui/uDialogParts.h"
#include "ui/uSpinEditSE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>

namespace {

const QStringList PenStyles = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear"};
const QStringList PenModes = {"Black", "White", "Nop", "Not", "Copy", "NotCopy", "MergePenNot", "MaskPenNot",
                              "MergeNotPen", "MaskNotPen", "Merge", "NotMerge", "Mask", "NotMask", "Xor", "NotXor"};

// A sample line of each style beside its name.
void drawStyleSamples(QComboBox& combo)
{
    // Runs parallel to PenStyles: item i gets a sample drawn with styles[i], so both lists need
    // the same order and the loop relies on the combo holding no more items than this table.
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen};
    const QSize size(48, 12);
    combo.setIconSize(size);
    for (int i = 0; i < combo.count(); ++i) {
        QPixmap pixmap(size);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.setPen(QPen(Qt::black, 1, styles[i]));
        painter.drawLine(2, size.height() / 2, size.width() - 2, size.height() / 2);
        combo.setItemIcon(i, QIcon(pixmap));
    }
}

void setIndexIfListed(QComboBox* combo, int index)
{
    // A style value with no entry leaves the combo with no selection (-1), and Apply then leaves
    // the stored style untouched.
    combo->setCurrentIndex(index < combo->count() ? index : -1);
}

} // namespace

TPenPropForm::TPenPropForm(TPenProp& Prop, QWidget* parent)
    : TPropEditForm(LangStr("PenProp.PenProp"), parent), cbStyle(ItemCombo(PenStyles, "Style")),
      panPenColor(Named(new TColorBoxSE, "panPenColor", "Color")),
      panPenWidth(Named(new TSpinEditSE(nullptr, 0, 1000), "panPenWidth", "Width")),
      cbMode(ItemCombo(PenModes, "Mode")), cbEndCap(ItemCombo({"Flat", "Square", "Round"}, "EndCap")),
      cbJoin(ItemCombo({"Bevel", "Miter", "Round"}, "Join")),
      chSolidAsInside(Named(new QCheckBox(LangStr("PenProp.SolidAsInside")), "chSolidAsInside", "SolidAsInside")),
      FProp(Prop)
{
    drawStyleSamples(*cbStyle);
    addRow(LangStr("PenProp.Style"), cbStyle);
    addRow(LangStr("PenProp.Color"), panPenColor);
    addRow(LangStr("PenProp.Width"), panPenWidth);
    addRow(LangStr("PenProp.Mode"), cbMode);
    addRow(LangStr("PenProp.EndCap"), cbEndCap);
    addRow(LangStr("PenProp.Join"), cbJoin);
    addWide(chSolidAsInside);
    finish();

    setIndexIfListed(cbStyle, Prop.PenStyle());
    panPenColor->setColor(Prop.Color());
    // The property holds thousandths of a pixel; integer division drops the fraction, so 2500
    // shows as 2.
    panPenWidth->setValue(Prop.Width() / 1000);
    cbMode->setCurrentIndex(Prop.PenMode());
    cbEndCap->setCurrentIndex(Prop.PenEndCap());
    cbJoin->setCurrentIndex(Prop.PenJoin());
    chSolidAsInside->setChecked(Prop.IsSolidAsInside());
}

void TPenPropForm::Apply()
{
    // -1 means the stored style had no listed entry; skipping keeps that value instead of writing
    // an index that names nothing.
    if (cbStyle->currentIndex() >= 0)
        FProp.setPenStyle(TPenStyle(cbStyle->currentIndex()));
    FProp.setColor(panPenColor->Color());
    // With 2500 stored and the spin still at 2, 2500/1000 equals 2 and nothing is written, so 2500
    // stays; changing the spin to 3 writes 3000.
    SetPixelSub(&FProp, "Width", panPenWidth->value());
    SetSub(&FProp, "Mode", cbMode->currentIndex());
    SetSub(&FProp, "EndCap", cbEndCap->currentIndex());
    SetSub(&FProp, "Join", cbJoin->currentIndex());
    SetSub(&FProp, "SolidAsInside", chSolidAsInside->isChecked());
}
