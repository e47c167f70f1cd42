#pragma once
// The code editor: one C source or header in a text editor with C syntax
// colours, line numbers, auto-indent, the current line highlighted and the
// caret position in its status line.
#include "ui/uBaseChildForm.h"

class QLabel;
class QsciLexerCPP;
class QsciScintilla;

// The C editor set-up the code editors share: UTF-8, CR LF for new text, the
// C lexer with the user's syntax colours in a fixed font of PointSize
// points, line numbers, auto-indent, the caret's line highlighted and
// matching braces shown.
void SetUpCodeEditor(QsciScintilla& Editor, QsciLexerCPP& Lexer, const TDataModule& Dm, int PointSize);
// Puts a file's text in the editor, keeping the line ends the text uses (CR
// LF for a text without any); no undo history, no modified mark, caret at
// the start.
void SetCodeEditorText(QsciScintilla& Editor, const QString& Text);

class TScriptChildForm : public TBaseChildForm {
public:
    explicit TScriptChildForm(TDataModule& ADataModule, QWidget* Parent = nullptr);
    ~TScriptChildForm() override;

    // Reads the file (UTF-8, with or without byte-order mark) when it exists,
    // and takes its name. False (after telling the user) when it cannot be read.
    bool LoadFromFile(const QString& FileName);
    // Writes the text as UTF-8 with byte-order mark, atomically.
    bool SaveToFile(const QString& FileName) override;
    TChildType GetChildType() const override { return ctScript; }
    bool isModified() const override;

    // Puts the caret at the start of a line (1-based; clamped to the text).
    void GotoLine(int Line);
    QsciScintilla* Editor() const { return FEditor; }
    // The status line's caret position, "L=%d:C=%d".
    QString CaretText() const;

protected:
    TSaveDialogKind SaveDialogKind() const override;
    QString SaveChangeQuestion() const override;
    QString UntitledCaption() const override;

private:
    void SetUpEditor();
    void UpdateCaretText();

    QsciScintilla* FEditor;
    QsciLexerCPP* FLexer;
    QLabel* FCaretPane;
};
