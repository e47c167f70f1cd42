#pragma once
// The OK and Cancel buttons of a dialog, captioned from the language file
// ("Buttons.OK", "Buttons.Cancel") and wired to the dialog's accept and reject.
class QDialog;
class QDialogButtonBox;

QDialogButtonBox* CreateLangOkCancel(QDialog& dialog);
