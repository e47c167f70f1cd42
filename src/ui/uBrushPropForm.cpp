#include "ui/uBrushPropForm.h"

#include "document/uFlexComplexProps.h"
#include "project/ULang.h"
#include "ui/uColorBoxSE.h"
#include "ui/uDialogParts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QStringList HatchStyles = {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross",
                                 "DiagCross"};
const QStringList GradientStyles = {"Horizontal", "Vertical", "Square", "Elliptic", "TopLeft", "TopRight",
                                    "BottomLeft", "BottomRight"};

QByteArray bmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QWidget* page(QFormLayout*& form)
{
    auto* widget = new QWidget;
    form = new QFormLayout(widget);
    return widget;
}

} // namespace

TBrushPropForm::TBrushPropForm(TBrushProp& Prop, QWidget* parent)
    : TPropEditForm(LangStr("BrushProp.BrushProp"), parent), tabMethod(Named(new QTabWidget, "tabMethod", "Method")),
      cbStyle(ItemCombo(HatchStyles, "Style")), panBrushColor(Named(new TColorBoxSE, "panBrushColor", "Color")),
      cbGradStyle(ItemCombo(GradientStyles, "GradStyle")),
      panGradBegin(Named(new TColorBoxSE, "panGradBegin", "Begin color")),
      panGradEnd(Named(new TColorBoxSE, "panGradEnd", "End color")),
      cbDisplay(ItemCombo({"Center", "Tile", "Stretch"}, "Display")),
      chMasked(Named(new QCheckBox(LangStr("BrushProp.MaskColor")), "chMasked", "Mask Color")),
      panMaskColor(Named(new TColorBoxSE, "panMaskColor", "Mask color")),
      chCache(Named(new QCheckBox(LangStr("BrushProp.Cache")), "chCache", "Paint cache")),
      chLink(Named(new QCheckBox(LangStr("BrushProp.Link")), "chLink", "Store as link")),
      lbPattern(Named(new QLabel, "lbPattern", "Pattern")), FProp(Prop)
{
    tabMethod->addTab(standardPage(), LangStr("BrushProp.Standard"));
    tabMethod->addTab(gradientPage(), LangStr("BrushProp.Gradient"));
    tabMethod->addTab(patternPage(), LangStr("BrushProp.Pattern"));
    addWide(tabMethod);
    finish();

    tabMethod->setCurrentIndex(Prop.BrushMethod());
    cbStyle->setCurrentIndex(Prop.BrushStyle());
    panBrushColor->setColor(Prop.Color());
    cbGradStyle->setCurrentIndex(Prop.GradientStyle());
    panGradBegin->setColor(Prop.BeginColor());
    panGradEnd->setColor(Prop.EndColor());
    cbDisplay->setCurrentIndex(Prop.Display());
    chMasked->setChecked(SubBool(&Prop, "BitmapMasked"));
    panMaskColor->setColor(SubInt(&Prop, "BitmapMaskColor"));
    chCache->setChecked(SubBool(&Prop, "BitmapCache"));
    FBitmap = Prop.BitmapData();
    FLinkName = Prop.LinkName();
    chLink->setChecked(!FLinkName.isEmpty());
    showPattern();
}

QWidget* TBrushPropForm::standardPage()
{
    QFormLayout* form = nullptr;
    QWidget* widget = page(form);
    form->addRow(BuddyLabel(LangStr("BrushProp.Style"), cbStyle), cbStyle);
    form->addRow(BuddyLabel(LangStr("BrushProp.Color"), panBrushColor), panBrushColor);
    return widget;
}

QWidget* TBrushPropForm::gradientPage()
{
    QFormLayout* form = nullptr;
    QWidget* widget = page(form);
    form->addRow(BuddyLabel(LangStr("BrushProp.Style"), cbGradStyle), cbGradStyle);
    form->addRow(BuddyLabel(LangStr("BrushProp.BeginColor"), panGradBegin), panGradBegin);
    form->addRow(BuddyLabel(LangStr("BrushProp.EndColor"), panGradEnd), panGradEnd);
    return widget;
}

QWidget* TBrushPropForm::patternPage()
{
    QFormLayout* form = nullptr;
    QWidget* widget = page(form);
    auto* load = Named(new QPushButton(LangStr("BrushProp.Load")), "btnLoad", "Load");
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"));
        if (!file.isEmpty())
            LoadPattern(file);
    });
    lbPattern->setMinimumSize(64, 64);
    lbPattern->setFrameShape(QFrame::StyledPanel);
    form->addRow(lbPattern, load);
    form->addRow(chLink);
    form->addRow(BuddyLabel(LangStr("BrushProp.Display"), cbDisplay), cbDisplay);
    form->addRow(chMasked, panMaskColor);
    form->addRow(chCache);
    return widget;
}

bool TBrushPropForm::LoadPattern(const QString& FileName)
{
    const QImage image(FileName);
    if (image.isNull()) {
        QMessageBox::warning(this, windowTitle(), LangStr("BrushProp.MsgNoPicture", FileName));
        return false;
    }
    FBitmap = bmpBytes(image);
    FLinkName = FileName;
    showPattern();
    return true;
}

void TBrushPropForm::showPattern()
{
    const QImage image = QImage::fromData(FBitmap);
    lbPattern->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaled(64, 64, Qt::KeepAspectRatio)));
}

void TBrushPropForm::Apply()
{
    FProp.setBrushMethod(TBrushMethod(tabMethod->currentIndex()));
    switch (tabMethod->currentIndex()) {
    case bmHatch:
        FProp.setBrushStyle(TBrushStyle(cbStyle->currentIndex()));
        FProp.setColor(panBrushColor->Color());
        break;
    case bmGradient:
        SetSub(&FProp, "GradStyle", cbGradStyle->currentIndex());
        SetSub(&FProp, "GradBeginColor", panGradBegin->Color());
        SetSub(&FProp, "GradEndColor", panGradEnd->Color());
        break;
    default:
        FProp.setBitmapData(FBitmap);
        SetSub(&FProp, "BitmapLinkName", chLink->isChecked() ? FLinkName : QString());
        SetSub(&FProp, "BitmapDisplay", cbDisplay->currentIndex());
        SetSub(&FProp, "BitmapMasked", chMasked->isChecked());
        SetSub(&FProp, "BitmapMaskColor", panMaskColor->Color());
        SetSub(&FProp, "BitmapCache", chCache->isChecked());
    }
}
