/*
 * Keeps a device's tags as an editable list of rows. LoadFromDevice copies the device's existing
 * tags, LoadTagInfo rebuilds the rows from a model section of the series catalogue, and
 * AddIoSections/ImportRanges build them from manual channel ranges followed by registers. Each
 * row's type comes from its short name through ChannelTypeOfName, so names decide where inserted
 * rows land and what type a tag gets when ExpandIO writes every row back as a new tag. FDirty
 * records edits made since the last copy from the device.
 */
#include "project/uDeviceTagTable.h"

#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"

#include <algorithm>
#include <functional>

namespace {

// A damaged catalogue line such as "DI,0,2000000000" must not build a table
// the dialog cannot show: no range holds more channels than Modbus addresses.
const qint64 MaxRangeChannels = 65536;

bool IsAnalogChannel(TIOType t) { return t == ioAI || t == ioAO; }

// The channel names of one line of a model section: "DI,0,3" stands for DI0
// ... DI3; any other line is one name (with its default value after "=").
QStringList ChannelNames(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(','));
    // Anything other than exactly name,first,last is returned whole, so a line such as "AI0=100"
    // keeps its "=100" for the caller to split off.
    if (parts.size() != 3)
        return {line};
    bool okFirst = false, okLast = false;
    const qint64 first = parts[1].trimmed().toLongLong(&okFirst);
    const qint64 last = parts[2].trimmed().toLongLong(&okLast);
    if (!okFirst || !okLast)
        return {line};
    QStringList names;
    const QString name = parts[0].trimmed();
    // A first above last yields no names, and the cap stops a huge range: "DI,0,2000000000" gives
    // only DI0 ... DI65535.
    for (qint64 n = first; n <= last && n - first < MaxRangeChannels; ++n)
        names << name + QString::number(n);
    return names;
}

// "A", "B", ... "Z", "AA", "AB", ...: the letters that make a taken name unique.
QString LetterSuffix(int n)
{
    QString s;
    // Bijective base 26 on n + 1: n = 0 gives "A", n = 25 gives "Z", and n = 26 becomes 27, which
    // gives "A" and then the quotient 1 prepends another "A", so "AA".
    for (++n; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// ImportRanges appends these in this order after the channels; a name already in the table is kept
// as it is.
const char* const ControlRegisterOrder[][3] = {
    // short name, default value, constant marker
    {"R_ACTION", "1", "1"}, {"W_ACTION", "1", "1"}, {"ERROR", "0", "0"}, {"ENABLE_DEVICE", "1", "1"},
};

TDeviceTagRow NamedRow(const QString& shortName)
{
    TDeviceTagRow row;
    row.TagName = shortName;
    row.TagType = IOTypeName(ChannelTypeOfName(shortName));
    return row;
}

// A control register: a virtual tag with its default value and constant marker.
TDeviceTagRow RegisterRow(const QString& shortName, qint32 value, qint32 constant)
{
    TDeviceTagRow row = NamedRow(shortName);
    row.DefaultValue = value;
    row.ConstDefine = constant;
    return row;
}

} // namespace

// Three characters are tried first so that a three-letter type prefix wins over its two-letter
// start; a name with neither prefix is virtual.
TIOType ChannelTypeOfName(const QString& AShortName)
{
    for (int len : {3, 2})
        if (IOTypeIsPhysical(AShortName.left(len)))
            return IOTypeFromName(AShortName.left(len));
    return ioVirtual;
}

qint32 GainOfCode(qint32 AGainCode)
{
    // A code outside the table, negative included, falls back to multiplier 1 rather than indexing
    // out of range.
    return AGainCode >= 0 && AGainCode < int(std::size(GainMultipliers)) ? GainMultipliers[AGainCode] : 1;
}

qint32 CodeOfGain(qint32 AGain)
{
    const auto* end = std::end(GainMultipliers);
    const auto* at = std::find(std::begin(GainMultipliers), end, AGain);
    // The first matching index wins; a gain that is no multiplier gives code 0.
    return at == end ? 0 : qint32(at - std::begin(GainMultipliers));
}

// Only the address of dm is kept, so the data module must outlive the table.
TDeviceTagTable::TDeviceTagTable(const TDataModule& dm) : FDm(&dm) {}

int TDeviceTagTable::IndexOf(const QString& AShortName) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameName(FRows[i].TagName, AShortName))
            return i;
    return -1;
}

void TDeviceTagTable::Clear()
{
    FRows.clear();
    FDirty = true;
}

void TDeviceTagTable::LoadFromDevice(const THMIDeviceItem& ADevice)
{
    // Only items that are TIOItem become rows; FillMemoryByIO sets FDirty for each row, so the
    // flag is reset at the end.
    FRows.clear();
    const TIOCollection* tags = ADevice.IOItems();
    for (int i = 0; i < tags->Count(); ++i)
        if (const auto* io = dynamic_cast<const TIOItem*>(tags->getItems(i))) {
            FRows.append(NamedRow(io->ShortName));
            FillMemoryByIO(Count() - 1, *io);
        }
    readDefaultTypeCodes(ADevice.DeviceSeries(), ADevice.ModelName());
    FDirty = false;
}

void TDeviceTagTable::readDefaultTypeCodes(const QString& series, const QString& model)
{
    QStringList codes;
    // The code lists may be empty; value(0) then gives an empty string, and only the first two
    // characters of a code are kept.
    FDm->GetAioTypeCodes(series, model + QStringLiteral("_AI"), codes);
    FDefaultAI = codes.value(0).left(2);
    FDm->GetAioTypeCodes(series, model + QStringLiteral("_AO"), codes);
    FDefaultAO = codes.value(0).left(2);
}

bool TDeviceTagTable::LoadTagInfo(const QString& sDeviceSeriesName, const QString& sModelName)
{
    // Clearing first leaves the table empty when the model is missing; the default type codes are
    // still read for the requested model.
    Clear();
    const auto ini = FDm->CreateDeviceSeriesIni(sDeviceSeriesName);
    readDefaultTypeCodes(sDeviceSeriesName, sModelName);
    // A "Category" entry can point the model at another section; without one the model name is the
    // section.
    const QString alias =
        ini ? ini->ReadString(QStringLiteral("Category"), sModelName, QString()).trimmed() : QString();
    const QString section = alias.isEmpty() ? sModelName : alias;
    if (!ini || section.trimmed().isEmpty() || !ini->SectionExists(section))
        return false;
    for (const QString& line : IniListLines(*ini, section)) {
        if (line.left(11).compare(QLatin1String("DESCRIPTION"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& channel : ChannelNames(line)) {
            // "AI0=100" gives the name AI0 with default 100; text after "=" that is no number
            // gives 0, and a blank name is skipped.
            const qsizetype eq = channel.indexOf(QLatin1Char('='));
            const QString name = (eq < 0 ? channel : channel.left(eq)).trimmed();
            if (!name.isEmpty())
                FRows.append(channelRow(name, eq < 0 ? 0 : channel.mid(eq + 1).trimmed().toInt()));
        }
    }
    return true;
}

TDeviceTagRow TDeviceTagTable::channelRow(const QString& shortName, qint32 defaultValue) const
{
    TDeviceTagRow row = NamedRow(shortName);
    const TIOType type = ChannelTypeOfName(shortName);
    row.DefaultValue = defaultValue;
    row.ConstDefine = DefaultConstDefine(shortName);
    row.ForceWrite = DefaultForceWrite(shortName);
    // Only analog rows take the model's default range type and the multiplier of gain code 3.
    if (IsAnalogChannel(type)) {
        row.RangeType = type == ioAI ? FDefaultAI : FDefaultAO;
        row.Gain = GainOfCode(3);
    }
    return row;
}

// Inserts the row after the last row of the type; without one, after the last
// channel row, so that channels stay before the registers.
int TDeviceTagTable::insertAfterLast(TIOType type, const TDeviceTagRow& row)
{
    const auto lastRow = [this](const std::function<bool(TIOType)>& pred) {
        int last = -1;
        for (int i = 0; i < Count(); ++i)
            if (pred(ChannelTypeOfName(FRows[i].TagName)))
                last = i;
        return last;
    };
    int at = lastRow([type](TIOType t) { return t == type; });
    // Example: with rows DI0, AI0 and R_ACTION, a new DO row with no DO rows yet goes after AI0 at
    // index 2; in a table without channels, at becomes -1 and the row goes first.
    if (at < 0)
        at = lastRow([](TIOType t) { return t != ioVirtual; });
    FRows.insert(at + 1, row);
    FDirty = true;
    return at + 1;
}

QString TDeviceTagTable::unusedName(const QString& name) const
{
    if (IndexOf(name) < 0)
        return name;
    // DI5 taken gives DI5A, then DI5B, and so on; the loop ends at the first free name.
    for (int n = 0;; ++n)
        if (IndexOf(name + LetterSuffix(n)) < 0)
            return name + LetterSuffix(n);
}

bool TDeviceTagTable::hasChannel(TIOType type, qint32 address) const
{
    return std::any_of(FRows.begin(), FRows.end(), [&](const TDeviceTagRow& r) {
        return ChannelTypeOfName(r.TagName) == type && r.Address == address;
    });
}

void TDeviceTagTable::AddIoSections(TIOType sIoType, qint32 start_address, qint32 count)
{
    const QString type = IOTypeName(sIoType);
    // The bound is computed in 64 bits so start + count cannot overflow qint32, and a count of 0
    // or less adds nothing.
    for (qint64 a = start_address; a < qint64(start_address) + std::min<qint64>(count, MaxRangeChannels); ++a) {
        const qint32 address = qint32(a);
        // A channel of that type and address is never added twice, so importing a range again adds
        // only the missing channels.
        if (hasChannel(sIoType, address))
            continue;
        TDeviceTagRow row = channelRow(unusedName(type + QString::number(address)), 0);
        row.Address = address;
        // Manual channels have no catalogue type code to scale them.
        row.Gain = 1;
        insertAfterLast(sIoType, row);
    }
}

void TDeviceTagTable::AddVirtualTag(const QString& sTagName, qint32 iValue, qint32 iConstant)
{
    // An existing name keeps its row, value and constant marker unchanged.
    if (IndexOf(sTagName) >= 0)
        return;
    FRows.append(RegisterRow(sTagName, iValue, iConstant));
    FDirty = true;
}

void TDeviceTagTable::ImportRanges(const QList<TIoRange>& ranges, int base)
{
    for (const TIoRange& r : ranges)
        if (r.Count > 0)
            AddIoSections(r.Type, r.Start, r.Count);
    // An ENABLE_ register goes right after the last channel of its type, and only when such a
    // channel exists.
    for (TIOType type : {ioDO, ioDI, ioAO, ioAI}) {
        const QString name = QStringLiteral("ENABLE_") + IOTypeName(type);
        const bool present = std::any_of(FRows.begin(), FRows.end(), [type](const TDeviceTagRow& r) {
            return ChannelTypeOfName(r.TagName) == type;
        });
        if (present && IndexOf(name) < 0)
            insertAfterLast(type, RegisterRow(name, 1, 1));
    }
    for (const auto& reg : ControlRegisterOrder)
        AddVirtualTag(QLatin1String(reg[0]), QByteArray(reg[1]).toInt(), QByteArray(reg[2]).toInt());
    // ADDR_BASE is appended last, holding the address base, with constant marker 1.
    AddVirtualTag(QStringLiteral("ADDR_BASE"), base, 1);
}

void TDeviceTagTable::FillIOByMemory(int row, TIOItem& io, const QString& ADeviceName) const
{
    const TDeviceTagRow& r = FRows[row];
    // The tag name is the device's C name, "_", then the short name; the type comes from the short
    // name, not from the TagType column.
    io.IOName = DeviceCName(ADeviceName) + QLatin1Char('_') + r.TagName;
    io.ShortName = r.TagName;
    io.IOType = ChannelTypeOfName(r.TagName);
    io.IOComment = r.TagDesc;
    io.RangeType = r.RangeType;
    io.Address = r.Address;
    io.DefaultValue = r.DefaultValue;
    io.ConstDefine = r.ConstDefine;
    io.ForceWrite = r.ForceWrite;
    io.GainCode = CodeOfGain(r.Gain);
    io.SourceType = r.SourceType;
    io.IOBinding = r.IOBinding;
}

void TDeviceTagTable::FillMemoryByIO(int row, const TIOItem& io)
{
    TDeviceTagRow& r = FRows[row];
    r.TagDesc = io.IOComment;
    r.RangeType = io.RangeType;
    r.Address = io.Address;
    r.DefaultValue = io.DefaultValue;
    r.ConstDefine = io.ConstDefine;
    // A constant tag never keeps a force-write setting in the table.
    r.ForceWrite = io.ConstDefine == 1 ? 0 : io.ForceWrite;
    r.Gain = GainOfCode(io.GainCode);
    r.SourceType = io.SourceType;
    r.IOBinding = io.IOBinding;
    FDirty = true;
}

void TDeviceTagTable::ExpandIO(THMIDeviceItem& ADeviceItem) const
{
    // The device's tags are all removed first; each row becomes a new tag, handed to the device in
    // row order.
    ADeviceItem.Clear();
    for (int i = 0; i < Count(); ++i) {
        auto io = std::make_unique<TIOItem>();
        FillIOByMemory(i, *io, ADeviceItem.DeviceName());
        ADeviceItem.AddIO2(std::move(io));
    }
    ADeviceItem.Refresh();
}
