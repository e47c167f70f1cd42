#pragma once
// The function-block catalogue of the installation (FunctionBlock folder):
// "Category.ini" lists the categories; <category>\<category>.ini lists the
// blocks of a category in its section "Function Block" and describes each in
// a section named after its FunctionName; <category>\<block>\FB.hsf holds the
// C statements of the block's body, in which "$" + pin name stands for the
// pin's variable.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TIniObject;
class TLadderCompiler;
class TLadderFunctionBlock;

// The catalogue's files in one installation; it only reads them. File names
// match ignoring letter case.
class TFunctionBlockFolder {
public:
    // No catalogue: no categories, and every block is missing.
    TFunctionBlockFolder() = default;
    // The FunctionBlock folder, with a trailing separator.
    explicit TFunctionBlockFolder(const QString& ADir) : FDir(ADir) {}

    // The lines of section Category of "Category.ini".
    QStringList Categories() const;
    // The category's INI (empty when the file is missing).
    std::unique_ptr<TIniObject> CreateFBINI(const QString& ACategory) const;
    // The template file <category>\<block>\<section>.hsf.
    QString FunctionFile(const QString& ACategory, const QString& AFunctionName, const QString& ASection) const;
    // The template's text, its lines each followed by CR LF; none when the
    // file does not exist.
    std::optional<QString> LoadFunction(const QString& ACategory, const QString& AFunctionName,
                                        const QString& ASection) const;

private:
    QString FDir;
};

// One block of a category as the selection dialog lists it.
struct TFunctionBlockRow {
    QString FunctionName;
    QString DisplayName;
    QString Caption;
};

// What the selection dialog shows: the categories, the blocks of the selected
// category, the selected block. The first category is selected at creation.
class TFunctionBlockCatalogue {
public:
    explicit TFunctionBlockCatalogue(const TFunctionBlockFolder& AFolder);

    const QStringList& Categories() const { return FCategories; }
    int CategoryIndex() const { return FCategoryIndex; }
    // Selects a category (-1: none) and lists its blocks, the first selected.
    void setCategoryIndex(int AIndex);
    const QList<TFunctionBlockRow>& Rows() const { return FRows; }
    int RowIndex() const { return FRowIndex; }
    void setRowIndex(int AIndex);

    // OK closes the dialog with OK only when a category is selected.
    bool CanAccept() const { return FCategoryIndex >= 0; }
    // The result: the selected category and the FunctionName of the selected
    // row (empty when the category lists no block).
    QString Category() const;
    QString FunctionName() const;

    // Language identifiers of the dialog's caption and of the grid's columns.
    static const char* const CaptionKey;
    static const QStringList& ColumnKeys();

private:
    TFunctionBlockFolder FFolder;
    QStringList FCategories;
    int FCategoryIndex = -1;
    QList<TFunctionBlockRow> FRows;
    int FRowIndex = -1;
};

// Gives the block the description of a catalogue block (TLadderFunctionBlock::
// ReadIni on the category's INI): all pin bindings are lost.
void ApplyFunctionBlock(TLadderFunctionBlock& ABlock, const TFunctionBlockFolder& AFolder, const QString& ACategory,
                        const QString& AFunctionName);

// The body of the block's C function: the template of the compilation's
// catalogue with every pin filled in, as one text whose line breaks stay
// inside it. When the block is missing from the catalogue or not every pin
// has a variable (VarCount is the number of pins plus 2), or its template is
// missing, the body is "return 1;" and the user is told through the
// compilation's dialogs. The pins stay in the compilation's macro table.
QString FunctionBlockBody(const TLadderFunctionBlock& ABlock, TLadderCompiler& ACompiler);
