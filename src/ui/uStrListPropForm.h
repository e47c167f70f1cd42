#pragma once
// The editor of text lines. For text push buttons, check boxes and radio
// buttons it also chooses the widget's font and whether the lines are drawn
// by the panel or turned into pictures ("Text As Image").
#include "ui/uCustomFontDialogForm.h"
#include "ui/uPropEditParts.h"

#include <functional>
#include <optional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TFlexWidget;
class TStrListProp;

class TStrListPropForm : public TPropEditForm {
public:
    // ExecDialog runs the font dialogs the "Font" button opens.
    TStrListPropForm(TStrListProp& Prop, const TPanelFontContext& FontContext,
                     std::function<int(QDialog&)> ExecDialog, QWidget* parent = nullptr);
    void Apply() override;
    // The widget whose text this is, when it can be turned into pictures.
    TFlexWidget* Widget() const { return FWidget; }
    void ChooseFont();

    QPlainTextEdit* memText;
    QPushButton* btnFont;
    QCheckBox* chTextAsImage;

private:
    void choosePanelFont();
    void chooseDesktopFont();

    TStrListProp& FProp;
    TFlexWidget* FWidget = nullptr;
    TPanelFontContext FFontContext;
    std::function<int(QDialog&)> FExecDialog;
    // A font chosen for the widget, written on OK.
    std::optional<QString> FPanelFontCode;
    std::optional<QFont> FDesktopFont;
};
