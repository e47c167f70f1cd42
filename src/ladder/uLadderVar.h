#pragma once
// Ladder variables: what a contact, coil or function-block pin reads or
// writes. A variable wraps one tag record: either a project tag, referenced
// and not owned, or a private record that the variable owns (constants,
// handles and clones). Variables are shared by reference counting: a node's
// variable may also be held by a dialog while it is being edited.
#include "project/uConsts.h"

#include <QString>
#include <memory>

class TIOItem;
class ILadderVar;

using PLadderVar = std::shared_ptr<ILadderVar>;

class ILadderVar {
public:
    virtual ~ILadderVar() = default;

    // IOType is Const (8): the value is the record's DefaultValue.
    virtual bool VarIsConst() const = 0;
    // IOType is Handle (9): IOName is the C expression of a handle.
    virtual bool VarIsHandle() const = 0;
    virtual TIOItem* getIOItem() const = 0;
    // Releases an owned record and refers to AItem (not owned; may be null).
    virtual void putIOItem(TIOItem* AItem) = 0;
    virtual QString getIOName() const = 0;
    virtual void putIOName(const QString& AName) = 0;
    virtual TIOType getIOType() const = 0;
    virtual void putIOType(TIOType AType) = 0;
    // The decimal value of a constant, else IOName.
    virtual QString DisplayName() const = 0;
    // "C_%x" with a number unique to the variable's record while it lives.
    virtual QString UniqIOName() const = 0;
    // A new variable owning a deep copy of an owned record (none when there
    // is none); a variable on a project tag gives another one on that tag.
    virtual PLadderVar Clone() const = 0;

    QString IOName() const { return getIOName(); }
    TIOType IOType() const { return getIOType(); }
    TIOItem* IOItem() const { return getIOItem(); }
};

class TLadderVar : public ILadderVar {
public:
    // Owns a new empty record.
    TLadderVar();
    ~TLadderVar() override;
    TLadderVar(const TLadderVar&) = delete;
    TLadderVar& operator=(const TLadderVar&) = delete;

    // A variable that refers to a project tag.
    static PLadderVar CreateRef(TIOItem* ATag);
    // A constant: an owned record of type Const named by its UniqIOName.
    static PLadderVar CreateConst(qint32 AValue);
    // A handle: an owned record of type Handle named AName, value 0.
    static PLadderVar CreateHandle(const QString& AName);

    bool VarIsConst() const override;
    bool VarIsHandle() const override;
    TIOItem* getIOItem() const override { return FIOItem; }
    void putIOItem(TIOItem* AItem) override;
    QString getIOName() const override;
    void putIOName(const QString& AName) override;
    TIOType getIOType() const override;
    void putIOType(TIOType AType) override;
    QString DisplayName() const override;
    QString UniqIOName() const override;
    PLadderVar Clone() const override;

    // True when the record belongs to this variable.
    bool FIOItemNeedFree() const { return FOwnedItem != nullptr; }

private:
    // Takes ownership of a record (may be null) and draws its number.
    void own(std::unique_ptr<TIOItem> AItem);

    TIOItem* FIOItem = nullptr;
    std::unique_ptr<TIOItem> FOwnedItem;
    quint64 FUniq = 0;  // the number behind UniqIOName, drawn per record
};
