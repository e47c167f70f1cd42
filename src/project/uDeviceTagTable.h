#pragma once
// The device dialog's tag table: an in-memory copy of a device's tags, one
// row per tag, that the dialog builds from a catalogue model or from manual
// channel ranges and writes back into the device only when the user confirms.
#include "project/uConsts.h"

#include <QList>
#include <QString>

class TDataModule;
class THMIDeviceItem;
class TIOItem;

// One row of the table. The type is shown only: written back, a tag takes the
// type its short name gives (ChannelTypeOfName).
struct TDeviceTagRow {
    QString TagName;  // short name: channel or register name
    QString TagDesc;  // comment
    QString RangeType;
    QString TagType;
    qint32 Address = 0;
    qint32 DefaultValue = 0;
    qint32 ConstDefine = 0;
    qint32 ForceWrite = 0;
    qint32 Gain = 1;  // multiplier: 1, 10, ..., 100000
    // Kept so that writing the table back does not lose what the tag editor
    // and the binding dialog set.
    qint32 SourceType = 0;
    QString IOBinding;
};

// A range of channels of the manual import: Count channels of Type from Start on.
struct TIoRange {
    TIOType Type = ioDO;
    qint32 Start = 0;
    qint32 Count = 0;
};

// The type a channel or register name stands for: its first three characters
// when they name a physical channel type ("DIO0"), else its first two ("DI0"),
// else Virtual.
TIOType ChannelTypeOfName(const QString& AShortName);
// The multiplier of a gain code (1 for a code outside the table) and back (0 when not a multiplier).
qint32 GainOfCode(qint32 AGainCode);
qint32 CodeOfGain(qint32 AGain);

class TDeviceTagTable {
public:
    explicit TDeviceTagTable(const TDataModule& dm);

    int Count() const { return int(FRows.size()); }
    const TDeviceTagRow& Row(int i) const { return FRows[i]; }
    const QList<TDeviceTagRow>& Rows() const { return FRows; }
    // The index of the row with that short name (ignoring case), -1 when none.
    int IndexOf(const QString& AShortName) const;
    // The table was changed since it was copied from the device.
    bool Dirty() const { return FDirty; }
    void Clear();

    // Copies the device's tags; the table is not dirty afterwards.
    void LoadFromDevice(const THMIDeviceItem& ADevice);
    // Rebuilds the table from a catalogue model (series file and type codes);
    // false when the series has no such model (the table is then empty).
    bool LoadTagInfo(const QString& sDeviceSeriesName, const QString& sModelName);
    // count channels of a type at start ... start + count - 1 after the last
    // row of that type; a channel of the same type and address is skipped, a
    // name that is taken gets a letter appended.
    void AddIoSections(TIOType sIoType, qint32 start_address, qint32 count);
    // Appends a virtual register unless a row has its name.
    void AddVirtualTag(const QString& sTagName, qint32 iValue, qint32 iConstant);
    // The manual import: the ranges, the ENABLE_ register of each channel type
    // present, then the device's control registers; base is 0 (protocol
    // addresses) or 1 (PLC addresses) and becomes ADDR_BASE.
    void ImportRanges(const QList<TIoRange>& ranges, int base);

    // The default type codes of the model last loaded (first codes of its _AI and _AO lists).
    const QString& DefaultAIType() const { return FDefaultAI; }
    const QString& DefaultAOType() const { return FDefaultAO; }

    // A row into a tag (named device C name + "_" + short name) and back; the
    // short name and type of the row stay.
    void FillIOByMemory(int row, TIOItem& io, const QString& ADeviceName) const;
    void FillMemoryByIO(int row, const TIOItem& io);
    // Replaces the device's tags by one tag per row, then refreshes its node.
    void ExpandIO(THMIDeviceItem& ADeviceItem) const;

private:
    TDeviceTagRow channelRow(const QString& shortName, qint32 defaultValue) const;
    int insertAfterLast(TIOType type, const TDeviceTagRow& row);
    QString unusedName(const QString& name) const;
    bool hasChannel(TIOType type, qint32 address) const;
    void readDefaultTypeCodes(const QString& series, const QString& model);

    const TDataModule* FDm;  // the catalogue; a pointer keeps the table copyable
    QList<TDeviceTagRow> FRows;
    QString FDefaultAI, FDefaultAO;
    bool FDirty = false;
};
