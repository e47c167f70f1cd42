/*
 * Provides a base document window that owns the file name, the caption, and the save and close
 * flow for one document. setFilename resolves names against the project folder and refreshes the
 * caption. SaveChanges asks for a name when needed, calls SaveToFile, then records the name. A
 * close goes through CanClose, which may save, and only then calls ReleaseDocument. OnActiveChange
 * is called on window activation, on activation of a hosting MDI sub-window, and from the
 * destructor.
 */
#include "ui/uBaseChildForm.h"

#include "project/uDM.h"
#include "project/uUserDialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>

TBaseChildForm::TBaseChildForm(TDataModule& ADataModule, QWidget* Parent)
    : QWidget(Parent), FDataModule(ADataModule)
{
    // After an accepted close the form is deleted, so ReleaseDocument in closeEvent runs before
    // destruction.
    setAttribute(Qt::WA_DeleteOnClose);
}

TBaseChildForm::~TBaseChildForm()
{
    // This runs inside the base destructor, after derived parts are gone, so the listener must use
    // only the base part of the form.
    if (OnActiveChange)
        OnActiveChange(this);
}

// A relative name is taken in the project folder (the process's current
// folder is never the reference).
QString TBaseChildForm::ExpandedName(const QString& Value) const
{
    const QString projectDir = FDataModule.ProjectDir();
    if (QFileInfo(Value).isAbsolute() || projectDir.isEmpty())
        return QFileInfo(Value).absoluteFilePath();
    // Example: project folder "/p" and the name "a/../b.x" give "/p/b.x".
    return QDir::cleanPath(QDir(projectDir).filePath(Value));
}

void TBaseChildForm::setFilename(const QString& Value)
{
    const QString full = ExpandedName(Value);
    // An unchanged name returns early, so FNewDocument is not re-evaluated and the caption is not
    // refreshed.
    if (full == FFullName)
        return;
    FFullName = full;
    FFilename = QFileInfo(full).fileName();
    // A name whose file does not exist yet marks the document new, so the next SaveChanges asks
    // for a name.
    FNewDocument = !QFileInfo::exists(full);
    UpdateCaption();
}

void TBaseChildForm::UpdateCaption()
{
    // Called at every change of a document: only a new caption is passed on
    // (a new accessible name is announced to assistive tools each time).
    const QString name = FFilename.isEmpty() ? UntitledCaption() : QFileInfo(FFilename).completeBaseName();
    // Example: a modified "plan.xyz" gets the title "plan*".
    const QString title = isModified() ? name + QLatin1Char('*') : name;
    if (title != windowTitle())
        setWindowTitle(title);
    if (name != accessibleName())
        setAccessibleName(name);
}

bool TBaseChildForm::SaveToFile(const QString& FileName)
{
    (void)FileName;
    // Nothing is written here and false is returned, so SaveChanges fails and keeps the old name.
    return false;
}

bool TBaseChildForm::SaveChanges(bool AskName)
{
    QString name = FFullName;
    if (AskName || FNewDocument || name.isEmpty()) {
        // An empty answer counts as a cancel.
        name = AskSaveName();
        if (name.isEmpty())
            return false;
    }
    if (!SaveToFile(name))
        return false;
    setFilename(name);
    // Both steps are repeated because setFilename returns early when the name is unchanged.
    FNewDocument = false;
    UpdateCaption();
    return true;
}

QString TBaseChildForm::AskSaveName() const
{
    const TSaveDialogKind kind = SaveDialogKind();
    if (SaveNameDialog)
        return SaveNameDialog(FFullName, kind);
    return ChooseSaveName(const_cast<TBaseChildForm*>(this), FFullName, kind);
}

bool TBaseChildForm::CanClose()
{
    if (!isModified())
        return true;
    // Yes saves, through OnSaveRequest when one is set. No closes without saving. Cancel falls
    // through to false.
    switch (FDataModule.Dialogs().question(SaveChangeQuestion(), true)) {
    case TDialogAnswer::Yes:
        return OnSaveRequest ? OnSaveRequest(this, false) : SaveChanges(false);
    case TDialogAnswer::No:
        return true;
    case TDialogAnswer::Cancel:
        break;
    }
    return false;
}

void TBaseChildForm::closeEvent(QCloseEvent* Event)
{
    if (!CanClose()) {
        Event->ignore();
        return;
    }
    ReleaseDocument();
    Event->accept();
}

bool TBaseChildForm::event(QEvent* Event)
{
    if (Event->type() == QEvent::ParentChange)
        FollowSubWindow();
    else if (Event->type() == QEvent::WindowActivate && isWindow() && OnActiveChange)
        OnActiveChange(this);
    return QWidget::event(Event);
}

// Inside a sub-window of the main window, the sub-window's activation is this
// window's activation.
void TBaseChildForm::FollowSubWindow()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Parenting to the same sub-window again would add a second connection, so it returns here.
    if (!sub || sub == FFollowedWindow)
        return;
    FFollowedWindow = sub;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this, sub](Qt::WindowStates Old, Qt::WindowStates New) {
        // The connection outlives reparenting, so the lambda checks that the sub-window is still
        // the parent. It fires only on a change into the active state.
        if (sub == parentWidget() && (New & Qt::WindowActive) && !(Old & Qt::WindowActive) && OnActiveChange)
            OnActiveChange(this);
    });
}

QString ChooseSaveName(QWidget* Parent, const QString& Suggested, const TSaveDialogKind& Kind)
{
    QFileDialog dialog(Parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(Kind.Filters);
    dialog.setDefaultSuffix(Kind.DefaultSuffix);
    if (!Suggested.isEmpty()) {
        dialog.setDirectory(QFileInfo(Suggested).absolutePath());
        dialog.selectFile(QFileInfo(Suggested).fileName());
    }
    // A rejected dialog, or one with no selection, returns an empty name, which callers treat as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
