#include "ladder/uLadderVar.h"

#include "project/uFormat.h"
#include "project/uIOItem.h"

#include <atomic>

namespace {

// Every record a variable takes gets the next number: unique for the life of
// the process, so constant names never collide within a generated file, also
// when programs are read on several threads at once.
quint64 nextUniq()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace

TLadderVar::TLadderVar() { own(std::make_unique<TIOItem>()); }

TLadderVar::~TLadderVar() = default;

PLadderVar TLadderVar::CreateRef(TIOItem* ATag)
{
    auto v = std::make_shared<TLadderVar>();
    v->putIOItem(ATag);
    return v;
}

PLadderVar TLadderVar::CreateConst(qint32 AValue)
{
    auto v = std::make_shared<TLadderVar>();
    v->FIOItem->IOType = ioConst;
    v->FIOItem->IOName = v->UniqIOName();
    v->FIOItem->DefaultValue = AValue;
    return v;
}

PLadderVar TLadderVar::CreateHandle(const QString& AName)
{
    auto v = std::make_shared<TLadderVar>();
    v->FIOItem->IOType = ioHandle;
    v->FIOItem->IOName = AName;
    return v;
}

void TLadderVar::own(std::unique_ptr<TIOItem> AItem)
{
    FOwnedItem = std::move(AItem);
    FIOItem = FOwnedItem.get();
    FUniq = nextUniq();
}

bool TLadderVar::VarIsConst() const { return FIOItem && FIOItem->VarIsConst(); }

bool TLadderVar::VarIsHandle() const { return FIOItem && FIOItem->VarIsHandle(); }

void TLadderVar::putIOItem(TIOItem* AItem)
{
    FOwnedItem.reset();
    FIOItem = AItem;
    FUniq = nextUniq();
}

QString TLadderVar::getIOName() const { return FIOItem ? FIOItem->IOName : QString(); }

void TLadderVar::putIOName(const QString& AName)
{
    if (FIOItem)
        FIOItem->IOName = AName;
}

TIOType TLadderVar::getIOType() const { return FIOItem ? FIOItem->IOType : ioUnknown; }

void TLadderVar::putIOType(TIOType AType)
{
    if (FIOItem)
        FIOItem->IOType = AType;
}

QString TLadderVar::DisplayName() const
{
    if (VarIsConst())
        return QString::number(FIOItem->DefaultValue);
    return getIOName();
}

QString TLadderVar::UniqIOName() const { return Fmt(QStringLiteral("C_%x"), qint64(FUniq)); }

PLadderVar TLadderVar::Clone() const
{
    // A project tag stays referenced: a detached copy would lose the link to
    // the tag (for a tag of type Const, even in the saved file).
    if (FIOItem && !FIOItemNeedFree())
        return CreateRef(FIOItem);
    auto v = std::make_shared<TLadderVar>();
    v->own(FIOItem ? FIOItem->Clone() : nullptr);
    // The copy is a record of its own: a constant gets a C name of its own too.
    if (v->VarIsConst())
        v->FIOItem->IOName = v->UniqIOName();
    return v;
}
