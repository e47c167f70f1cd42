/*
 * Builds the small widgets the dialogs share, each passed through Named so it carries an object
 * name and an accessible name. Only the button box is given a parent (the dialog); the label, file
 * name field and radio button come back without one and get their parent when the caller adds them
 * to a layout.
 */
#include "ui/uDialogParts.h"

#include "project/ULang.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QDialogButtonBox* CreateLangOkCancel(QDialog& dialog)
{
    // The box is parented to the dialog, so the dialog deletes it; it gets an object name but an
    // empty accessible name.
    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog),
                          QStringLiteral("buttons"), QString());
    // These are the box's own standard buttons, named afterwards so they can be found as "btnOK"
    // and "btnCancel".
    QPushButton* ok = Named(buttons->button(QDialogButtonBox::Ok), QStringLiteral("btnOK"), QStringLiteral("OK"));
    QPushButton* cancel =
        Named(buttons->button(QDialogButtonBox::Cancel), QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    // The language-file captions replace the standard texts after the buttons are created.
    ok->setText(LangStr(QStringLiteral("Buttons.OK")));
    cancel->setText(LangStr(QStringLiteral("Buttons.Cancel")));
    // Without these two connections the buttons would only emit the box's signals and would not
    // close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* CreateFileNameEdit(int minimumWidth)
{
    auto* edit = Named(new QLineEdit, QStringLiteral("edFileName"), QStringLiteral("File name"));
    edit->setMinimumWidth(minimumWidth);
    return edit;
}

QRadioButton* AddRadio(QButtonGroup& group, int id, const QString& text, const QString& name)
{
    // The object name is "rb" followed by name, so name "Text" gives "rbText". The accessible name
    // is name, not the visible caption. The group only tracks the button and its id; it does not
    // give the button a parent.
    auto* radio = Named(new QRadioButton(text), QStringLiteral("rb") + name, name);
    group.addButton(radio, id);
    return radio;
}
