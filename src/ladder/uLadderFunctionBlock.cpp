/*
 * Function-block nodes keep their pins in a slot-indexed list whose empty slots hold null. Reading
 * clears the list and passes each child element to readPin, which checks the NO attribute against
 * MaxPinSlots and stores the pin in that slot. Writing emits only the slots below PinSlotCount, so
 * pins stored past them are lost on save. Clone deep-copies the pins through Assign, and ReadIni
 * builds a fresh pin list with no variables from a catalogue INI section.
 */
#include "ladder/uLadderFunctionBlock.h"

#include "ladder/uLadderComp.h"
#include "project/uFormat.h"
#include "project/uIniObject.h"
#include "project/uXML.h"

#include <algorithm>

// ---- pins ------------------------------------------------------------------------

std::unique_ptr<TLadderPin> TLadderPin::Clone() const
{
    // An absent variable stays null in the copy, and a present one is cloned so the two pins never
    // share it.
    return std::make_unique<TLadderPin>(FPinName, FPinVar ? FPinVar->Clone() : nullptr);
}

TLadderPin* TLadderPinList::Items(int ASlot) const
{
    // Any slot outside 0 .. Count() - 1, negative ones included, gives null instead of an
    // out-of-range access.
    return ASlot >= 0 && ASlot < Count() ? FList[size_t(ASlot)].get() : nullptr;
}

void TLadderPinList::Put(int ASlot, std::unique_ptr<TLadderPin> APin)
{
    // A negative slot is ignored, and the pin passed in is destroyed when the call returns.
    if (ASlot < 0)
        return;
    // Growing fills the new entries with null. For example, Put(5, pin) on an empty list leaves
    // six entries, with slots 0 to 4 empty.
    if (ASlot >= Count())
        FList.resize(size_t(ASlot) + 1);
    FList[size_t(ASlot)] = std::move(APin);
}

void TLadderPinList::Assign(const TLadderPinList& ASource)
{
    // The list is cleared first, and Put is then called for every source slot, nulls included, so
    // the copy ends with the same Count and the same empty slots.
    FList.clear();
    for (int slot = 0; slot < ASource.Count(); ++slot)
        Put(slot, ASource.Items(slot) ? ASource.Items(slot)->Clone() : nullptr);
}

// ---- TLadderFunctionBlock --------------------------------------------------------

namespace {

// The slots of the largest block a ladder file can hold (Cols 3, Rows at most
// MaxRows). A pin numbered past them is skipped rather than growing the list
// without bound.
constexpr int MaxPinSlots = 2 * TLadderFunctionBlock::MaxRows;

// A pin goes into slot NO, replacing an earlier one there, the list growing
// as needed. One past the block's slots is kept (the block's code takes it)
// and noted, since a save writes only the slots.
void readPin(TLadderFunctionBlock& ABlock, const TXMLNode& APin, TLadderReader& AReader)
{
    // A child that is not <Pin> is only noted, and reading goes on with the next child.
    if (!APin.is(QStringLiteral("Pin"))) {
        AReader.Skip(APin, Fmt(QStringLiteral("<%s>, which cannot stand in <Function>"), APin.tagName()));
        return;
    }
    int slot = 0;
    // With MaxRows 64 the allowed range is 0 to 127. A NO outside it, or one that is not a number,
    // is noted by ReadIndex and the pin is dropped.
    if (!AReader.ReadIndex(APin, QStringLiteral("NO"), MaxPinSlots, slot))
        return;
    const QString name = APin.attr(QStringLiteral("Name"));
    // A slot at or past PinSlotCount is still stored. For example, a block with Cols 3 and Rows 2
    // has 4 slots, so NO="4" is noted here but still lands in the list.
    if (slot >= ABlock.PinSlotCount())
        AReader.Skip(APin, Fmt(QStringLiteral("the pin %s in slot %d, past the block's %d slots (a save drops it)"), name,
                               slot, ABlock.PinSlotCount()));
    // A <Pin> keeps no children, and each one it has is noted as skipped.
    AReader.SkipChildren(APin);
    ABlock.PinList.Put(slot, std::make_unique<TLadderPin>(name, AReader.ReadVar(APin)));
}

} // namespace

// Negative sizes count as zero. Cols 3 and Rows 2 give 1 x 2 x 2 = 4 slots.
int TLadderFunctionBlock::PinSlotCount() const { return std::max(0, Cols - 2) * std::max(0, Rows) * 2; }

QPoint TLadderFunctionBlock::PinCell(int ASlot) const
{
    // With Position (5,10), Rows 2 and Cols 3, slot 1 maps to (5,11) in the left column and slot 3
    // maps to (7,11) in the right column.
    if (ASlot < Rows)
        return QPoint(Position.x(), Position.y() + ASlot);
    return QPoint(Position.x() + Cols - 1, Position.y() + ASlot - Rows);
}

std::unique_ptr<TLadderNode> TLadderFunctionBlock::Clone() const
{
    auto block = std::make_unique<TLadderFunctionBlock>();
    block->Cols = Cols;
    block->Rows = Rows;
    block->DisplayName = DisplayName;
    block->Category = Category;
    block->FunctionName = FunctionName;
    block->ScanIO = ScanIO;
    block->PinList.Assign(PinList);
    return block;
}

void TLadderFunctionBlock::WriteData(TLadderWriter& AWriter) const
{
    // The names are escaped once so that quotes and markup characters can't break the attributes.
    const QString name = XMLEscapeValue(FunctionName), category = XMLEscapeValue(Category), display = XMLEscapeValue(DisplayName);
    // The Type attribute appears only for ScanIO blocks. ReadData treats any other value, or none,
    // as not ScanIO.
    if (ScanIO)
        AWriter.writeln(QStringLiteral("<%s Name=\"%s\" Category=\"%s\" Type=\"ScanIO\" DisplayName=\"%s\" Rows=\"%d\">"),
                        XMLType(), name, category, display, Rows);
    else
        AWriter.writeln(QStringLiteral("<%s Name=\"%s\" Category=\"%s\" DisplayName=\"%s\" Rows=\"%d\">"), XMLType(),
                        name, category, display, Rows);
    AWriter.Tab();
    // Empty slots write nothing, and NO keeps each pin's slot, so a reload puts every written pin
    // back in place.
    for (int slot = 0; slot < PinSlotCount(); ++slot) {
        const TLadderPin* pin = PinList.Items(slot);
        if (!pin)
            continue;
        QStringList attributes{Fmt(QStringLiteral("NO=\"%d\""), slot),
                               Fmt(QStringLiteral("Name=\"%s\""), XMLEscapeValue(pin->PinName()))};
        attributes += LadderVarAttributes(pin->PinVar());
        AWriter.writeln(QStringLiteral("<%s %s />"), QStringLiteral("Pin"), attributes.join(QLatin1Char(' ')));
    }
    AWriter.untab();
    AWriter.writeln(QStringLiteral("</%s>"), XMLType());
}

void TLadderFunctionBlock::ReadData(const TXMLNode& ANode, TLadderReader& AReader)
{
    FunctionName = ANode.attr(QStringLiteral("Name"));
    Category = ANode.attr(QStringLiteral("Category"));
    DisplayName = ANode.attr(QStringLiteral("DisplayName"));
    // A Rows value outside 0 to MaxRows makes ReadInt throw, which aborts the whole load. Cols is
    // not read, so it keeps its current value.
    Rows = AReader.ReadInt(ANode, QStringLiteral("Rows"), 0, MaxRows);
    ScanIO = ANode.attr(QStringLiteral("Type")) == QLatin1String("ScanIO");
    // Clearing the list first means that pins from an earlier read can't survive into this one.
    PinList.Clear();
    for (int i = 0; i < ANode.Count(); ++i)
        readPin(*this, ANode.child(i), AReader);
}

QString TLadderFunctionBlock::CellVarName(int ACol, int ARow) const
{
    // A cell outside the block gives an empty name.
    if (!PtInNode(QPoint(ACol, ARow)))
        return QString();
    const int col = ACol - Position.x(), row = ARow - Position.y();
    const TLadderPin* pin = nullptr;
    // Column 0 shows the input pin for that row and the last column shows the output pin. Any
    // column in between shows the block's name.
    if (col == 0)
        pin = InputPin(row);
    else if (col == Cols - 1)
        pin = OutputPin(row);
    else
        return DisplayName + QStringLiteral(" [") + FunctionName + QLatin1Char(']');
    // An empty slot, or a pin whose variable is a constant, gives an empty string.
    return pin ? LadderVarCellName(pin->PinVar()) : QString();
}

int TLadderFunctionBlock::VarNameMaxLen() const
{
    int most = 0;
    // The whole list is scanned, including slots past PinSlotCount.
    for (int slot = 0; slot < PinList.Count(); ++slot)
        if (const TLadderPin* pin = PinList.Items(slot); pin && pin->PinVar())
            most = std::max(most, int(pin->PinVar()->IOName().size()));
    return most;
}

void TLadderFunctionBlock::SearchTag(const QString& sName, TFindOptions Options, QList<QPoint>& AHits) const
{
    // The scan stops at PinSlotCount because PinCell only maps the slots that are shown.
    for (int slot = 0; slot < std::min(PinList.Count(), PinSlotCount()); ++slot)
        if (const TLadderPin* pin = PinList.Items(slot); pin && LadderVarMatches(pin->PinVar(), sName, Options))
            AHits.append(PinCell(slot));
}

// ---- catalogue -------------------------------------------------------------------

void TLadderFunctionBlock::ReadIni(const TIniObject& IniFile, const QString& ACategory, const QString& Section)
{
    Category = ACategory;
    DisplayName = IniFile.ReadString(Section, QStringLiteral("DisplayName"), QString());
    FunctionName = IniFile.ReadString(Section, QStringLiteral("FunctionName"), QString());
    // More rows would make a ladder file that the reader refuses.
    Rows = std::clamp(IniFile.ReadInteger(Section, QStringLiteral("Rows"), 1), 0, MaxRows);
    ScanIO = IniFile.ReadString(Section, QStringLiteral("Type"), QString()) == QLatin1String("ScanIO");
    PinList.Clear();
    // For each pin line, text from "//" onward is cut away, so "IN // start" gives "IN". A line
    // without "//" is kept whole, because left(-1) returns the entire string. Blank results leave
    // the slot empty.
    for (int slot = 0; slot < 2 * Rows; ++slot) {
        const QString line = IniFile.ReadString(Section, Fmt(QStringLiteral("Pin%d"), slot), QString());
        const QString name = line.left(line.indexOf(QLatin1String("//"))).trimmed();
        if (!name.isEmpty())
            PinList.Put(slot, std::make_unique<TLadderPin>(name));
    }
}
