/*
 * A dialog with one file-name field that, when OK is pressed, asks AddNewProgram to add an item of
 * the fixed kind to the open project. FAdded records the outcome, and run() reports it only when
 * the dialog was accepted.
 */
#include "ui/uNewProgramForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TNewProgramForm::TNewProgramForm(QWidget* parent, TDataModule& dm, TNewProgramKind kind)
    : QDialog(parent), FDm(dm), FKind(kind)
{
    setObjectName(QStringLiteral("NewProgramForm"));
    setWindowTitle(LangStr(QStringLiteral("NewProgram.NewProgram")));
    edFileName = CreateFileNameEdit(260);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(LangStr(QStringLiteral("NewProgram.FileName")), edFileName), edFileName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CreateLangOkCancel(*this));
}

QString TNewProgramForm::FileName() const { return edFileName->text(); }

void TNewProgramForm::setFileName(const QString& name) { edFileName->setText(name); }

void TNewProgramForm::accept()
{
    try {
        // Without a project, AddNewProgram is not called and FAdded is false. A false result still
        // closes the dialog; only an exception keeps it open.
        FAdded = FDm.Project() && AddNewProgram(*FDm.Project(), FDm.Dialogs(), FKind, FileName());
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
        return;
    }
    QDialog::accept();
}

bool TNewProgramForm::run(QWidget* parent, TDataModule& dm, TNewProgramKind kind)
{
    // Checked before the form is built, so no dialog appears without a project.
    if (!dm.Project())
        return false;
    TNewProgramForm form(parent, dm, kind);
    // True needs both an accepted dialog and an actual addition.
    return form.exec() == QDialog::Accepted && form.Added();
}
