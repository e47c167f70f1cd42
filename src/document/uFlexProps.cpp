/*
 * Implements the property base class, the list that owns properties, and the list of deferred
 * references used while loading. A TPropList owns its properties in a vector kept sorted by
 * CompareNames and searched by binary search. A property change goes through ChangeValue, which
 * asks the root's list whether the property is read-only (psReadOnly, history state and
 * OnPropReadOnly). It then notifies that list, which records a history action, calls its handlers
 * and forwards to notify links. Loading and saving run inside a counted data mode that refuses to
 * switch between the two while active. A TPropRefList queues values to apply later and registers
 * with each list whose properties it holds, so the list can drop pending references when a
 * property or the list goes away.
 */
#include "document/uFlexProps.h"

#include "document/uFlexFiler.h"
#include "document/uNotifyLink.h"
#include "project/uErrors.h"
#include "project/uNameCompare.h"

#include <QBuffer>
#include <QHash>
#include <algorithm>

// The history action class recorded for each property change; while it is null, nothing is
// recorded unless OnPropHistoryAction supplies a class.
const THistoryActionClass* PropHistoryActionClass = nullptr;

// ---------------------------------------------------------------- TPropStyle

const QStringList& TPropStyle::ItemNames()
{
    // The order must match TPropStyleItem, because toText and fromText cast each index to that
    // enum.
    static const QStringList names{"psReadOnly", "psVisible", "psDontStore", "psNonVisual",
                                   "psDisplayEdit", "psEditForm", "psScalable", "psRef"};
    return names;
}

QString TPropStyle::toText() const
{
    QStringList set;
    for (int i = 0; i < ItemNames().size(); ++i)
        if (contains(TPropStyleItem(i)))
            set << ItemNames().at(i);
    // For example, a style holding psVisible and psRef gives "[psVisible, psRef]".
    return "[" + set.join(", ") + "]";
}

TPropStyle TPropStyle::fromText(const QString& text)
{
    QString inner = text.trimmed();
    // The brackets are optional; each part is matched with SameName, and unknown parts are skipped
    // without error.
    if (inner.startsWith('['))
        inner.remove(0, 1);
    if (inner.endsWith(']'))
        inner.chop(1);
    TPropStyle style;
    for (const QString& part : inner.split(',', Qt::SkipEmptyParts)) {
        for (int i = 0; i < ItemNames().size(); ++i)
            if (SameName(part.trimmed(), ItemNames().at(i)))
                style << TPropStyleItem(i);
    }
    return style;
}

TPropOwner::~TPropOwner() = default;

// ------------------------------------------------------------ editor registry

namespace {

QHash<QString, TPropEditorFactory>& editorRegistry()
{
    // A single process-wide table keyed by property class name; registering the same name again
    // replaces the earlier factory.
    static QHash<QString, TPropEditorFactory> registry;
    return registry;
}

const QStringList& reservedNames()
{
    // Names that Add refuses; QStringList::contains compares these case-sensitively.
    static const QStringList names{"document", "clipboard", "library", "object", "property", "end", "flexbinary"};
    return names;
}

// Enters a data mode for a scope.
class TDataModeGuard {
public:
    TDataModeGuard(TPropList* list, bool loading) : FList(list)
    {
        // If BeginLoading or BeginSaving throws, the guard is never constructed, so EndLoadSave is
        // not called for a mode that was never entered.
        loading ? list->BeginLoading() : list->BeginSaving();
    }
    ~TDataModeGuard() { FList->EndLoadSave(); }

private:
    TPropList* FList;
};

// Writes with save to a memory buffer in the text format and reads it back with load.
void CopyThroughText(const std::function<void(TFlexFiler*)>& save, const std::function<void(TFlexFiler*)>& load)
{
    QByteArray bytes;
    {
        // The inner scope ends the writer and buffer after Flush, before the bytes are read back.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TFlexFiler filer(&buffer);
        save(&filer);
        filer.Flush();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFlexFiler filer(&buffer);
    load(&filer);
}

} // namespace

void RegisterPropEditor(const QString& PropClassName, TPropEditorFactory Factory)
{
    editorRegistry().insert(PropClassName, std::move(Factory));
}

void UnregisterPropEditor(const QString& PropClassName)
{
    editorRegistry().remove(PropClassName);
}

TPropEditorFactory FindPropEditor(const QString& PropClassName)
{
    // An empty factory when none is registered; callers test it as a bool.
    return editorRegistry().value(PropClassName);
}

// --------------------------------------------------------------- TCustomProp

TCustomProp::TCustomProp(TPropList* AOwner, const QString& AName) : FOwner(nullptr), FName(AName)
{
    InitEditForm();
    // Add may throw for a reserved or duplicate name; on success, the list owns this object
    // through a unique_ptr.
    if (AOwner)
        AOwner->Add(this, AName);
}

// Detach releases the list's unique_ptr without deleting, so the object is not deleted twice.
// Delete and the list destructor clear FOwner first, so this branch is skipped for them.
TCustomProp::~TCustomProp()
{
    // Still owned: destroyed outside the list (a kind's constructor failed).
    if (FOwner)
        FOwner->Detach(this);
}

void TCustomProp::InitEditForm()
{
    // Edit depends on the psEditForm flag set here from the editor registry.
    if (FindPropEditor(ClassName()))
        FStyle << psEditForm;
    else
        FStyle >> psEditForm;
}

void TCustomProp::Assign(TCustomProp* Prop)
{
    // Needs an owning list, because the copy is written and read by that list's SaveProperty and
    // LoadProperty.
    if (!Prop || Prop == this || !FOwner)
        return;
    // Saves Prop with ForceSave, passing this property's name, then feeds the first line read back
    // to this list's LoadProperty. If this property is read-only, nothing is loaded.
    CopyThroughText([&](TFlexFiler* filer) { FOwner->SaveProperty(filer, Prop, QString(), FName, true); },
                    [&](TFlexFiler* filer) {
                        QString line;
                        if (filer->LoadStrCheck(line) && !IsReadOnly())
                            FOwner->LoadProperty(filer, line);
                    });
}

QString TCustomProp::GetDisplayValue()
{
    // For example, "(TStrListProp)" for a kind that gives no display text of its own.
    return "(" + ClassName() + ")";
}

void TCustomProp::SetDisplayValue(const QString& Text)
{
    // Inspector text becomes a string value for the whole property; a kind that does not override
    // SetPropValue ignores it.
    SetPropValue(QString(), PropValue(Text));
}

void TCustomProp::DoBeforeChanged()
{
    // The owning list is told first, then the property's own notify link.
    if (FOwner)
        FOwner->PropBeforeChanged(this);
    if (FNotifyLink)
        FNotifyLink->PropNotify(this, true);
}

void TCustomProp::DoChanged()
{
    if (FOwner)
        FOwner->PropChanged(this);
    if (FNotifyLink)
        FNotifyLink->PropNotify(this, false);
}

void TCustomProp::SetPropValue(const QString& PropName, const PropValue& Value)
{
    (void)PropName;
    (void)Value;
}

PropValue TCustomProp::GetPropValue(const QString& PropName)
{
    (void)PropName;
    return PropValue();
}

TPropType TCustomProp::GetPropType(const QString& PropName)
{
    // Sub-properties always report ptSimple.
    return PropName.isEmpty() ? FPropType : ptSimple;
}

void TCustomProp::Setup(QPainter* Canvas, int Scale)
{
    (void)Canvas;
    (void)Scale;
}

bool TCustomProp::Edit()
{
    // Editing needs both the psEditForm flag and a factory that returns true.
    if (!FStyle.contains(psEditForm))
        return false;
    TPropEditorFactory factory = FindPropEditor(ClassName());
    return factory && factory(this);
}

void TCustomProp::GetEnumList(QStringList& List)
{
    (void)List;
}

bool TCustomProp::IsComplexStored(const QString& PropName)
{
    // A name with no table entry is always stored.
    int i = SubPropIndex(PropName);
    if (i < 0)
        return true;
    const TSubPropDef& def = SubProps().at(size_t(i));
    // Any Store other than ssDefault decides alone: only ssAlways stores. Under ssDefault, the
    // value is stored only when it differs from the table default.
    if (def.Store != ssDefault)
        return def.Store == ssAlways;
    return GetPropValue(PropName) != def.Default;
}

const TSubPropTable& TCustomProp::SubProps() const
{
    static const TSubPropTable none;
    return none;
}

int TCustomProp::SubPropIndex(const QString& PropName) const
{
    const TSubPropTable& table = SubProps();
    // Linear search; the first entry whose name matches is used.
    for (size_t i = 0; i < table.size(); ++i)
        if (SameName(PropName, QLatin1String(table[i].Name)))
            return int(i);
    return -1;
}

void TCustomProp::GetPropNames(QStringList& StrList) const
{
    for (const TSubPropDef& def : SubProps())
        StrList << QString::fromLatin1(def.Name);
}

bool TCustomProp::IsParentOf(const TCustomProp* Prop) const
{
    // Starts at Prop's parent, so a property is not its own parent; a null Prop gives false.
    for (const TCustomProp* p = Prop ? Prop->FParent : nullptr; p; p = p->FParent)
        if (p == this)
            return true;
    return false;
}

TNotifyLink* TCustomProp::NotifyLink()
{
    // Created on first request and owned here.
    if (!FNotifyLink)
        FNotifyLink = std::make_unique<TNotifyLink>(this);
    return FNotifyLink.get();
}

bool TCustomProp::IsReadOnly() const
{
    // Read-only is decided at the top of the parent chain, by the list that owns the root; a root
    // without a list is never read-only.
    const TCustomProp* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FOwner && root->FOwner->IsReadOnly(root);
}

bool TCustomProp::ChangeValue(bool Unchanged, const std::function<void()>& store)
{
    // Returns whether the store ran. Equal values return before the read-only test and send no
    // notifications.
    if (Unchanged || IsReadOnly())
        return false;
    DoBeforeChanged();
    store();
    DoChanged();
    return true;
}

// ----------------------------------------------------------------- TPropList

TPropList::TPropList(TPropOwner* AOwner) : FOwner(AOwner) {}

TPropList::~TPropList()
{
    // Each ref list holding this list's properties drops them first; FOwner is then cleared so
    // each property destructor skips Detach while the vector deletes them.
    for (TPropRefList* refs : FDeferredIn)
        refs->DropList(this);
    for (auto& prop : FPropList)
        prop->FOwner = nullptr;
}

void TPropList::Detach(TCustomProp* Prop)
{
    int i = IndexOf(Prop);
    if (i < 0)
        return;
    // release() gives up ownership without deleting, because this runs from the property's own
    // destructor.
    FPropList[size_t(i)].release();
    FPropList.erase(FPropList.begin() + i);
}

void TPropList::Assign(TPropList* PropList)
{
    if (!PropList || PropList == this)
        return;
    // Saves every property of the source with ForceSave and loads them here; FAssigning is raised
    // for the load and cleared again even when the load throws.
    CopyThroughText([&](TFlexFiler* filer) { PropList->SaveToFiler(filer, QString(), true); },
                    [&](TFlexFiler* filer) {
                        FAssigning = true;
                        try {
                            LoadFromFiler(filer, QString(), nullptr);
                        } catch (...) {
                            FAssigning = false;
                            throw;
                        }
                        FAssigning = false;
                    });
}

void TPropList::BeginResolve(TPropRefList* ARefList)
{
    // Nested calls are counted, and only the outermost sets FRefList; EndResolve clears it when
    // the count returns to zero, and ignores unbalanced calls.
    if (FResolveCount++ == 0)
        FRefList = ARefList;
}

void TPropList::EndResolve()
{
    if (FResolveCount > 0 && --FResolveCount == 0)
        FRefList = nullptr;
}

void TPropList::Clear()
{
    // Deletes from the end; each Delete drops that property's pending references.
    while (!FPropList.empty())
        Delete(Count() - 1);
}

void TPropList::BeginLoading()
{
    // Nesting the same mode is counted; switching to the other mode while any level is active
    // throws.
    if (FDataMode == plmSaving)
        throw Exception(QStringLiteral("Can't switch to loading mode"));
    FDataMode = plmLoading;
    ++FDataModeCount;
}

void TPropList::BeginSaving()
{
    if (FDataMode == plmLoading)
        throw Exception(QStringLiteral("Can't switch to saving mode"));
    FDataMode = plmSaving;
    ++FDataModeCount;
}

void TPropList::EndLoadSave()
{
    if (FDataModeCount > 0 && --FDataModeCount == 0)
        FDataMode = plmNone;
}

void TPropList::Add(TCustomProp* Prop, const QString& AName)
{
    if (!Prop)
        return;
    // Checked before insertion, so a failing Add leaves the list unchanged; the reserved-name test
    // is case-sensitive, while the duplicate test uses SameName.
    if (reservedNames().contains(AName) || IndexOf(AName) >= 0)
        throw Exception(QString("Property %1 already exist").arg(AName));
    // A binary insert keeps FPropList sorted by CompareNames, which the binary search in
    // IndexOf(QString) relies on.
    auto pos = std::lower_bound(FPropList.begin(), FPropList.end(), AName,
                                [](const std::unique_ptr<TCustomProp>& p, const QString& name) {
                                    return CompareNames(p->FName, name) < 0;
                                });
    FPropList.insert(pos, std::unique_ptr<TCustomProp>(Prop));
    Prop->FName = AName;
    Prop->FOwner = this;
}

void TPropList::AddLoadedIDAlias(quint32 LoadedID, quint32 NewID)
{
    // The alias is kept only while a ref list is set by BeginResolve or LoadFromFiler; otherwise
    // it is dropped.
    if (FRefList)
        FRefList->AddIDAlias(LoadedID, NewID);
}

int TPropList::IndexOf(const TCustomProp* Prop) const
{
    for (int i = 0; i < Count(); ++i)
        if (FPropList[size_t(i)].get() == Prop)
            return i;
    return -1;
}

int TPropList::IndexOf(const QString& Name) const
{
    auto pos = std::lower_bound(FPropList.begin(), FPropList.end(), Name,
                                [](const std::unique_ptr<TCustomProp>& p, const QString& name) {
                                    return CompareNames(p->FName, name) < 0;
                                });
    // lower_bound gives the first name not less than Name, and SameName confirms it is a match.
    if (pos == FPropList.end() || !SameName((*pos)->FName, Name))
        return -1;
    return int(pos - FPropList.begin());
}

TCustomProp* TPropList::ByName(const QString& Name) const
{
    int i = IndexOf(Name);
    return i < 0 ? nullptr : Prop(i);
}

bool TPropList::IsReadOnly(const TCustomProp* Prop)
{
    // During undo or redo, while ApplyValue is running with FHistoryIgnoreReadOnly and a history
    // set, even psReadOnly properties may change. Otherwise psReadOnly wins before OnPropReadOnly
    // is asked.
    bool undoing = FHistoryStateForList == hsUndo || FHistoryStateForList == hsRedo;
    if (FPropValueLoading && undoing && FHistoryIgnoreReadOnly && FHistory)
        return false;
    if (Prop->Style().contains(psReadOnly))
        return true;
    bool readOnly = false;
    if (OnPropReadOnly)
        OnPropReadOnly(this, const_cast<TCustomProp*>(Prop), readOnly);
    return readOnly;
}

bool TPropList::IsStored(TCustomProp* Prop, const QString& PropName, bool ForceSave)
{
    // ForceSave bypasses both psDontStore and OnPropStored.
    if (ForceSave)
        return true;
    bool stored = true;
    if (PropName.isEmpty()) {
        // psDontStore blocks only the whole property and returns without asking the handler; for
        // sub-properties, IsComplexStored decides first, and OnPropStored may then change the
        // result.
        if (Prop->Style().contains(psDontStore))
            return false;
    } else {
        stored = Prop->IsComplexStored(PropName);
    }
    if (OnPropStored)
        OnPropStored(this, Prop, stored, PropName);
    return stored;
}

int TPropList::VisibleCount() const
{
    return int(std::count_if(FPropList.begin(), FPropList.end(),
                             [](const auto& p) { return p->Style().contains(psVisible); }));
}

int TPropList::GetVisibleIndex(int RealIndex) const
{
    // Returns -1 for a bad index or a hidden property, otherwise the count of visible properties
    // before it; with visible, hidden, visible, the third has visible index 1.
    if (RealIndex < 0 || RealIndex >= Count() || !Prop(RealIndex)->Style().contains(psVisible))
        return -1;
    int visible = 0;
    for (int i = 0; i < RealIndex; ++i)
        visible += Prop(i)->Style().contains(psVisible) ? 1 : 0;
    return visible;
}

int TPropList::GetRealIndex(int VisibleIndex) const
{
    for (int i = 0, visible = 0; i < Count(); ++i) {
        if (!Prop(i)->Style().contains(psVisible))
            continue;
        if (visible++ == VisibleIndex)
            return i;
    }
    return -1;
}

int TPropList::VisibleIndexOf(const TCustomProp* Prop) const
{
    return GetVisibleIndex(IndexOf(Prop));
}

TCustomProp* TPropList::VisibleProp(int VisibleIndex) const
{
    int i = GetRealIndex(VisibleIndex);
    return i < 0 ? nullptr : Prop(i);
}

void TPropList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    TCustomProp* prop = Prop(Index);
    // Pending references are dropped while FOwner is still set, because DropProp finds the slots
    // through Prop->Owner(); clearing FOwner afterwards makes the destructor skip Detach.
    for (TPropRefList* refs : FDeferredIn)
        refs->DropProp(prop);
    prop->FOwner = nullptr;
    FPropList.erase(FPropList.begin() + Index);
}

TNotifyLink* TPropList::NotifyLink()
{
    if (!FNotifyLink)
        FNotifyLink = std::make_unique<TNotifyLink>(this);
    return FNotifyLink.get();
}

void TPropList::PropBeforeChanged(TCustomProp* Prop)
{
    // The action class starts as PropHistoryActionClass, and a handler may replace or clear it;
    // nothing is recorded when the property skips history or no class is left.
    if (FHistory && !Prop->SkipHistoryAction()) {
        const THistoryActionClass* cls = PropHistoryActionClass;
        if (OnPropHistoryAction)
            OnPropHistoryAction(this, Prop, cls);
        if (cls)
            FHistory->RecordAction(cls, Prop, 0);
    }
    // History is recorded before the handler and the notify link see the change.
    if (OnPropBeforeChanged)
        OnPropBeforeChanged(this, Prop);
    if (FNotifyLink)
        FNotifyLink->PropNotify(Prop, true);
}

void TPropList::PropChanged(TCustomProp* Prop)
{
    if (OnPropChanged)
        OnPropChanged(this, Prop);
    if (FNotifyLink)
        FNotifyLink->PropNotify(Prop, false);
}

void TPropList::ApplyValue(TCustomProp* Prop, const QString& PropName, const PropValue& Value)
{
    // FPropValueLoading, which IsReadOnly reads, is restored on both exit paths so nested applies
    // keep the outer state.
    bool saved = FPropValueLoading;
    FPropValueLoading = true;
    try {
        Prop->SetPropValue(PropName, Value);
    } catch (...) {
        FPropValueLoading = saved;
        throw;
    }
    FPropValueLoading = saved;
}

void TPropList::SaveToFiler(TFlexFiler* Filer, const QString& Indent, bool ForceSave)
{
    TDataModeGuard mode(this, false);
    for (int i = 0; i < Count(); ++i)
        SaveProperty(Filer, Prop(i), Indent, QString(), ForceSave);
}

void TPropList::SaveToFiler2(TFlexFiler* Filer, const QString& Indent, bool ForceSave)
{
    // Writes only the property named ProgramStyle, when the list has one.
    if (TCustomProp* prop = ByName(QStringLiteral("ProgramStyle")))
        SaveProperty2(Filer, prop, Indent, QString(), ForceSave);
}

void TPropList::SaveProperty2(TFlexFiler* Filer, TCustomProp* Prop, const QString& Indent,
                              const QString& PropName, bool ForceSave)
{
    if (Prop && SameName(Prop->Name(), QLatin1String("ProgramStyle")))
        SaveProperty(Filer, Prop, Indent, PropName, ForceSave);
}

void TPropList::LoadFromFiler(TFlexFiler* Filer, const QString& First, TPropRefList* ARefList,
                              const QString& ContextName)
{
    TDataModeGuard mode(this, true);
    // The previous ref list is restored on both exit paths so nested loads keep the outer one.
    TPropRefList* saved = FRefList;
    FRefList = ARefList;
    try {
        QString line = First;
        // A null First means the first line is read from the filer; a First that is given is
        // processed before any read.
        if (line.isNull() && !Filer->LoadStrCheck(line))
            line = QString();
        while (!StrBeginsWith(line, fkEnd)) {
            // A nested object block is skipped up to its end line instead of being read as a
            // property.
            if (StrBeginsWith(line, fkObject))
                Filer->LoadSkipToEnd();
            else
                LoadProperty(Filer, line, ContextName);
            // The loop stops at an fkEnd line or when a read fails.
            if (!Filer->LoadStrCheck(line))
                break;
        }
    } catch (...) {
        FRefList = saved;
        throw;
    }
    FRefList = saved;
}

// -------------------------------------------------------------- TPropRefList

TPropRefList::TPropRefList() = default;

TPropRefList::~TPropRefList()
{
    ForgetLists();
}

void TPropRefList::AddRef(TCustomProp* AProp, const QString& APropName, const PropValue& AData)
{
    if (!AProp)
        return;
    TPropList* list = AProp->Owner();
    // Every reference gets a slot, even one whose property has no list; only those with a list are
    // indexed in FSlots.
    FRefs.push_back({AProp, APropName, AData});
    ++FLive;
    if (!list)
        return;
    // The first reference from a list registers this ref list in that list's FDeferredIn, so the
    // list can report deletions.
    auto [owned, added] = FSlots.try_emplace(list);
    owned->second.push_back(FRefs.size() - 1);
    if (added)
        list->FDeferredIn.push_back(this);
}

void TPropRefList::AddIDAlias(quint32 OldID, quint32 NewID)
{
    // An equal pair marks the ID as kept, because GetIDAlias returns 0 for unknown IDs; for a
    // changed ID the first alias wins and later ones are ignored.
    if (OldID == NewID)
        FKeptIDs.insert(OldID);
    else
        FAliases.try_emplace(OldID, NewID);
}

quint32 TPropRefList::GetIDAlias(quint32 OldID) const
{
    if (FKeptIDs.count(OldID))
        return OldID;
    const auto known = FAliases.find(OldID);
    return known == FAliases.end() ? 0 : known->second;
}

size_t TPropRefList::SlotOf(int Index) const
{
    // Index counts live references only, skipping dropped slots; with slots live, dropped, live,
    // index 1 is slot 2. Out of range gives FRefs.size(), which Apply ignores.
    if (Index < 0 || Index >= FLive)
        return FRefs.size();
    for (size_t i = 0; i < FRefs.size(); ++i)
        if (FRefs[i].Prop && Index-- == 0)
            return i;
    return FRefs.size();
}

void TPropRefList::DeleteRef(int Index)
{
    const size_t slot = SlotOf(Index);
    if (slot < FRefs.size()) {
        // Slots are never erased, so the indices held in FSlots stay valid.
        FRefs[slot].Prop = nullptr;
        --FLive;
    }
}

void TPropRefList::ResolveRef(int Index)
{
    Apply(SlotOf(Index));
}

void TPropRefList::Apply(size_t Slot)
{
    if (Slot >= FRefs.size() || !FRefs[Slot].Prop)
        return;
    // A copy, so the value survives if applying adds references and FRefs grows.
    Ref ref = FRefs[Slot];
    TPropList* list = ref.Prop->Owner();
    if (!list)
        return;
    // During the apply, this ref list becomes the list's FRefList, so IDs met there are aliased
    // here.
    list->BeginResolve(this);
    try {
        list->ApplyValue(ref.Prop, ref.PropName, ref.Value);
    } catch (...) {
        list->EndResolve();
        throw;
    }
    list->EndResolve();
}

void TPropRefList::ResolveAllRefs()
{
    try {
        // References are applied newest first. Clear runs on both paths, so a failure discards the
        // remaining references and aliases.
        for (size_t i = FRefs.size(); i-- > 0;)
            Apply(i);
    } catch (...) {
        Clear();
        throw;
    }
    Clear();
}

void TPropRefList::Clear()
{
    FRefs.clear();
    FLive = 0;
    FKeptIDs.clear();
    FAliases.clear();
    ForgetLists();
}

void TPropRefList::DropList(TPropList* List)
{
    const auto owned = FSlots.find(List);
    if (owned == FSlots.end())
        return;
    // Called from the list's destructor; only the pointers are cleared, and the list's entry is
    // erased so ForgetLists will not touch that list.
    for (size_t slot : owned->second) {
        if (FRefs[slot].Prop) {
            FRefs[slot].Prop = nullptr;
            --FLive;
        }
    }
    FSlots.erase(owned);
}

void TPropRefList::DropProp(TCustomProp* Prop)
{
    // Delete calls this before clearing FOwner, so the owner still finds the right slots.
    const auto owned = FSlots.find(Prop->Owner());
    if (owned == FSlots.end())
        return;
    for (size_t slot : owned->second) {
        if (FRefs[slot].Prop == Prop) {
            FRefs[slot].Prop = nullptr;
            --FLive;
        }
    }
}

void TPropRefList::ForgetLists()
{
    for (const auto& [list, owned] : FSlots)
        std::erase(list->FDeferredIn, this);
    FSlots.clear();
}
