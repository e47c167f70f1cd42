#pragma once
// Colours INI text (language files): section headers, comments and key names,
// by the same line rules as the INI reader.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TIniHighlighter : public QSyntaxHighlighter {
public:
    explicit TIniHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat FSection, FComment, FKey;
};
