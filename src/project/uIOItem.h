#pragma once
// Tags: named variables of the panel program, either channel tags of a device
// or virtual tags of the project.
#include "project/uConsts.h"
#include "project/uHMIItem.h"

#include <QString>

class TIOItem : public THMIItem {
public:
    QString IOName;
    QString ShortName;
    qint32 Address = 0;
    TIOType IOType = ioUnknown;
    qint32 SourceType = 0;
    qint32 ConstDefine = 0;
    QString RangeType;
    qint32 GainCode = 0;
    qint32 ForceWrite = 0;
    QString IOBinding;
    QString IOComment;
    qint32 DefaultValue = 0;

    QString Text() const override { return IOName; }
    int ImageIndex() const override { return 7; }
    void Refresh() override;
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    // The tag element's text (without the leading blanks and line end).
    QString ElementText() const;
    void Edit() override;
    void DblClick() override { Edit(); }
    // Opens the tag dialog for a tag not (yet) in a device: name locked, no rename propagation.
    bool EditDummy(const QString& ADeviceSeries, const QString& AModelName);

    bool VarIsConst() const { return IOType == ioConst; }
    bool VarIsHandle() const { return IOType == ioHandle; }
    std::unique_ptr<TIOItem> Clone() const;
    // Name uniqueness in the project; shows "Misc.MsgInvalidTagName" when invalid.
    bool CheckValid();
};

class TVirtualItem : public TIOItem {
public:
    int ImageIndex() const override { return 9; }
    void Edit() override;
};

class TIOCollection : public THMICollection {
public:
    QString Text() const override { return QStringLiteral("Tags"); }
    int ImageIndex() const override { return 8; }
    std::unique_ptr<THMIItem> CreateItem() override;
    void LoadData(const TXMLNode& ANode) override;
    void Refresh() override;

    TIOItem* AddIO(qint32 AStartAddress, TIOType AIOType, const QString& AShortName, const QString& AIOName,
                   const QString& ARangeType, qint32 ADefault, qint32 AConstant, qint32 AForceWrite,
                   qint32 AGainCode);
    TIOItem* InsertIO(int ndx, qint32 AStartAddress, TIOType AIOType, const QString& AShortName,
                      const QString& AIOName, const QString& ARangeType, qint32 ADefault, qint32 AConstant,
                      qint32 AForceWrite, qint32 AGainCode);
    TIOItem* AddIO2(std::unique_ptr<TIOItem> io);
    TIOItem* InsertIO2(int ndx, std::unique_ptr<TIOItem> io);
    void UpdateIO_NoName(int ndx, const TIOItem& io);
    TIOItem* IO(int ndx) const { return static_cast<TIOItem*>(getItems(ndx)); }
};

class TVirtualCollection : public TIOCollection {
public:
    QString Text() const override { return QStringLiteral("Virtual"); }
    std::unique_ptr<THMIItem> CreateItem() override;
    void WriteData(THMIWriter& AWriter) const override;
};

// The message shown when a tag name breaks the identifier rule (IsIdentifier).
QString InvalidTagIdentifierMessage();
// The identifier rule of the tag dialog's OK: shows its message and returns
// false when the name is not an identifier.
bool CheckTagIdentifier(const QString& AName);
// Renames references to a tag in the ladder files and in the widgets of the open
// frame document, when the names differ other than in letter case.
void PropagateTagRename(const QString& AOldName, const QString& ANewName);
// Creates a virtual tag in target (the virtual collection or one of its folders)
// through the tag dialog; returns it, or null when cancelled or invalid.
TVirtualItem* NewVirtualTag(THMICollection* target);
// Deletes a tag from its collection: a virtual tag after "Are you sure?", a
// channel tag without confirmation. Returns whether it was deleted.
bool DeleteTag(TIOItem* tag);
