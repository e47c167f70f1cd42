/*
 * Sets up QScintilla as a C editor and wraps it in a child form that loads and saves one file.
 * SetUpCodeEditor is called once from the constructor, with the font size taken from the user
 * settings, and SetCodeEditorText is called when a file is loaded. Editor signals keep the caret
 * label and the caption current. The editor's modified flag is what isModified reports, and both
 * loading and saving reset it.
 */
#include "ui/uScriptChildForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "project/uUserDialogs.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

namespace {

// The lexer's styles that take the colours of one element of the syntax-colour file.
struct TStyleGroup {
    const char* Element;
    std::initializer_list<int> Styles;
};

// Each syntax-colour element maps to one or more QsciLexerCPP styles; an element not listed here
// is ignored by applyColours.
const TStyleGroup kStyleGroups[] = {
    {"Comment",
     {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine, QsciLexerCPP::CommentDoc, QsciLexerCPP::CommentLineDoc,
      QsciLexerCPP::CommentDocKeyword, QsciLexerCPP::CommentDocKeywordError}},
    {"Identifier", {QsciLexerCPP::Identifier, QsciLexerCPP::GlobalClass}},
    {"Keyword", {QsciLexerCPP::Keyword, QsciLexerCPP::KeywordSet2, QsciLexerCPP::PreProcessor}},
    {"Number", {QsciLexerCPP::Number, QsciLexerCPP::UUID}},
    {"Space", {QsciLexerCPP::Default}},
    {"String",
     {QsciLexerCPP::DoubleQuotedString, QsciLexerCPP::SingleQuotedString, QsciLexerCPP::UnclosedString,
      QsciLexerCPP::VerbatimString, QsciLexerCPP::RawString}},
    {"Symbol", {QsciLexerCPP::Operator}},
};

// A QColor built from a QRgb ignores the alpha byte, so every colour from the file is opaque.
QColor rgb(quint32 Value) { return QColor(QRgb(Value)); }

// The line ends a text already uses; CR LF for a text without any.
QsciScintilla::EolMode eolModeOf(const QString& Text)
{
    const qsizetype lf = Text.indexOf(QLatin1Char('\n'));
    // Only the first LF decides. An LF preceded by CR means CR LF, a bare LF means LF, and with no
    // LF at all any CR means CR-only ends. For example, "a\r\nb" gives EolWindows and "a\nb" gives
    // EolUnix. The lf > 0 test keeps the look-back in range when the text starts with LF.
    if (lf > 0 && Text.at(lf - 1) == QLatin1Char('\r'))
        return QsciScintilla::EolWindows;
    if (lf >= 0)
        return QsciScintilla::EolUnix;
    return Text.contains(QLatin1Char('\r')) ? QsciScintilla::EolMac : QsciScintilla::EolWindows;
}

// The lexer's styles take the colours of the syntax-colour file.
void applyColours(QsciLexerCPP& Lexer, const TDataModule& Dm)
{
    for (const TDataModule::TSyntaxColour& colour : Dm.LoadHighlighters()) {
        // The Space background is set on every style. Groups handled after it override their own
        // styles, but a Space entry read after them overwrites their backgrounds too.
        if (colour.name == QLatin1String("Space")) {
            Lexer.setDefaultPaper(rgb(colour.background));
            Lexer.setPaper(rgb(colour.background));
        }
        for (const TStyleGroup& group : kStyleGroups) {
            if (colour.name != QLatin1String(group.Element))
                continue;
            for (int style : group.Styles) {
                Lexer.setColor(rgb(colour.foreground), style);
                Lexer.setPaper(rgb(colour.background), style);
                // Only bold and italic change, so family and size stay as SetUpCodeEditor set
                // them.
                QFont font = Lexer.font(style);
                font.setBold(colour.bold);
                font.setItalic(colour.italic);
                Lexer.setFont(font, style);
            }
        }
    }
}

}

void SetUpCodeEditor(QsciScintilla& Editor, QsciLexerCPP& Lexer, const TDataModule& Dm, int PointSize)
{
    Editor.setUtf8(true);
    Editor.setEolMode(QsciScintilla::EolWindows);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(PointSize);
    // The fonts are set before applyColours, which reads each style's font back to change only
    // bold and italic.
    Lexer.setDefaultFont(font);
    Lexer.setFont(font);
    applyColours(Lexer, Dm);
    Editor.setLexer(&Lexer);
    Editor.setMarginType(0, QsciScintilla::NumberMargin);
    Editor.setMarginsFont(font);
    // The margin is as wide as five digits in the margin font, which fits line numbers up to
    // 99999.
    Editor.setMarginWidth(0, QStringLiteral("00000"));
    Editor.setMarginLineNumbers(0, true);
    Editor.setAutoIndent(true);
    Editor.setIndentationsUseTabs(false);
    Editor.setCaretLineVisible(true);
    Editor.setCaretLineBackgroundColor(QColor(0xE8, 0xF2, 0xFE));
    Editor.setBraceMatching(QsciScintilla::SloppyBraceMatch);
    // The horizontal scroll bar follows the longest line shown so far.
    Editor.SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    Editor.SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
}

void SetCodeEditorText(QsciScintilla& Editor, const QString& Text)
{
    // The mode is set before the text so that lines typed later match the file's line ends;
    // setText keeps the ends the text already has.
    Editor.setEolMode(eolModeOf(Text));
    Editor.setText(Text);
    // Emptying the undo buffer stops Undo from going back past the loaded text to an empty editor.
    Editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Editor.setModified(false);
    Editor.setCursorPosition(0, 0);
}

// The lexer's parent is the editor, so it is deleted together with the editor and the form.
TScriptChildForm::TScriptChildForm(TDataModule& ADataModule, QWidget* Parent)
    : TBaseChildForm(ADataModule, Parent),
      FEditor(new QsciScintilla(this)),
      FLexer(new QsciLexerCPP(FEditor)),
      FCaretPane(new QLabel(this))
{
    setObjectName(QStringLiteral("ScriptChildForm"));
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    status->addWidget(FCaretPane);
    FCaretPane->setObjectName(QStringLiteral("CaretPosition"));
    FCaretPane->setAccessibleName(QStringLiteral("Caret position"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEditor, 1);
    layout->addWidget(status);
    SetUpEditor();
    UpdateCaretText();
    UpdateCaption();
}

TScriptChildForm::~TScriptChildForm() = default;

void TScriptChildForm::SetUpEditor()
{
    FEditor->setObjectName(QStringLiteral("CodeEditor"));
    FEditor->setAccessibleName(QStringLiteral("Code editor"));
    const int size = DataModule().UserConfigIni()->ReadInteger(QStringLiteral("System"),
                                                               QStringLiteral("CodeEditorFontSize"), 12);
    // A missing key gives 12, and a stored size outside 1 to 200 also falls back to 12 points.
    SetUpCodeEditor(*FEditor, *FLexer, DataModule(), size > 0 && size <= 200 ? size : 12);
    FEditor->setTabWidth(4);
    connect(FEditor, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateCaretText(); });
    connect(FEditor, &QsciScintilla::textChanged, this, [this] { UpdateCaretText(); });
    connect(FEditor, &QsciScintilla::modificationChanged, this, [this] { UpdateCaption(); });
}

bool TScriptChildForm::LoadFromFile(const QString& FileName)
{
    const QString full = ExpandedName(FileName);
    // A name with no file on disk still succeeds. The editor text stays as it is, and the form
    // takes the name and is no longer marked new.
    if (QFileInfo::exists(full)) {
        QString text;
        try {
            // A read or decoding failure leaves both the editor text and the file name unchanged.
            text = Platform::DecodeText(Platform::ReadFileBytes(full));
        } catch (const Exception& e) {
            DataModule().Dialogs().error(e.Message());
            return false;
        }
        SetCodeEditorText(*FEditor, text);
    }
    setFilename(FileName);
    setNewDocument(false);
    UpdateCaption();
    return true;
}

bool TScriptChildForm::SaveToFile(const QString& FileName)
{
    try {
        // On failure the modified flag stays set, so the changes still count as unsaved.
        Platform::WriteFileAtomic(FileName, Platform::Utf8WithBom(FEditor->text()));
    } catch (const Exception& e) {
        DataModule().Dialogs().error(e.Message());
        return false;
    }
    FEditor->setModified(false);
    setNewDocument(false);
    UpdateCaption();
    return true;
}

bool TScriptChildForm::isModified() const { return FEditor->isModified(); }

void TScriptChildForm::GotoLine(int Line)
{
    const int last = std::max(0, FEditor->lines() - 1);
    const int line = std::clamp(Line - 1, 0, last);
    FEditor->setCursorPosition(line, 0);
    FEditor->ensureLineVisible(line);
    FEditor->setFocus();
    UpdateCaretText();
}

QString TScriptChildForm::CaretText() const { return FCaretPane->text(); }

void TScriptChildForm::UpdateCaretText()
{
    int line = 0, index = 0;
    FEditor->getCursorPosition(&line, &index);
    // QScintilla counts lines and columns from 0, so the start of the text reads "L=1:C=1".
    FCaretPane->setText(QString::asprintf("L=%d:C=%d", line + 1, index + 1));
}

TSaveDialogKind TScriptChildForm::SaveDialogKind() const
{
    return {{QStringLiteral("All files (*)")}, QStringLiteral("c")};
}

QString TScriptChildForm::SaveChangeQuestion() const
{
    return LangStr(QStringLiteral("GeneralProgrammingWindow.MsgSaveChange"), Filename());
}

QString TScriptChildForm::UntitledCaption() const
{
    return LangStr(QStringLiteral("GeneralProgrammingWindow.GeneralProgrammingWindow"));
}
