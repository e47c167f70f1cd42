#pragma once
// Parts the small dialogs share: the OK and Cancel buttons captioned from the
// language file, and widgets named for the object tree and the
// accessibility bus.
#include <QString>

class QButtonGroup;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// OK and Cancel ("Buttons.OK", "Buttons.Cancel"), wired to the dialog's
// accept and reject; the buttons are named "btnOK" and "btnCancel".
QDialogButtonBox* CreateLangOkCancel(QDialog& dialog);

// Sets the widget's object name and accessible name; returns the widget.
template <typename W>
W* Named(W* widget, const QString& objectName, const QString& accessibleName)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
    return widget;
}

// A label whose shortcut focuses buddy.
QLabel* BuddyLabel(const QString& text, QWidget* buddy);
// The file name field of a dialog ("edFileName").
QLineEdit* CreateFileNameEdit(int minimumWidth);
// A radio button in group with the id; named "rb" + name.
QRadioButton* AddRadio(QButtonGroup& group, int id, const QString& text, const QString& name);
