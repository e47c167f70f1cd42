#pragma once
// The comment dialog of the ladder designer: a multi-line input. Enter
// accepts, Shift+Enter starts a new line, Esc closes without change.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

class TCommentInput : public QDialog {
public:
    explicit TCommentInput(const QString& AText, QWidget* AParent = nullptr);
    // The lines of the input.
    QStringList Lines() const;
    QPlainTextEdit* Editor() const { return FEdit; }

private:
    QPlainTextEdit* FEdit;
};
