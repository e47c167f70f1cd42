#include "ladder/uFunctionBlocks.h"
#include "project/uPlatform.h"

#include "project/uDM.h"
#include "project/uFormat.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "ladder/uLadderFunctionBlock.h"
#include "project/uQQ.h"
#include "project/uUserDialogs.h"

namespace {

const QString TemplateSection = QStringLiteral("FB");

// The forms of a pin's read call that a constant pin replaces as a whole.
const char* const ConstantPatterns[] = {
    "VAR_VALUE($%s)", "VAR_VALUE( $%s)", "VAR_VALUE($%s )", "VAR_VALUE( $%s )",
    "VAR_GET($%s)",   "VAR_GET( $%s)",   "VAR_GET($%s )",   "VAR_GET( $%s )",
};

std::unique_ptr<TIniObject> categoryIni(const QString& ACategory)
{
    return Tdm().CreateFBINI(ACategory, QString());
}

// What a pin's variable reads as in the block's C: "(value)" for a constant,
// the name for a tag or a handle.
QString pinValue(const ILadderVar& AVar)
{
    return AVar.VarIsConst() ? Fmt(QStringLiteral("(%d)"), AVar.IOItem()->DefaultValue) : AVar.IOName();
}

// A constant, a handle or a tag that the dictionary defines as a number is no
// tag record: a read call on it is replaced by its value.
bool isInlined(const ILadderVar& AVar)
{
    return AVar.VarIsConst() || AVar.VarIsHandle() || (AVar.IOItem() && AVar.IOItem()->ConstDefine == 1);
}

// Enters every pin into the global macro table; the number of pins with a variable.
int setPinMacros(const TLadderPinList& APins)
{
    int bound = 0;
    for (int slot = 0; slot < APins.Count(); ++slot) {
        const TLadderPin* pin = APins.Items(slot);
        if (!pin)
            continue;
        GlobalQV().setValue(pin->PinName(), QStringLiteral("__UNDEFINED__"));
        if (pin->PinVar()) {
            GlobalQV().setValue(pin->PinName(), pinValue(*pin->PinVar()));
            ++bound;
        }
    }
    return bound;
}

QString inlineConstantPins(QString AText, const TLadderPinList& APins)
{
    for (int slot = 0; slot < APins.Count(); ++slot) {
        const TLadderPin* pin = APins.Items(slot);
        if (!pin || !pin->PinVar() || !isInlined(*pin->PinVar()))
            continue;
        const QString value = pin->PinVar()->VarIsConst() ? pinValue(*pin->PinVar())
                                                          : Fmt(QStringLiteral("(%s)"), pin->PinVar()->IOName());
        for (const char* pattern : ConstantPatterns)
            AText.replace(Fmt(QString::fromLatin1(pattern), pin->PinName()), value);
    }
    return AText;
}

QString disabledBody(const TLadderFunctionBlock& ABlock)
{
    Tdm().Dialogs().warning(QStringLiteral("Function Block [") + ABlock.FunctionName
                            + QStringLiteral("] is missed or not well configured.\rSo, it is disabbled by Velmaris "
                                             "currently.\r\rPlease select and configure it again."));
    return QStringLiteral("return 1;");
}

} // namespace

// ---- TFunctionBlockCatalogue ------------------------------------------------------

const char* const TFunctionBlockCatalogue::CaptionKey = "FunctionBlock.FunctionBlock";

const QStringList& TFunctionBlockCatalogue::ColumnKeys()
{
    static const QStringList keys{QStringLiteral("FunctionBlock.FunctionName"), QStringLiteral("FunctionBlock.DisplayName"),
                                  QStringLiteral("FunctionBlock.Caption")};
    return keys;
}

TFunctionBlockCatalogue::TFunctionBlockCatalogue()
{
    FCategories = IniListLines(*Tdm().LadderIni(), QStringLiteral("Category"));
    setCategoryIndex(FCategories.isEmpty() ? -1 : 0);
}

void TFunctionBlockCatalogue::setCategoryIndex(int AIndex)
{
    FCategoryIndex = AIndex >= 0 && AIndex < FCategories.size() ? AIndex : -1;
    FRows.clear();
    if (FCategoryIndex >= 0) {
        const auto ini = categoryIni(FCategories[FCategoryIndex]);
        for (const QString& section : IniListLines(*ini, QStringLiteral("Function Block")))
            FRows.append({ini->ReadString(section, QStringLiteral("FunctionName"), QString()),
                          ini->ReadString(section, QStringLiteral("DisplayName"), QString()),
                          ini->ReadString(section, QStringLiteral("Caption"), QString())});
    }
    setRowIndex(0);
}

void TFunctionBlockCatalogue::setRowIndex(int AIndex) { FRowIndex = AIndex >= 0 && AIndex < FRows.size() ? AIndex : -1; }

QString TFunctionBlockCatalogue::Category() const
{
    return FCategoryIndex >= 0 ? FCategories[FCategoryIndex] : QString();
}

QString TFunctionBlockCatalogue::FunctionName() const { return FRowIndex >= 0 ? FRows[FRowIndex].FunctionName : QString(); }

// ---- blocks -----------------------------------------------------------------------

void ApplyFunctionBlock(TLadderFunctionBlock& ABlock, const QString& ACategory, const QString& AFunctionName)
{
    ABlock.ReadIni(*categoryIni(ACategory), ACategory, AFunctionName);
}

QString FunctionBlockBody(const TLadderFunctionBlock& ABlock)
{
    // Catalogue names become folder and file names: one that would lead out
    // of the catalogue folder names no block.
    const bool named = Platform::IsPathComponent(ABlock.Category) && Platform::IsPathComponent(ABlock.FunctionName);
    const int varCount = named ? categoryIni(ABlock.Category)->ReadInteger(ABlock.FunctionName, QStringLiteral("VarCount"), 0) : 0;
    if (setPinMacros(ABlock.PinList) + 2 != varCount)
        return disabledBody(ABlock);
    const QString text = Tdm().LoadFunction(ABlock.Category, ABlock.FunctionName, TemplateSection);
    // A missing template has been reported; a function without a return
    // statement would hand the rung an undefined power flow.
    if (text.isEmpty())
        return QStringLiteral("return 1;");
    return GlobalQV().Execute(inlineConstantPins(text, ABlock.PinList));
}
