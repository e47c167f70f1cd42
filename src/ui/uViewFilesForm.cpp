/*
 * Lists the project's files and mirrors the current one into a name field that the caller reads
 * after OK; typing in the field can name a file that is not in the list. The Delete key, caught by
 * an event filter on the list, removes the current file through RemoveFileFromProject and refills
 * the list at the same row. Activating an item accepts the dialog.
 */
#include "ui/uViewFilesForm.h"

#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uNewFiles.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

TViewFilesForm::TViewFilesForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("ViewFilesForm"));
    setWindowTitle(QStringLiteral("View Files"));
    lbFiles = Named(new QListWidget, QStringLiteral("lbFiles"), QStringLiteral("Project files"));
    lbFiles->installEventFilter(this);
    edFileName = CreateFileNameEdit(0);
    // A selection change copies the name into the field; the click handler copies it again, so
    // clicking the current item after typing puts its name back.
    connect(lbFiles, &QListWidget::currentTextChanged, edFileName, &QLineEdit::setText);
    connect(lbFiles, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { edFileName->setText(item->text()); });
    // Double click or Enter accepts with the item's name already in the field.
    connect(lbFiles, &QListWidget::itemActivated, this, &TViewFilesForm::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbFiles, 1);
    layout->addWidget(edFileName);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(320, 360);
    fill(0);
}

QString TViewFilesForm::FileName() const { return edFileName->text(); }

void TViewFilesForm::fill(int row)
{
    lbFiles->clear();
    edFileName->clear();
    // Without a project, the list and the field stay empty.
    if (!FDm.ProjectExists())
        return;
    lbFiles->addItems(ProjectFileNames(*FDm.Project()));
    if (lbFiles->count() > 0)
        lbFiles->setCurrentRow(row >= 0 && row < lbFiles->count() ? row : 0);
}

void TViewFilesForm::DeleteSelected()
{
    QListWidgetItem* item = lbFiles->currentItem();
    if (!item || !FDm.ProjectExists())
        return;
    const int row = lbFiles->row(item);
    try {
        RemoveFileFromProject(FDm, item->text());
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
    }
    // The list is refilled even after a failure, so it shows the project as it now stands.
    fill(row);
}

bool TViewFilesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbFiles && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
