/*
 * Edits a TStrListProp's lines in a plain text editor. When the prop is the Text of a text push
 * button, check box or radio button, it also offers a Font button and "Text As Image". Font
 * choices are held in FPanelFontCode and FDesktopFont and written only by Apply. Apply writes the
 * lines, then the fonts, then creates or removes the widget's text pictures.
 */
#include "ui/uStrListPropForm.h"

#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexTextPushButton.h"
#include "document/uTextToPictures.h"
#include "project/ULang.h"
#include "ui/uDialogParts.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The widget whose "Text" Prop is, when its lines can become pictures.
TFlexWidget* pictureWidgetOf(TStrListProp& Prop)
{
    // The widget is looked up through the owner of the prop's owner; a prop with no owner gives
    // null.
    auto* widget = dynamic_cast<TFlexWidget*>(Prop.Owner() ? Prop.Owner()->Owner() : nullptr);
    const bool kind = dynamic_cast<TFlexTextPushButton*>(widget) || dynamic_cast<TFlexCheckBoxWidget*>(widget) ||
                      dynamic_cast<TFlexRadioButton*>(widget);
    // The widget is returned only if this prop is its TextProp, so the picture option never
    // appears for another prop.
    return kind && widget->TextProp() == &Prop ? widget : nullptr;
}

} // namespace

TStrListPropForm::TStrListPropForm(TStrListProp& Prop, const TPanelFontContext& FontContext,
                                   std::function<int(QDialog&)> ExecDialog, QWidget* parent)
    : TPropEditForm(LangStr("EditText.EditText"), parent), memText(Named(new QPlainTextEdit, "memText", "Text")),
      btnFont(Named(new QPushButton(LangStr("EditText.Font")), "btnFont", "Font")),
      chTextAsImage(Named(new QCheckBox(LangStr("EditText.TextAsImage")), "chTextAsImage", "Text As Image")),
      FProp(Prop), FWidget(pictureWidgetOf(Prop)), FFontContext(FontContext), FExecDialog(std::move(ExecDialog))
{
    addWide(memText);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(btnFont);
    layout->addWidget(chTextAsImage);
    layout->addStretch();
    addWide(row);
    finish();
    resize(420, 300);

    // The lines are joined with newlines here, and Apply splits them back on the same character.
    memText->setPlainText(Prop.Items().join('\n'));
    chTextAsImage->setVisible(FWidget != nullptr);
    // The box starts checked when the widget already has text pictures.
    chTextAsImage->setChecked(FWidget && HasTextPictures(FWidget));
    if (FWidget && FWidget->Font())
        memText->setFont(QFont(FWidget->Font()->FontName(), FWidget->Font()->Size()));
    connect(btnFont, &QPushButton::clicked, this, [this] { ChooseFont(); });
}

void TStrListPropForm::ChooseFont()
{
    // The panel font dialog is used only for a widget that has a font and whose text the panel
    // draws. With "Text As Image" checked, or with no widget, the desktop font dialog is used.
    if (FWidget && FWidget->Font() && !chTextAsImage->isChecked())
        choosePanelFont();
    else
        chooseDesktopFont();
}

void TStrListPropForm::choosePanelFont()
{
    TCustomFontDialogForm dialog(FFontContext, this);
    // A code already chosen while this editor is open wins over the widget's code, so reopening
    // the dialog shows the last choice.
    dialog.FontCodeStr = FPanelFontCode.value_or(FWidget->Font()->HMIFontCodeString());
    dialog.IsTolvek_eb_ = FWidget->Font()->IsTolvek();
    if (FExecDialog(dialog) != QDialog::Accepted)
        return;
    // The code and the matching desktop font are both recorded, and neither reaches the widget
    // before Apply.
    FPanelFontCode = dialog.FontCodeStr;
    FDesktopFont = dialog.Font();
    memText->setFont(dialog.Font());
}

void TStrListPropForm::chooseDesktopFont()
{
    QFontDialog dialog(memText->font(), this);
    if (FExecDialog(dialog) != QDialog::Accepted)
        return;
    memText->setFont(dialog.currentFont());
    // Without a widget font, the choice only changes how the editor shows the text and is not
    // written anywhere.
    if (FWidget && FWidget->Font())
        FDesktopFont = dialog.currentFont();
}

void TStrListPropForm::Apply()
{
    const QString text = memText->toPlainText();
    // Empty text gives no lines rather than one empty line; "a\nb" gives two.
    FProp.setItems(text.isEmpty() ? QStringList() : text.split('\n'));
    if (FWidget && FPanelFontCode)
        FWidget->Font()->setHMIFontCodeString(*FPanelFontCode);
    if (FWidget && FDesktopFont)
        ApplyDesktopFont(*FWidget->Font(), *FDesktopFont);
    if (!FWidget)
        return;
    // Pictures are made only when the box is checked and at least one line remains. Otherwise any
    // existing pictures are removed, so clearing the text also removes them.
    if (chTextAsImage->isChecked() && FProp.LinesCount() > 0)
        ConvertTextToPictures(FWidget);
    else
        RemoveTextPictures(FWidget);
}
