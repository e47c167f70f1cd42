/*
 * Colours each line of INI text by the verdict of IniText::Classify: section lines whole in bold
 * dark blue, comment lines whole in grey italic, and only the name part of a key line in dark red.
 */
#include "ui/uIniHighlighter.h"

#include "project/uIniObject.h"

TIniHighlighter::TIniHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    FSection.setForeground(QColor(0x00, 0x00, 0xA0));
    FSection.setFontWeight(QFont::Bold);
    FComment.setForeground(QColor(0x70, 0x70, 0x70));
    FComment.setFontItalic(true);
    FKey.setForeground(QColor(0x80, 0x00, 0x00));
}

// Each block is one line, and every line is classified on its own without state from earlier
// blocks.
void TIniHighlighter::highlightBlock(const QString& text)
{
    const IniText::TLineParts parts = IniText::Classify(text);
    switch (parts.kind) {
    case IniText::TLineKind::Section:
        setFormat(0, int(text.size()), FSection);
        break;
    case IniText::TLineKind::Comment:
        setFormat(0, int(text.size()), FComment);
        break;
    case IniText::TLineKind::Key:
        // Only the name span reported by Classify is coloured; the value keeps the default format,
        // and other line kinds get no format.
        setFormat(parts.nameStart, parts.nameSize, FKey);
        break;
    default:
        break;
    }
}
