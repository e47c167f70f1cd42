/*
 * Implements the model's dialog interface with Qt. Message and question boxes are modal on FParent
 * and fill in the application title when none is given. Requests to open windows or show status
 * text go to std::function hooks that the main window sets. An unset hook makes the call do
 * nothing, except for the ladder designer and the setup-device status text.
 */
#include "ui/uQtDialogs.h"

#include "project/uDM.h"
#include "ui/uEditVarForm.h"
#include "ui/uLadderDesignerForm.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {
// Messages use "\r" as their line break; Qt wants "\n".
QString lines(const QString& text)
{
    QString t = text;
    // CR LF is replaced first, because replacing lone CR first would turn each CR LF into two
    // breaks: "a\r\nb" would become "a\n\nb".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
}

QString TQtDialogs::titleOr(const QString& title) const
{
    // An empty title becomes the application title only when the data module exists; otherwise the
    // box is shown with an empty title.
    return title.isEmpty() && TdmExists() ? Tdm().ApplicationTitle() : title;
}

void TQtDialogs::information(const QString& text, const QString& title)
{
    QMessageBox::information(FParent, titleOr(title), lines(text));
}

void TQtDialogs::warning(const QString& text, const QString& title)
{
    QMessageBox::warning(FParent, titleOr(title), lines(text));
}

void TQtDialogs::error(const QString& text, const QString& title)
{
    QMessageBox::critical(FParent, titleOr(title), lines(text));
}

TDialogAnswer TQtDialogs::question(const QString& text, bool withCancel, const QString& title)
{
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    switch (QMessageBox::question(FParent, titleOr(title), lines(text), buttons)) {
    case QMessageBox::Yes:
        return TDialogAnswer::Yes;
    case QMessageBox::No:
        return TDialogAnswer::No;
    // Any button other than Yes or No counts as Cancel.
    default:
        return TDialogAnswer::Cancel;
    }
}

bool TQtDialogs::inputText(const QString& title, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(FParent, title, prompt, QLineEdit::Normal, value, &ok);
    // On Cancel the caller's value is left as it was.
    if (ok)
        value = v;
    return ok;
}

void TQtDialogs::statusText(int pane, const QString& text)
{
    if (onStatusText)
        onStatusText(pane, text);
}

void TQtDialogs::openFrameEditor(const QString& fileName)
{
    if (onOpenFrameEditor)
        onOpenFrameEditor(fileName);
}

void TQtDialogs::openCodeEditor(const QString& fileName, int line)
{
    if (onOpenCodeEditor)
        onOpenCodeEditor(fileName, line);
}

bool TQtDialogs::editTag(TIOItem* tag, const QString& deviceSeries, const QString& modelName, bool nameEditable)
{
    return EditTagDialog(FParent, Tdm(), tag, deviceSeries, modelName, nameEditable);
}

void TQtDialogs::changeTagNameInWidgets(const QString& oldName, const QString& newName)
{
    if (onChangeTagNameInWidgets)
        onChangeTagNameInWidgets(oldName, newName);
}

void TQtDialogs::openLadderDesigner(const QString& fileName)
{
    // With no hook and no data module, the call does nothing.
    if (onOpenLadderDesigner)
        onOpenLadderDesigner(fileName);
    else if (TdmExists())
        OpenLadderDesigner(Tdm(), fileName, FParent);
}

void TQtDialogs::editConnection(THMIConnectionItem* connection)
{
    if (onEditConnection)
        onEditConnection(connection);
}

void TQtDialogs::openSetupDevice()
{
    // Without a hook, pane 2 of the status bar carries the notice instead.
    if (onSetupDevice)
        onSetupDevice();
    else
        statusText(2, QStringLiteral("Setting up the panel comes with the download tools."));
}
