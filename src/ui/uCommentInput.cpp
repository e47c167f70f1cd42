/*
 * A modal dialog for editing a multi-line comment. The editor turns a plain Enter into accepting
 * the dialog, and Lines splits the final text at line breaks.
 */
#include "ui/uCommentInput.h"

#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Enter ends the input (the dialog's OK); Shift+Enter breaks the line.
class TCommentEdit : public QPlainTextEdit {
public:
    explicit TCommentEdit(QDialog* AOwner) : FOwner(AOwner) {}

protected:
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
        // Return or keypad Enter without Shift accepts the owner dialog and is not passed on, so
        // no newline is inserted. With Shift the base class inserts the line break.
        if (enter && !(AEvent->modifiers() & Qt::ShiftModifier)) {
            FOwner->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(AEvent);
    }

private:
    QDialog* FOwner;
};

} // namespace

TCommentInput::TCommentInput(const QString& AText, QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("commentInput"));
    setWindowTitle(QStringLiteral("Comment"));
    FEdit = Named(new TCommentEdit(this), QStringLiteral("edComment"), QStringLiteral("Comment"));
    FEdit->setPlainText(AText);
    // The caret starts after the existing text, ready to append.
    FEdit->moveCursor(QTextCursor::End);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(480, 180);
    FEdit->setFocus();
}

// Empty text gives one empty line. A trailing line break adds an empty last line.
QStringList TCommentInput::Lines() const { return FEdit->toPlainText().split(QLatin1Char('\n')); }
