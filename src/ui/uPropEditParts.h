#pragma once
// What the value editors share: the dialog base (a grid of labelled rows,
// OK and Cancel, and Apply writing the edited value), the one undo step a
// property edit makes, and access to sub-properties by name.
#include "document/uFlexHistory.h"
#include "document/uPropValue.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QGridLayout;
class QVBoxLayout;
class TCustomProp;
class TFontProp;
class QFont;

// One undo step for every change made to the property while it lives (the
// step of the property's document; nothing when the property has none).
class TPropEditStep {
public:
    explicit TPropEditStep(TCustomProp* Prop);

private:
    std::optional<TPanelStep> FStep;
};

// Sub-properties of a complex property by name: enumerations as indexes.
int SubEnum(TCustomProp* Prop, const QString& Name);
qint32 SubInt(TCustomProp* Prop, const QString& Name);
bool SubBool(TCustomProp* Prop, const QString& Name);
QString SubText(TCustomProp* Prop, const QString& Name);
void SetSub(TCustomProp* Prop, const QString& Name, const PropValue& Value);
// Sets a sub-property kept in document units from whole pixels; a value the
// dialog showed unchanged keeps its fraction of a pixel.
void SetPixelSub(TCustomProp* Prop, const QString& Name, int Pixels);

// Writes a desktop font's name, size in points and style to a font property.
void ApplyDesktopFont(TFontProp& Prop, const QFont& Font);

// A value editor: rows of label and control above OK and Cancel. Apply
// writes the shown value to the property (the caller opens the undo step).
class TPropEditForm : public QDialog {
public:
    TPropEditForm(const QString& Caption, QWidget* parent = nullptr);
    virtual void Apply() = 0;

protected:
    // A row with a label (shortcut to the control) and the control.
    void addRow(const QString& Label, QWidget* Control);
    // A control over both columns.
    void addWide(QWidget* Control);
    // OK and Cancel below the rows; the dialog's constructors call it last.
    void finish();

    QGridLayout* FGrid;
    QVBoxLayout* FLayout;
};

// A drop-down of fixed items named for the object tree.
QComboBox* ItemCombo(const QStringList& Items, const QString& Name);

// A row of push buttons (named "btn" + Name) that run their commands.
struct TCommand {
    QString Text;
    QString Name;
    std::function<void()> Run;
};
QWidget* CommandRow(QWidget& Owner, const std::vector<TCommand>& Commands);
// A page of labelled rows (labels with shortcuts to their controls).
QWidget* FormPage(const std::vector<std::pair<QString, QWidget*>>& Rows);
