/*
 * Registers one editor callback per property class. Each callback casts the property to its class,
 * returns false without a dialog when it is not that class, and shows its dialog through the exec
 * function. Form-based editors share registerForm and runDialog: the form's Apply runs only on
 * Accepted and inside one TPropEditStep. Color, font, tag name and event code have their own
 * functions with their own step handling. The callbacks keep the data module pointer, so the data
 * module must outlive the registrations, and editorClasses must name exactly the classes
 * registered here so that UnregisterValueEditors removes them all.
 */
#include "ui/uValueEditors.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexPropKinds.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uUserDialogs.h"
#include "project/uIniObject.h"
#include "ui/uBrushPropForm.h"
#include "ui/uColorBoxSE.h"
#include "ui/uCustomFontDialogForm.h"
#include "ui/uEventCodePropForm.h"
#include "ui/uLineCapPropForm.h"
#include "ui/uObjectListPropForm.h"
#include "ui/uPenPropForm.h"
#include "ui/uPicturePropForm.h"
#include "ui/uSelectVarForm.h"
#include "ui/uStrListPropForm.h"
#include "ui/uUserDataForm.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <memory>

namespace {

using TExec = std::function<int(QDialog&)>;

// Section of the user config INI where the color dialog's custom colors are kept between sessions.
const QString CustomColorSection = QStringLiteral("ColorDialogCustomColor");

const QStringList& editorClasses()
{
    // The same eleven class names that RegisterValueEditors registers.
    static const QStringList names = {"TPenProp",     "TBrushProp",    "TPictureProp", "TStrListProp",
                                      "TLineCapProp", "TUserDataProp", "TColorProp",   "TFontProp",
                                      "TTagNameProp", "TEventCodeProp", "TObjectListProp"};
    return names;
}

// Shows the dialog; on OK runs Apply inside one undo step of the property.
// A failure (a picture file that cannot be written) is reported; what was
// written before it stays, as one step.
bool runDialog(TDataModule& Dm, const TExec& Exec, QDialog& Dialog, TCustomProp* Prop,
               const std::function<void()>& Apply)
{
    // Cancel or any other result returns false without touching the property.
    if (Exec(Dialog) != QDialog::Accepted)
        return false;
    try {
        // The step lives only in the try block, so it closes when Apply returns or throws, before
        // the error is shown.
        TPropEditStep step(Prop);
        Apply();
    } catch (const Exception& e) {
        Dm.Dialogs().error(e.Message());
    }
    // Accepted counts as true even when Apply failed.
    return true;
}

// Registers a form of TPropEditForm made by Make for a property of class P.
template <class P, class Make>
void registerForm(const QString& ClassName, TDataModule* Dm, const TExec& Exec, Make make)
{
    // Everything is captured by value; only the data module is held by pointer.
    RegisterPropEditor(ClassName, [Dm, Exec, make](TCustomProp* Prop) {
        auto* prop = dynamic_cast<P*>(Prop);
        if (!prop)
            return false;
        // The form is owned here and destroyed when the callback returns; the Apply lambda's
        // reference capture is only used within that time.
        std::unique_ptr<TPropEditForm> form = make(*prop);
        return runDialog(*Dm, Exec, *form, Prop, [&] { form->Apply(); });
    });
}

QString customColorKey(int Index)
{
    // One key per custom slot: index 0 gives "ColorA", index 1 "ColorB".
    return QStringLiteral("Color") + QChar('A' + Index);
}

bool editColor(TDataModule& Dm, const TExec& Exec, TColorProp& Prop)
{
    TIniObject* settings = Dm.UserConfigIni();
    // With no user settings, loading and saving are both skipped. An empty or unreadable stored
    // value gives white.
    for (int i = 0; settings && i < QColorDialog::customCount(); ++i) {
        const QColor color(QLatin1Char('#') + settings->ReadString(CustomColorSection, customColorKey(i), QString()));
        QColorDialog::setCustomColor(i, color.isValid() ? color : QColor(Qt::white));
    }
    QColorDialog dialog(NumberToColor(Prop.Value()), QApplication::activeWindow());
    const bool ok = runDialog(Dm, Exec, dialog, &Prop, [&] {
        const qint32 color = ColorToNumber(dialog.currentColor());
        // An unchanged color writes nothing, though the undo step has still been opened.
        if (color == Prop.Value())
            return;
        Prop.setValue(color);
    });
    // Custom colors are saved whatever the result, Cancel included, as upper-case hex without '#',
    // e.g. #ff8000 becomes "FF8000".
    for (int i = 0; settings && i < QColorDialog::customCount(); ++i)
        settings->WriteString(CustomColorSection, customColorKey(i), QColorDialog::customColor(i).name().mid(1).toUpper());
    return ok;
}

bool editFont(TDataModule& Dm, const TExec& Exec, TFontProp& Prop)
{
    // Fonts that are not in the HMI go to the standard Qt font dialog, built from name, size and
    // the four styles; HMI fonts use the custom dialog with their font code string.
    if (!Prop.InHMI()) {
        QFont font(Prop.FontName(), Prop.Size());
        font.setBold(Prop.HasStyle(fsBold));
        font.setItalic(Prop.HasStyle(fsItalic));
        font.setUnderline(Prop.HasStyle(fsUnderline));
        font.setStrikeOut(Prop.HasStyle(fsStrikeOut));
        QFontDialog dialog(font, QApplication::activeWindow());
        return runDialog(Dm, Exec, dialog, &Prop, [&] { ApplyDesktopFont(Prop, dialog.currentFont()); });
    }
    TCustomFontDialogForm dialog(PanelFontContextOf(Dm), QApplication::activeWindow());
    dialog.FontCodeStr = Prop.HMIFontCodeString();
    dialog.IsTolvek_eb_ = Prop.IsTolvek();
    // On OK the code string, the desktop font and the color are all written in one step.
    return runDialog(Dm, Exec, dialog, &Prop, [&] {
        Prop.setHMIFontCodeString(dialog.FontCodeStr);
        ApplyDesktopFont(Prop, dialog.Font());
        Prop.setColor(dialog.FontColor());
    });
}

// "Select variable" on the project's tags: the chosen tag's name becomes the
// value ("Clear Selection" empties it), one undo step.
bool editTagName(TDataModule& Dm, const TExec& Exec, TTagNameProp& Prop)
{
    QString name = Prop.Value();
    // name goes in as the current value and comes back as the choice; false leaves the property
    // untouched.
    if (!SelectTagName(Dm.Project(), name, Exec, QApplication::activeWindow()))
        return false;
    // A step is opened only when the name differs, so an unchanged choice adds nothing to the undo
    // history.
    if (name != Prop.Value()) {
        TPropEditStep step(&Prop);
        Prop.setValue(name);
    }
    return true;
}

// The event editor changes the property already while it opens; what it
// changes then and on closing is one undo step.
bool editEventCode(TDataModule& Dm, const TExec& Exec, TEventCodeProp& Prop,
                   const std::function<void(const QString&, bool)>& Closed)
{
    const TEventTarget target = EventTargetOf(Prop);
    // A property with no frame to edit returns false without a dialog.
    if (!target.Frame)
        return false;
    if (!Dm.ProjectIsOpen()) {
        Dm.Dialogs().warning(LangStr(QStringLiteral("Main.MsgOpenProjectFirst")));
        return false;
    }
    // Declared before the form, so the form is destroyed first and the step closes only after all
    // the form has done.
    TPropEditStep step(&Prop);
    TEventCodePropForm form(Dm, Prop, target, QApplication::activeWindow());
    form.OnClosed = Closed;
    return Exec(form) == QDialog::Accepted;
}

} // namespace

void RegisterValueEditors(TDataModule& ADataModule, std::function<int(QDialog&)> AExecDialog,
                          std::function<void(const QString&, bool)> AUserHeaderClosed)
{
    // An empty exec function falls back to QDialog::exec.
    const TExec exec = AExecDialog ? std::move(AExecDialog) : TExec([](QDialog& d) { return d.exec(); });
    // The parent is looked up each time an editor opens, so every dialog belongs to the window
    // that is active then.
    QWidget* (*parent)() = &QApplication::activeWindow;
    TDataModule* dm = &ADataModule;
    registerForm<TPenProp>("TPenProp", dm, exec, [parent](TPenProp& p) { return std::make_unique<TPenPropForm>(p, parent()); });
    registerForm<TBrushProp>("TBrushProp", dm, exec,
                             [parent](TBrushProp& p) { return std::make_unique<TBrushPropForm>(p, parent()); });
    registerForm<TPictureProp>("TPictureProp", dm, exec,
                               [parent](TPictureProp& p) { return std::make_unique<TPicturePropForm>(p, parent()); });
    registerForm<TLineCapProp>("TLineCapProp", dm, exec,
                               [parent](TLineCapProp& p) { return std::make_unique<TLineCapPropForm>(p, parent()); });
    registerForm<TUserDataProp>("TUserDataProp", dm, exec,
                                [parent](TUserDataProp& p) { return std::make_unique<TUserDataForm>(p, parent()); });
    registerForm<TStrListProp>("TStrListProp", dm, exec, [dm, exec, parent](TStrListProp& p) {
        // This form is given the panel font context and the same exec function as well.
        return std::make_unique<TStrListPropForm>(p, PanelFontContextOf(*dm), exec, parent());
    });
    registerForm<TObjectListProp>("TObjectListProp", dm, exec, [parent](TObjectListProp& p) {
        return std::make_unique<TObjectListPropForm>(p, parent());
    });
    // Registered directly rather than through registerForm, since the event editor opens its own
    // step and reports its own result.
    RegisterPropEditor("TEventCodeProp", [dm, exec, AUserHeaderClosed](TCustomProp* p) {
        auto* prop = dynamic_cast<TEventCodeProp*>(p);
        return prop && editEventCode(*dm, exec, *prop, AUserHeaderClosed);
    });
    RegisterPropEditor("TColorProp", [dm, exec](TCustomProp* p) {
        auto* prop = dynamic_cast<TColorProp*>(p);
        return prop && editColor(*dm, exec, *prop);
    });
    RegisterPropEditor("TFontProp", [dm, exec](TCustomProp* p) {
        auto* prop = dynamic_cast<TFontProp*>(p);
        return prop && editFont(*dm, exec, *prop);
    });
    RegisterPropEditor("TTagNameProp", [dm, exec](TCustomProp* p) {
        auto* prop = dynamic_cast<TTagNameProp*>(p);
        return prop && editTagName(*dm, exec, *prop);
    });
}

void UnregisterValueEditors()
{
    // Removes the editor of each class that RegisterValueEditors adds.
    for (const QString& name : editorClasses())
        UnregisterPropEditor(name);
}
