/*
 * Reads the function-block catalogue from disk and turns one catalogue block into the C body of
 * its ladder function. TFunctionBlockFolder builds every catalogue path from one folder and
 * resolves it ignoring letter case; an empty folder means no catalogue. TFunctionBlockCatalogue
 * reads the categories when it is created, and it reloads the rows each time a category is
 * selected. Any index out of range becomes -1. FunctionBlockBody compares the number of bound pins
 * with the catalogue's VarCount and enters the pins into the compiler's macro table. It then loads
 * the template, replaces reads of inlined pins as text, and expands the macros.
 */
#include "ladder/uFunctionBlocks.h"

#include "ladder/uLadderBuilder.h"
#include "ladder/uLadderFunctionBlock.h"
#include "project/uFormat.h"
#include "project/uIniObject.h"
#include "project/uIOItem.h"
#include "project/uPlatform.h"
#include "project/uUserDialogs.h"

#include <QFileInfo>

namespace {

// The section name doubles as the template's file name, so a block's body is read from
// <category>\<block>\FB.hsf.
const QString TemplateSection = QStringLiteral("FB");

// The forms of a pin's read call that a constant pin replaces as a whole.
const char* const ConstantPatterns[] = {
    "VAR_VALUE($%s)", "VAR_VALUE( $%s)", "VAR_VALUE($%s )", "VAR_VALUE( $%s )",
    "VAR_GET($%s)",   "VAR_GET( $%s)",   "VAR_GET($%s )",   "VAR_GET( $%s )",
};

// What a pin's variable reads as in the block's C: "(value)" for a constant,
// the name for a tag or a handle.
QString pinValue(const ILadderVar& AVar)
{
    // A constant is formatted with %d from its item's default value: a constant whose default is 5
    // reads as "(5)".
    return AVar.VarIsConst() ? Fmt(QStringLiteral("(%d)"), AVar.IOItem()->DefaultValue) : AVar.IOName();
}

// A constant, a handle or a tag that the dictionary defines as a number is no
// tag record: a read call on it is replaced by its value.
bool isInlined(const ILadderVar& AVar)
{
    // The ConstDefine test runs only when the variable has an IO item; without one, only a
    // constant or a handle is inlined.
    return AVar.VarIsConst() || AVar.VarIsHandle() || (AVar.IOItem() && AVar.IOItem()->ConstDefine == 1);
}

// Enters every pin into the macro table; the number of pins with a variable.
int setPinMacros(const TLadderPinList& APins, IQV& AMacros)
{
    // Counts only pins that have a variable; FunctionBlockBody adds 2 to this count and compares
    // it with the catalogue's VarCount.
    int bound = 0;
    for (int slot = 0; slot < APins.Count(); ++slot) {
        const TLadderPin* pin = APins.Items(slot);
        if (!pin)
            continue;
        // Every pin is first given __UNDEFINED__ so that an unbound pin never keeps a value that
        // an earlier block left in the shared macro table; a bound pin then overwrites it. Null
        // slots are skipped and are neither counted nor named.
        AMacros.setValue(pin->PinName(), QStringLiteral("__UNDEFINED__"));
        if (pin->PinVar()) {
            AMacros.setValue(pin->PinName(), pinValue(*pin->PinVar()));
            ++bound;
        }
    }
    return bound;
}

// A text replacement made before macro expansion. For a pin IN bound to a constant whose default
// is 5, "VAR_VALUE($IN)" becomes "(5)", and a handle named H becomes "(H)". Only the eight exact
// spellings in ConstantPatterns match; any other spacing is left for the macros.
QString inlineConstantPins(QString AText, const TLadderPinList& APins)
{
    for (int slot = 0; slot < APins.Count(); ++slot) {
        const TLadderPin* pin = APins.Items(slot);
        if (!pin || !pin->PinVar() || !isInlined(*pin->PinVar()))
            continue;
        // Constants become their value in parentheses, and handles and names the dictionary
        // defines become their name in parentheses.
        const QString value = pin->PinVar()->VarIsConst() ? pinValue(*pin->PinVar())
                                                          : Fmt(QStringLiteral("(%s)"), pin->PinVar()->IOName());
        for (const char* pattern : ConstantPatterns)
            AText.replace(Fmt(QString::fromLatin1(pattern), pin->PinName()), value);
    }
    return AText;
}

// Warns the user and hands back a body that always returns a power flow of 1.
QString disabledBody(const TLadderFunctionBlock& ABlock, TLadderCompiler& ACompiler)
{
    ACompiler.Dialogs().warning(QStringLiteral("Function Block [") + ABlock.FunctionName
                                + QStringLiteral("] is missed or not well configured.\rSo, it is disabbled by Velmaris "
                                                 "currently.\r\rPlease select and configure it again."));
    return QStringLiteral("return 1;");
}

// The block's template; a missing one is reported and reads as empty.
QString blockTemplate(const TLadderFunctionBlock& ABlock, TLadderCompiler& ACompiler)
{
    // The catalogue of the compilation's context, not of the installation as a whole.
    const TFunctionBlockFolder& folder = ACompiler.Context().FunctionBlocks;
    if (std::optional<QString> text = folder.LoadFunction(ABlock.Category, ABlock.FunctionName, TemplateSection))
        return *text;
    // The warning joins the language text for a missing block with the resolved path where the
    // template was expected.
    ACompiler.Dialogs().warning(ACompiler.Text(QStringLiteral("Misc.MsgFBNotFound"))
                                + folder.FunctionFile(ABlock.Category, ABlock.FunctionName, TemplateSection));
    return QString();
}

// The text lines each followed by CR LF.
QString linesWithCrLf(const QString& AText)
{
    // ForEachLine yields the start and size of each line; every line, the last one included, gets
    // CR LF after it.
    QString result;
    IniText::ForEachLine(AText, [&](qsizetype start, qsizetype size) {
        result += QStringView(AText).mid(start, size);
        result += QStringLiteral("\r\n");
    });
    return result;
}

} // namespace

// ---- TFunctionBlockFolder ---------------------------------------------------------

QStringList TFunctionBlockFolder::Categories() const
{
    // Raw lines come trimmed, without blank ones.
    return FDir.isEmpty() ? QStringList()
                          : TIniObject(Platform::ResolveIgnoringCase(FDir + QStringLiteral("Category.ini")))
                                .ReadSectionEx(QStringLiteral("Category"));
}

std::unique_ptr<TIniObject> TFunctionBlockFolder::CreateFBINI(const QString& ACategory) const
{
    // The path uses backslash separators, as in the catalogue's layout: category "Timer" gives
    // "Timer\Timer.ini". With no folder, the INI gets an empty path.
    const QString file = Fmt(QStringLiteral("%s\\%s.ini"), ACategory, ACategory);
    return std::make_unique<TIniObject>(FDir.isEmpty() ? QString() : Platform::ResolveIgnoringCase(FDir + file));
}

QString TFunctionBlockFolder::FunctionFile(const QString& ACategory, const QString& AFunctionName,
                                           const QString& ASection) const
{
    // For example, category "Timer", block "TON" and section FB give "Timer\TON\FB.hsf" under the
    // folder.
    const QString file = Fmt(QStringLiteral("%s\\%s\\%s.hsf"), ACategory, AFunctionName, ASection);
    return Platform::ResolveIgnoringCase(FDir + file);
}

std::optional<QString> TFunctionBlockFolder::LoadFunction(const QString& ACategory, const QString& AFunctionName,
                                                          const QString& ASection) const
{
    const QString file = FunctionFile(ACategory, AFunctionName, ASection);
    // With an empty folder nothing loads, even when a relative path happens to name an existing
    // file.
    if (FDir.isEmpty() || !QFileInfo(file).isFile())
        return std::nullopt;
    return linesWithCrLf(Platform::ReadTextFile(file));
}

// ---- TFunctionBlockCatalogue ------------------------------------------------------

const char* const TFunctionBlockCatalogue::CaptionKey = "FunctionBlock.FunctionBlock";

const QStringList& TFunctionBlockCatalogue::ColumnKeys()
{
    // The column keys are in the same order as the fields of TFunctionBlockRow.
    static const QStringList keys{QStringLiteral("FunctionBlock.FunctionName"), QStringLiteral("FunctionBlock.DisplayName"),
                                  QStringLiteral("FunctionBlock.Caption")};
    return keys;
}

TFunctionBlockCatalogue::TFunctionBlockCatalogue(const TFunctionBlockFolder& AFolder)
    : FFolder(AFolder), FCategories(AFolder.Categories())
{
    // Selecting the first category also loads its rows and selects the first row.
    setCategoryIndex(FCategories.isEmpty() ? -1 : 0);
}

void TFunctionBlockCatalogue::setCategoryIndex(int AIndex)
{
    // Any index outside the list, including -1, selects no category and leaves the rows empty.
    FCategoryIndex = AIndex >= 0 && AIndex < FCategories.size() ? AIndex : -1;
    FRows.clear();
    if (FCategoryIndex >= 0) {
        const auto ini = FFolder.CreateFBINI(FCategories[FCategoryIndex]);
        // Each name listed in section "Function Block" names its own section holding the three
        // fields; a missing key reads as empty.
        for (const QString& section : ini->ReadSectionEx(QStringLiteral("Function Block")))
            FRows.append({ini->ReadString(section, QStringLiteral("FunctionName"), QString()),
                          ini->ReadString(section, QStringLiteral("DisplayName"), QString()),
                          ini->ReadString(section, QStringLiteral("Caption"), QString())});
    }
    // Selects row 0 when there is any row, otherwise -1.
    setRowIndex(0);
}

void TFunctionBlockCatalogue::setRowIndex(int AIndex) { FRowIndex = AIndex >= 0 && AIndex < FRows.size() ? AIndex : -1; }

QString TFunctionBlockCatalogue::Category() const
{
    return FCategoryIndex >= 0 ? FCategories[FCategoryIndex] : QString();
}

QString TFunctionBlockCatalogue::FunctionName() const { return FRowIndex >= 0 ? FRows[FRowIndex].FunctionName : QString(); }

// ---- blocks -----------------------------------------------------------------------

void ApplyFunctionBlock(TLadderFunctionBlock& ABlock, const TFunctionBlockFolder& AFolder, const QString& ACategory,
                        const QString& AFunctionName)
{
    // The category's INI is created for this call only and is released after ReadIni.
    ABlock.ReadIni(*AFolder.CreateFBINI(ACategory), ACategory, AFunctionName);
}

QString FunctionBlockBody(const TLadderFunctionBlock& ABlock, TLadderCompiler& ACompiler)
{
    const TFunctionBlockFolder& folder = ACompiler.Context().FunctionBlocks;
    // Catalogue names become folder and file names: one that would lead out
    // of the catalogue folder names no block.
    const bool named = Platform::IsPathComponent(ABlock.Category) && Platform::IsPathComponent(ABlock.FunctionName);
    // A block with a name that is not a path component reads VarCount 0. That never equals the
    // bound count plus 2, so such a block always gets the disabled body.
    const int varCount =
        named ? folder.CreateFBINI(ABlock.Category)->ReadInteger(ABlock.FunctionName, QStringLiteral("VarCount"), 0) : 0;
    // setPinMacros runs before the comparison, so the pins enter the macro table on every path.
    // For example, 3 bound pins need a VarCount of 5.
    if (setPinMacros(ABlock.PinList, ACompiler.Macros) + 2 != varCount)
        return disabledBody(ABlock, ACompiler);
    const QString text = blockTemplate(ABlock, ACompiler);
    // A function without a return statement would hand the rung an undefined
    // power flow.
    if (text.isEmpty())
        return QStringLiteral("return 1;");
    // Inlined reads are replaced while their $pin spelling is still in the text; the macro table
    // then fills in the remaining pins.
    return ACompiler.Macros.Execute(inlineConstantPins(text, ABlock.PinList));
}
