/*
 * Builds the editor for a line cap's properties: a list of the cap shapes drawn as icons, and
 * three check boxes that each enable their own size or colour control. The constructor copies the
 * property's values into the controls. Apply writes them back, and changes the shape only when a
 * row is chosen.
 */
#include "ui/uLineCapPropForm.h"

#include "document/uFlexComplexProps.h"
#include "project/ULang.h"
#include "ui/uColorBoxSE.h"
#include "ui/uDialogParts.h"
#include "ui/uSpinEditSE.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPainter>

namespace {

// The cap shapes in the order of their numbers.
enum TCapSample { csNone, csArrow, csTriangle, csSquare, csCircle, csDiamond, csCount };

// A line ending in the cap at its right end.
QIcon capSample(int shape)
{
    QPixmap pixmap(64, 20);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawLine(4, 10, 52, 10);
    const QRectF box(48, 4, 12, 12);
    // csNone and any number without a case draw only the line.
    switch (shape) {
    // The arrow is an open polyline; the triangle uses the same three points but closed and
    // filled.
    case csArrow: painter.drawPolyline(QPolygonF({{48, 4}, {60, 10}, {48, 16}})); break;
    case csTriangle: painter.drawPolygon(QPolygonF({{48, 4}, {60, 10}, {48, 16}})); break;
    case csSquare: painter.drawRect(box); break;
    case csCircle: painter.drawEllipse(box); break;
    case csDiamond: painter.drawPolygon(QPolygonF({{54, 4}, {60, 10}, {54, 16}, {48, 10}})); break;
    default: break;
    }
    return QIcon(pixmap);
}

// Enables the controls while the box is checked.
void follow(QCheckBox* box, QWidget* control)
{
    // The current state is applied first because toggled fires only on later changes.
    control->setEnabled(box->isChecked());
    QObject::connect(box, &QCheckBox::toggled, control, &QWidget::setEnabled);
}

} // namespace

TLineCapPropForm::TLineCapPropForm(TLineCapProp& Prop, QWidget* parent)
    : TPropEditForm(LangStr("LineCapProp.LineCapProp"), parent),
      lbCapStyle(Named(new QListWidget, "lbCapStyle", "Cap style")),
      chFixedSize(Named(new QCheckBox(LangStr("LineCapProp.FixedSize")), "chFixedSize", "Fixed Size")),
      panSize(Named(new TSpinEditSE(nullptr, 0, 1000), "panSize", "Size")),
      chFixedOutline(Named(new QCheckBox(LangStr("LineCapProp.FixedOutline")), "chFixedOutline", "Fixed outline color")),
      panOutlineColor(Named(new TColorBoxSE, "panOutlineColor", "Outline color")),
      chFixedFill(Named(new QCheckBox(LangStr("LineCapProp.FixedFill")), "chFixedFill", "Fixed fill color")),
      panFillColor(Named(new TColorBoxSE, "panFillColor", "Fill color")), FProp(Prop)
{
    fillShapes();
    addWide(lbCapStyle);
    addRow(QString(), chFixedSize);
    addRow(LangStr("LineCapProp.Size"), panSize);
    addRow(QString(), chFixedOutline);
    addRow(LangStr("LineCapProp.Color"), panOutlineColor);
    addRow(QString(), chFixedFill);
    addRow(LangStr("LineCapProp.Color"), panFillColor);
    finish();

    // A stored shape outside 0 to 5 leaves no row chosen, so Apply then keeps the existing shape.
    lbCapStyle->setCurrentRow(Prop.CapShape() >= 0 && Prop.CapShape() < csCount ? Prop.CapShape() : -1);
    chFixedSize->setChecked(Prop.IsFixedSize());
    panSize->setValue(Prop.CapSize() / 1000);
    chFixedOutline->setChecked(Prop.IsFixedOutlineColor());
    panOutlineColor->setColor(Prop.Outline());
    chFixedFill->setChecked(Prop.IsFixedFillColor());
    panFillColor->setColor(Prop.Fill());
    // Connected after the boxes are set, so each control starts enabled exactly when its box was
    // loaded checked.
    follow(chFixedSize, panSize);
    follow(chFixedOutline, panOutlineColor);
    follow(chFixedFill, panFillColor);
}

void TLineCapPropForm::fillShapes()
{
    lbCapStyle->setIconSize(QSize(64, 20));
    for (int shape = 0; shape < csCount; ++shape)
        new QListWidgetItem(capSample(shape), QString(), lbCapStyle);
    // The height fits all rows without scrolling: 6 rows of 24 pixels plus 6 gives 150 pixels.
    lbCapStyle->setFixedHeight(csCount * 24 + 6);
}

void TLineCapPropForm::Apply()
{
    // When no row is chosen, currentRow is -1 and the shape is left unchanged.
    if (lbCapStyle->currentRow() >= 0)
        FProp.setCapShape(lbCapStyle->currentRow());
    SetSub(&FProp, "FixedSize", chFixedSize->isChecked());
    SetPixelSub(&FProp, "Size", panSize->value());
    SetSub(&FProp, "FixedOutlineColor", chFixedOutline->isChecked());
    SetSub(&FProp, "OutlineColor", panOutlineColor->Color());
    SetSub(&FProp, "FixedFillColor", chFixedFill->isChecked());
    SetSub(&FProp, "FillColor", panFillColor->Color());
}
