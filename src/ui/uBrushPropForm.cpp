/*
 * Builds the brush editor as three tab pages, one per brush method, in the method's order. The
 * constructor copies the property's current values into the controls and keeps the pattern bitmap
 * and link name in FBitmap and FLinkName. LoadPattern replaces both from a picture file and
 * redraws the preview. Apply takes the current tab as the method and writes back only that page's
 * settings.
 */
#include "ui/uBrushPropForm.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexPicture.h"
#include "project/ULang.h"
#include "ui/uColorBoxSE.h"
#include "ui/uDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The combo index is both read from BrushStyle() and cast back to TBrushStyle in Apply, so this
// order fixes which style each entry means.
const QStringList HatchStyles = {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross",
                                 "DiagCross"};
// As with the hatch styles, the index is read from GradientStyle() and written back as GradStyle,
// so the order carries the meaning.
const QStringList GradientStyles = {"Horizontal", "Vertical", "Square", "Elliptic", "TopLeft", "TopRight",
                                    "BottomLeft", "BottomRight"};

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
    // Without scroll buttons, all three tabs stay visible.
    tabMethod->tabBar()->setUsesScrollButtons(false);
    addWide(tabMethod);
    finish();

    // The tab index is the brush method, which relies on the pages having been added in the order
    // of the method values that Apply compares against.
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
    // The link box starts checked exactly when the property already has a link name.
    chLink->setChecked(!FLinkName.isEmpty());
    showPattern();
}

QWidget* TBrushPropForm::standardPage()
{
    return FormPage({{LangStr("BrushProp.Style"), cbStyle}, {LangStr("BrushProp.Color"), panBrushColor}});
}

QWidget* TBrushPropForm::gradientPage()
{
    return FormPage({{LangStr("BrushProp.Style"), cbGradStyle},
                     {LangStr("BrushProp.BeginColor"), panGradBegin},
                     {LangStr("BrushProp.EndColor"), panGradEnd}});
}

QWidget* TBrushPropForm::patternPage()
{
    lbPattern->setMinimumSize(64, 64);
    lbPattern->setFrameShape(QFrame::StyledPanel);
    QWidget* page = FormPage({{LangStr("BrushProp.Display"), cbDisplay}});
    auto* form = static_cast<QFormLayout*>(page->layout());
    form->insertRow(0, lbPattern, CommandRow(*this, {{LangStr("BrushProp.Load"), "Load", [this] {
                                                          const QString file = QFileDialog::getOpenFileName(
                                                              this, QString(), QString(),
                                                              QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"));
                                                          // A cancelled dialog returns an empty name and
                                                          // leaves the pattern as it was.
                                                          if (!file.isEmpty())
                                                              LoadPattern(file);
                                                      }}}));
    form->insertRow(1, chLink);
    form->addRow(chMasked, panMaskColor);
    form->addRow(chCache);
    return page;
}

bool TBrushPropForm::LoadPattern(const QString& FileName)
{
    // A file that is missing or cannot be read as a picture gives a null image.
    const QImage image(FileName);
    if (image.isNull()) {
        QMessageBox::warning(this, windowTitle(), LangStr("BrushProp.MsgNoPicture", FileName));
        return false;
    }
    // The bitmap graphic is the BMP file after its 32-bit length.
    FBitmap = EncodeBitmapGraphic(image).mid(4);
    // The path is remembered whether or not the link box is checked; Apply stores it only when the
    // box is checked.
    FLinkName = FileName;
    showPattern();
    return true;
}

void TBrushPropForm::showPattern()
{
    // An empty or undecodable FBitmap shows a blank preview. Otherwise the picture is fitted into
    // 64×64 with its aspect kept, so 128×32 shows as 64×16.
    const QImage image = QImage::fromData(FBitmap);
    lbPattern->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaled(64, 64, Qt::KeepAspectRatio)));
}

void TBrushPropForm::Apply()
{
    // Only the current page's settings are written. Applying on the Gradient tab, for example,
    // leaves the hatch style and colour as they were.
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
    // Covers the pattern page and any other index.
    default:
        FProp.setBitmapData(FBitmap);
        // With the box unchecked the link name is cleared, while the bitmap stays stored in the
        // property.
        SetSub(&FProp, "BitmapLinkName", chLink->isChecked() ? FLinkName : QString());
        SetSub(&FProp, "BitmapDisplay", cbDisplay->currentIndex());
        SetSub(&FProp, "BitmapMasked", chMasked->isChecked());
        SetSub(&FProp, "BitmapMaskColor", panMaskColor->Color());
        SetSub(&FProp, "BitmapCache", chCache->isChecked());
    }
}
