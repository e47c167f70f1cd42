/*
 * A dialog with a file-name field and a browse button that brings a source file into the project
 * folder when OK is pressed. browse only fills the field from a file picker that opens in the
 * project folder. accept passes the field to BringFileIntoProject, writes the returned name back
 * into the field and closes, so FileName() afterwards returns that name.
 */
#include "ui/uNewOthersForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uNewFiles.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Filters are separated by ";;", and each one ends with its patterns in parentheses.
const QString SourceFilter = QStringLiteral(
    "C & Header files (*.c, *.h) (*.c *.h *.inc);;C/C++ files (*.c, *.cpp) (*.c *.cpp);;"
    "Header files (*.h, *.hpp) (*.h *.hpp);;All files (*.*) (*)");
}

TNewOthersForm::TNewOthersForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("NewOthersForm"));
    setWindowTitle(LangStr(QStringLiteral("NewFile.NewFile")));
    edFileName = CreateFileNameEdit(320);
    auto* browseButton = Named(new QToolButton, QStringLiteral("btnBrowse"), QStringLiteral("Browse"));
    browseButton->setText(QStringLiteral("..."));
    connect(browseButton, &QToolButton::clicked, this, &TNewOthersForm::browse);
    auto* row = new QHBoxLayout;
    row->addWidget(BuddyLabel(QStringLiteral("&Filename"), edFileName));
    row->addWidget(edFileName, 1);
    row->addWidget(browseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(CreateLangOkCancel(*this));
}

QString TNewOthersForm::FileName() const { return edFileName->text(); }

void TNewOthersForm::setFileName(const QString& name) { edFileName->setText(name); }

void TNewOthersForm::browse()
{
    // The picker opens in the project folder and uses the dialog's title; cancelling returns an
    // empty string and leaves the field unchanged.
    const QString file = QFileDialog::getOpenFileName(this, windowTitle(), FDm.ProjectDir(), SourceFilter);
    if (!file.isEmpty())
        edFileName->setText(file);
}

void TNewOthersForm::accept()
{
    QString name;
    try {
        // BringFileIntoProject gets the typed text and the dialogs it may use to ask the user.
        name = BringFileIntoProject(FDm.ProjectDir(), FDm.Dialogs(), FileName());
    } catch (const Exception& e) {
        // A thrown error is shown and the dialog stays open, so the user can correct the name.
        FDm.Dialogs().error(e.Message());
        return;
    }
    // An empty result keeps the dialog open, and no message is shown here.
    if (name.isEmpty())
        return;
    edFileName->setText(name);
    QDialog::accept();
}
