// The control tree: creation, properties, identifiers, children and the
// object block of the document file.
#include "document/uFlexControl.h"

#include "document/uFlexBinary.h"
#include "document/uFlexFiler.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uErrors.h"
#include "project/uNameCompare.h"

#include <limits>
#include <QScopedValueRollback>
#include <algorithm>

// ------------------------------------------------------------ class registry

namespace {

struct TRegisteredClass {
    QString Name;
    TFlexControlFactory Factory;
};

// A function-local static, so the registry is built on first call; registrations made from static
// initialisers in other translation units still find it ready.
std::vector<TRegisteredClass>& registeredClasses()
{
    static std::vector<TRegisteredClass> classes;
    return classes;
}

// A linear scan that returns the first entry whose name matches by SameName, or null when none
// does.
const TRegisteredClass* findRegistered(const QString& ClassName)
{
    for (const TRegisteredClass& c : registeredClasses())
        if (SameName(c.Name, ClassName))
            return &c;
    return nullptr;
}

// Adds with the compiler's overflow check and throws EIntOverflow instead of wrapping: 2147483647
// + 1 throws.
qint32 checkedSum(qint32 a, qint32 b)
{
    qint32 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return sum;
}

// Keeps the edit-form flag a kind set for itself.
void setStyles(TCustomProp* Prop, TPropStyle Style)
{
    // Replaces the whole style set except psEditForm, which survives if the prop already had it:
    // {psEditForm, psVisible} given {psNonVisual} ends as {psNonVisual, psEditForm}.
    if (Prop->Style().contains(psEditForm))
        Style << psEditForm;
    Prop->setStyle(Style);
}

// Widget classes whose default names are shortened.
QString shortWidgetName(const QString& Name)
{
    // Matching uses SameName; names not in the table are returned unchanged.
    static const char* const names[][2] = {
        {"CheckBoxWidget", "CheckBox"}, {"LabelWidget", "Label"},
        {"SliderWidget", "Slider"}, {"HotSpotWidget", "HotSpot"},
    };
    for (const auto& pair : names)
        if (SameName(Name, QLatin1String(pair[0])))
            return QString::fromLatin1(pair[1]);
    return Name;
}

} // namespace

// A second registration under a name already present is ignored, so the first factory stays in
// use.
void RegisterFlexControlClass(const QString& ClassName, TFlexControlFactory Factory)
{
    if (!findRegistered(ClassName))
        registeredClasses().push_back({ClassName, std::move(Factory)});
}

TFlexControlFactory FindFlexControlClass(const QString& ClassName)
{
    const TRegisteredClass* c = findRegistered(ClassName);
    // An unknown name gives an empty factory, which callers must test before calling.
    return c ? c->Factory : TFlexControlFactory();
}

bool IsFlexControlClassRegistered(const QString& ClassName)
{
    return findRegistered(ClassName) != nullptr;
}

// -------------------------------------------------------------- TFlexControl

TFlexControl::TFlexControl(TFlexPanel* AOwner) : FOwner(AOwner), FProps(this) {}

// fsDestroying is set first, so DoNotify stays silent and a Free reaching this control returns at
// once. Children are freed, and the ID goes back to the pool and is reported as changed to 0
// before the final notice.
TFlexControl::~TFlexControl()
{
    FState |= fsDestroying;
    Clear();
    if (FIdProp && ID() != 0) {
        FOwner->IdPool().Release(ID());
        FOwner->ControlIdChanged(this, ID(), 0);
    }
    // Called directly because DoNotify skips controls that are being destroyed.
    FOwner->ControlNotify(this, fnDestroyed);
}

// fsCreating stays set for the whole setup; while it is set, PropChanged does not report to the
// panel, Add records no order change and RectChanged leaves the parent alone. The create record is
// written only outside loading.
void TFlexControl::Init(std::unique_ptr<TFlexControl> Control, TFlexControl* AParent, TFlexLayer* ALayer,
                        const QString& AControlName)
{
    TFlexControl* c = Control.get();
    c->FState |= fsCreating;
    c->FControlName = AControlName;
    c->CreateProperties();
    c->ConnectPropEvents();
    // Ownership passes to the panel, or to the parent, before any setup that may throw, so the
    // catch can dispose of the control through Free.
    c->Attach(AParent, std::move(Control));
    try {
        c->SetupProperties();
        if (ALayer)
            c->setLayer(ALayer);
        c->ControlCreate();
    } catch (...) {
        c->Free();
        throw;
    }
    // Cleared only after success; on failure the control no longer exists.
    c->FState &= ~TFlexState(fsCreating);
    if (!c->IsLoading())
        c->FOwner->RecordControlCreate(c);
}

void TFlexControl::Free()
{
    if (FState & fsDestroying)
        return;
    // Referrers are cleared first, and this may open a history group. Free closes it only when
    // ReleaseReferrers reports that one was begun.
    const bool step = ReleaseReferrers();
    // Recorded while the control is whole and in its place; its children
    // and everything destruction changes are part of that one record.
    FOwner->RecordControlDestroy(this);
    if (step)
        FOwner->PanelHistory()->EndPanelGroup(&TPanelDestroyControlsHistoryGroupClass);
    TNoRecording off(History());
    ControlDestroy();
    // The panel pointer is held in a local, so nothing of the control is read once its ownership
    // is handed to DisposeControl.
    TFlexPanel* owner = FOwner;
    owner->DisposeControl(Detach());
}

// Gathers the reference props that point at this control or at any descendant, keeps only those
// whose own control lies outside the deleted tree, and clears them. While the panel is discarding,
// nothing is done.
bool TFlexControl::ReleaseReferrers()
{
    if (FOwner->IsDiscarding())
        return false;
    std::vector<TRefProp*> refs = Referrers();
    ForEachChild([&refs](TFlexControl* c) {
        const std::vector<TRefProp*> more = c->Referrers();
        refs.insert(refs.end(), more.begin(), more.end());
    });
    // References from inside the deleted tree go with it.
    std::erase_if(refs, [this](TRefProp* r) {
        // Climbs from the control owning the prop's list up through its parents; an owner that is
        // not a control casts to null, and its reference is kept.
        for (auto* c = dynamic_cast<const TFlexControl*>(r->Owner()->Owner()); c; c = c->FParent)
            if (c == this)
                return true;
        return false;
    });
    if (refs.empty())
        return false;
    // A null group means none was opened, so Free must not end one.
    const bool step = FOwner->PanelHistory()->BeginPanelGroup(&TPanelDestroyControlsHistoryGroupClass) != nullptr;
    for (TRefProp* r : refs)
        r->setTarget(nullptr);
    return step;
}

// Routes the prop list's events to the virtual handlers, so subclasses that override PropChanged
// and the others receive them. The list records into the panel's history.
void TFlexControl::ConnectPropEvents()
{
    FProps.OnPropBeforeChanged = [this](TPropList*, TCustomProp* Prop) { PropBeforeChanged(Prop); };
    FProps.OnPropChanged = [this](TPropList*, TCustomProp* Prop) { PropChanged(Prop); };
    FProps.OnPropStored = [this](TPropList*, TCustomProp* Prop, bool& IsStored, const QString& PropName) {
        PropStored(Prop, IsStored, PropName);
    };
    FProps.OnPropReadOnly = [this](TPropList*, TCustomProp* Prop, bool& IsReadOnly) { PropReadOnly(Prop, IsReadOnly); };
    FProps.setHistory(History());
}

THistory* TFlexControl::History() const
{
    return FOwner->History();
}

void TFlexControl::CreateProperties()
{
    FIdProp = new TLongWordProp(&FProps, QStringLiteral("ID"));
    setStyles(FIdProp, {psVisible, psNonVisual});
    FAuxProp = new TIntProp(&FProps, QStringLiteral("Aux"));
    setStyles(FAuxProp, {psNonVisual});
    FNameProp = new TStrProp(&FProps, QStringLiteral("Name"));
    // Name is not stored among the properties because SaveToFiler writes it in the object header
    // line.
    setStyles(FNameProp, {psVisible, psDontStore, psNonVisual});
    FLeftProp = new TIntProp(&FProps, QStringLiteral("Left"));
    FTopProp = new TIntProp(&FProps, QStringLiteral("Top"));
    FWidthProp = new TIntProp(&FProps, QStringLiteral("Width"));
    FHeightProp = new TIntProp(&FProps, QStringLiteral("Height"));
    for (TCustomProp* p : {FLeftProp, FTopProp, FWidthProp, FHeightProp})
        setStyles(p, {psVisible, psScalable});
    FVisibleProp = new TBoolProp(&FProps, QStringLiteral("Visible"));
    setStyles(FVisibleProp, {});
    FEnabledProp = new TBoolProp(&FProps, QStringLiteral("Enabled"));
    setStyles(FEnabledProp, {psVisible});
    FHintProp = new TStrListProp(&FProps, QStringLiteral("Hint"));
    setStyles(FHintProp, {psNonVisual});
    FShowHintProp = new TBoolProp(&FProps, QStringLiteral("ShowHint"));
    setStyles(FShowHintProp, {psNonVisual});
    FLayerProp = new TLayerProp(&FProps, QStringLiteral("Layer"));
    setStyles(FLayerProp, {psRef});
    FReferenceProp = new TSchemeRefProp(&FProps, QStringLiteral("GoToFrame"));
    setStyles(FReferenceProp, {psNonVisual, psRef});
    FUserDataProp = new TUserDataProp(&FProps, QStringLiteral("UserData"));
    setStyles(FUserDataProp, {});
    FTransparencyProp = new TIntProp(&FProps, QStringLiteral("Transparency"));
    setStyles(FTransparencyProp, {});
    FSelectableProp = new TBoolProp(&FProps, QStringLiteral("Selectable"));
    setStyles(FSelectableProp, {psNonVisual});
}

// Fixed props become read-only, unstored and non-visual; setStyles keeps an existing edit-form
// flag.
void TFlexControl::MakeFixed(std::initializer_list<TCustomProp*> Props)
{
    for (TCustomProp* p : Props)
        setStyles(p, {psReadOnly, psDontStore, psNonVisual});
}

// Removes one item and keeps the rest, unlike setStyles, which replaces the whole set.
void TFlexControl::ClearStyle(TCustomProp* Prop, TPropStyleItem Item)
{
    Prop->setStyle(TPropStyle(Prop->Style()) >> Item);
}

void TFlexControl::ControlCreate()
{
    // New controls get a fresh ID. A loaded control is reported to the panel instead, since its ID
    // comes from the file.
    if (!IsLoading())
        GenerateID();
    else
        FOwner->ControlLoaded(this);
    if (FOwner->AutoNames && Name().isEmpty() && !IsLoading()) {
        bool numbered = NumberedDefaultName() || FOwner->AutoNameNumbs;
        setName(shortWidgetName(FOwner->GetDefaultNewName(this, nullptr, numbered)));
    }
    // Both default to true, matching PropStored, which writes them only when they are false.
    FShowHintProp->setValue(true);
    FSelectableProp->setValue(true);
    DoNotify(fnCreated);
}

// "TFlexConnector" gives "Connector", "TShape" gives "Shape", and a name without a leading T is
// kept whole.
QString TFlexControl::BaseName() const
{
    QString name = ClassName();
    if (name.startsWith(QLatin1String("TFlex")))
        return name.mid(5);
    return name.startsWith('T') ? name.mid(1) : name;
}

bool TFlexControl::IsObjectList() const
{
    return SameName(ClassName(), QLatin1String("TFlexObjectList"));
}

bool TFlexControl::IsLoading() const
{
    return FOwner->IsLoading();
}

// ---- tree

TFlexCustomScheme* TFlexControl::ParentScheme() const
{
    for (const TFlexControl* c = this; c; c = c->FParent)
        if (auto* scheme = dynamic_cast<const TFlexCustomScheme*>(c))
            return const_cast<TFlexCustomScheme*>(scheme);
    return nullptr;
}

void TFlexControl::Attach(TFlexControl* AParent, std::unique_ptr<TFlexControl> Self)
{
    // The panel holds the new control as an orphan first; Add then takes it from there through
    // Detach.
    FOwner->HoldOrphan(std::move(Self));
    if (AParent)
        AParent->Add(this);
}

std::unique_ptr<TFlexControl> TFlexControl::Detach()
{
    return FParent ? FParent->Extract(this) : FOwner->TakeOrphan(this);
}

// Returns the child's new index, for example 3 when three children were there before. It returns
// -1 for null, for this control or one of its ancestors, or when Detach yields nothing. A control
// that is already a child keeps its place and its index is returned. The layer is inherited unless
// this control is a scheme.
int TFlexControl::Add(TFlexControl* AControl)
{
    if (!AControl)
        return -1;
    if (AControl->FParent == this)
        return IndexOf(AControl);
    for (const TFlexControl* p = this; p; p = p->FParent)
        if (p == AControl)
            return -1;
    // Only existing controls get an order record; a control in creation is covered by its create
    // record.
    if (!(AControl->FState & fsCreating))
        FOwner->RecordControlOrder(AControl);
    std::unique_ptr<TFlexControl> own = AControl->Detach();
    if (!own)
        return -1;
    AControl->FState |= fsAdding;
    FControls.push_back(std::move(own));
    AControl->FParent = this;
    if (FLayer && !dynamic_cast<TFlexCustomScheme*>(this))
        AControl->setLayer(FLayer);
    AControl->FState &= ~TFlexState(fsAdding);
    AControl->DoNotify(fnParent);
    DoNotify(fnOrder);
    ChildAdded(AControl);
    return Count() - 1;
}

// Returns null for a control that is not a child. Only the parent gets a notice (fnOrder); the
// extracted control gets no fnParent.
std::unique_ptr<TFlexControl> TFlexControl::Extract(TFlexControl* AControl)
{
    int i = IndexOf(AControl);
    if (i < 0)
        return nullptr;
    AControl->FState |= fsExtracting;
    std::unique_ptr<TFlexControl> own = std::move(FControls[size_t(i)]);
    FControls.erase(FControls.begin() + i);
    AControl->FParent = nullptr;
    AControl->FState &= ~TFlexState(fsExtracting);
    DoNotify(fnOrder);
    return own;
}

// Out-of-range indices are ignored, including the -1 that IndexOf gives, so Remove of a non-child
// does nothing.
void TFlexControl::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        Control(Index)->Free();
}

void TFlexControl::Remove(TFlexControl* AControl)
{
    Delete(IndexOf(AControl));
}

void TFlexControl::Clear()
{
    // Each Free removes the child from FControls through Detach, so the vector shrinks on every
    // pass.
    while (!FControls.empty())
        FControls.back()->Free();
}

int TFlexControl::IndexOf(const TFlexControl* AControl) const
{
    // From the end: children are freed and extracted last first.
    for (size_t i = FControls.size(); i-- > 0;)
        if (FControls[i].get() == AControl)
            return int(i);
    return -1;
}

// Bad or equal indices are ignored and nothing is recorded. After the erase, insert places the
// child exactly at NewIndex: [a,b,c] with 0 to 2 gives [b,c,a].
void TFlexControl::ChangeOrder(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex)
        return;
    TFlexControl* moved = Control(CurIndex);
    FOwner->RecordControlOrder(moved);
    std::unique_ptr<TFlexControl> own = std::move(FControls[size_t(CurIndex)]);
    FControls.erase(FControls.begin() + CurIndex);
    FControls.insert(FControls.begin() + NewIndex, std::move(own));
    DoNotify(fnOrder);
}

void TFlexControl::ToFront()
{
    if (FParent)
        FParent->ChangeOrder(FParent->IndexOf(this), FParent->Count() - 1);
}

void TFlexControl::ToBack()
{
    if (FParent)
        FParent->ChangeOrder(FParent->IndexOf(this), 0);
}

void TFlexControl::ForwardOne()
{
    // On the last child the target equals Count, and on the first child BackOne's target is -1;
    // ChangeOrder rejects both, so nothing moves.
    if (FParent)
        FParent->ChangeOrder(FParent->IndexOf(this), FParent->IndexOf(this) + 1);
}

void TFlexControl::BackOne()
{
    if (FParent)
        FParent->ChangeOrder(FParent->IndexOf(this), FParent->IndexOf(this) - 1);
}

// Walks depth-first in pre-order, each control before its children, and leaves this control out.
void TFlexControl::ForEachChild(const std::function<void(TFlexControl*)>& Fn) const
{
    for (size_t i = 0; i < FControls.size(); ++i) {
        Fn(FControls[i].get());
        FControls[i]->ForEachChild(Fn);
    }
}

// A nonzero ID is looked up in the panel and returned only if it belongs to a strict descendant;
// the climb starts at the found control's parent, so this control itself is never returned. ID 0
// falls back to a depth-first search for the first descendant with ID 0.
TFlexControl* TFlexControl::FindByID(quint32 ControlID) const
{
    if (ControlID != 0) {
        // Identifiers are unique in a document: look the control up and check it is a descendant.
        TFlexControl* found = FOwner->ControlWithID(ControlID);
        for (const TFlexControl* p = found ? found->FParent : nullptr; p; p = p->FParent)
            if (p == this)
                return found;
        return nullptr;
    }
    for (const auto& c : FControls) {
        if (c->ID() == ControlID)
            return c.get();
        if (TFlexControl* found = c->FindByID(ControlID))
            return found;
    }
    return nullptr;
}

// Depth-first in pre-order; gives the first descendant whose name matches by SameName, never this
// control.
TFlexControl* TFlexControl::FindByName(const QString& AName) const
{
    for (const auto& c : FControls) {
        if (SameName(c->Name(), AName))
            return c.get();
        if (TFlexControl* found = c->FindByName(AName))
            return found;
    }
    return nullptr;
}

// ---- state and notifications

void TFlexControl::BeginUpdate()
{
    ++FUpdateCounter;
}

// A call with the counter at 0 is ignored. A deferred rectangle change fires a single RectChanged
// only at the outermost EndUpdate, marked by fsEndUpdating.
void TFlexControl::EndUpdate()
{
    if (FUpdateCounter == 0 || --FUpdateCounter > 0 || !FRectChanged)
        return;
    FRectChanged = false;
    FState |= fsEndUpdating;
    RectChanged();
    FState &= ~TFlexState(fsEndUpdating);
}

void TFlexControl::DoNotify(TFlexNotify Notify)
{
    if (!(FState & fsDestroying))
        FOwner->ControlNotify(this, Notify);
}

// ---- properties

QString TFlexControl::Name() const
{
    // The props are null until CreateProperties runs, so these getters give empty values then.
    return FNameProp ? FNameProp->Value() : QString();
}

void TFlexControl::setName(const QString& Value)
{
    FNameProp->setValue(Value);
}

quint32 TFlexControl::ID() const
{
    return FIdProp ? FIdProp->Value() : 0;
}

void TFlexControl::setID(quint32 Value)
{
    FIdProp->setValue(Value);
}

TFlexCustomScheme* TFlexControl::Reference() const
{
    return dynamic_cast<TFlexCustomScheme*>(FReferenceProp->Target());
}

// Name followed by the decimal ID: "Box" with ID 12 gives "Box12".
QString TFlexControl::UniqName() const
{
    return Name() + QString::number(ID());
}

void TFlexControl::PropBeforeChanged(TCustomProp* Prop)
{
    // The old ID and name are kept so IdChanged can restore or release the ID and NameChanged can
    // revert the name. Width's before-value is replaced when it is zero or less, Height's only
    // when it is exactly zero.
    if (Prop == FIdProp)
        FCheckID = ID();
    else if (Prop == FNameProp)
        FOldName = Name();
    else if (Prop == FWidthProp && FWidthProp->BeforeValue() <= 0)
        FWidthProp->setBeforeValue(20000);
    else if (Prop == FHeightProp && FHeightProp->BeforeValue() == 0)
        FHeightProp->setBeforeValue(20000);
}

void TFlexControl::PropChanged(TCustomProp* Prop)
{
    if (Prop == FNameProp)
        NameChanged();
    else if (Prop == FIdProp)
        IdChanged();
    else if (Prop == FLeftProp || Prop == FTopProp || Prop == FWidthProp || Prop == FHeightProp)
        RectChanged();
    else if (Prop == FSelectableProp && !Selectable())
        FOwner->Unselect(this);
    else if (Prop == FLayerProp && !FLayerSyncing)
        FLayer = FOwner->FindLayer(FLayerProp->Value());
    if (!(FState & fsCreating))
        FOwner->ControlPropChanged(this, Prop);
}

// For named sub-properties, only MaskColor and Masked are forced stored. Otherwise a prop is
// written only when it differs from its default: nonzero Aux, non-empty lists, ShowHint or
// Selectable false, a set reference, positive Transparency.
void TFlexControl::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    if (!PropName.isEmpty()) {
        if (PropName == QLatin1String("MaskColor") || PropName == QLatin1String("Masked"))
            IsStored = true;
        return;
    }
    if (Prop == FAuxProp)
        IsStored = Aux() != 0;
    else if (Prop == FHintProp || Prop == FUserDataProp)
        IsStored = static_cast<TStrListProp*>(Prop)->LinesCount() > 0;
    else if (Prop == FShowHintProp)
        IsStored = !ShowHint();
    else if (Prop == FSelectableProp)
        IsStored = !Selectable();
    else if (Prop == FReferenceProp)
        IsStored = FReferenceProp->Target() != nullptr;
    else if (Prop == FTransparencyProp)
        IsStored = Transparency() > 0;
}

// Layer locks do not apply while loading, or while SyncLayerProp writes the layer name. The checks
// are exclusive: a layer that is neither moveable nor resizable locks only Left and Top here.
void TFlexControl::PropReadOnly(TCustomProp* Prop, bool& IsReadOnly)
{
    if (!FLayer || IsLoading() || FLayerSyncing)
        return;
    if (FLayer->ReadOnly())
        IsReadOnly = true;
    else if (!FLayer->Moveable())
        IsReadOnly = IsReadOnly || Prop == FLeftProp || Prop == FTopProp;
    else if (!FLayer->Resizable())
        IsReadOnly = IsReadOnly || Prop == FWidthProp || Prop == FHeightProp;
}

void TFlexControl::NameChanged()
{
    // The reverts below set the name prop again, which comes back here through PropChanged; the
    // flag stops that re-entry.
    if (FNameChanging)
        return;
    QScopedValueRollback<bool> guard(FNameChanging, true);
    const QString name = Name();
    // Outside loading, an invalid name reverts to the name before the change. A blank name becomes
    // BaseName, so "   " on a TFlexConnector becomes "Connector".
    if (!IsLoading() && !IsNameValid(name))
        FNameProp->setValue(FOldName);
    else if (name.trimmed().isEmpty())
        FNameProp->setValue(BaseName());
    DoNotify(fnName);
}

void TFlexControl::IdChanged()
{
    if (FIdChanging)
        return;
    QScopedValueRollback<bool> guard(FIdChanging, true);
    const quint32 stored = ID();
    const quint32 old = FCheckID;
    quint32 actual = stored;
    TIdPool& pool = FOwner->IdPool();
    // A new ID the pool accepts, or 0, frees the old ID. A taken ID is replaced by the old one, or
    // by a fresh one when there was none.
    if (stored == 0 || pool.Use(stored)) {
        if (old != 0)
            pool.Release(old);
    } else {
        actual = old != 0 ? old : pool.Generate();
        FIdProp->setValue(actual);
    }
    // While loading, the file's ID is mapped to the one actually used: file ID 7, already taken
    // and with no old ID, is remapped to a generated one, so references written with 7 still
    // resolve.
    if (IsLoading() && stored != 0)
        FProps.AddLoadedIDAlias(stored, actual);
    FOwner->ControlIdChanged(this, old, ID());
    DoNotify(fnID);
}

// The generated ID is released again before it is set, so IdChanged's pool.Use can claim it.
// Nothing happens if the ID is read-only or IdChanged is running.
void TFlexControl::GenerateID()
{
    if (FIdProp->Style().contains(psReadOnly) || FIdChanging)
        return;
    TIdPool& pool = FOwner->IdPool();
    quint32 id = pool.Generate();
    pool.Release(id);
    FIdProp->setValue(id);
}

void TFlexControl::RectChanged()
{
    // Inside BeginUpdate/EndUpdate the change is only flagged, and EndUpdate reports it once.
    if (FUpdateCounter > 0) {
        FRectChanged = true;
        return;
    }
    DoNotify(fnRect);
    if (FParent && !(FState & fsCreating))
        FParent->ChildRectChanged(this);
}

// ---- layer, geometry, selection

void TFlexControl::setLayer(TFlexLayer* Value)
{
    if (FLayer == Value)
        return;
    FLayer = Value;
    SyncLayerProp();
}

void TFlexControl::LayerRenamed()
{
    SyncLayerProp();
}

// The flag keeps PropChanged from resolving the layer again and keeps PropReadOnly from blocking
// the write.
void TFlexControl::SyncLayerProp()
{
    QScopedValueRollback<bool> guard(FLayerSyncing, true);
    FLayerProp->setValue(FLayer ? FLayer->Name() : QString());
}

QRect TFlexControl::BoundsRect() const
{
    return QRect(Left(), Top(), Width(), Height());
}

// Adds the offsets of every ancestor, with overflow checks: Left 10 inside a parent at Left 100
// gives 110. The right and bottom edges are checked only, so a rectangle whose far edge would
// overflow throws.
QRect TFlexControl::DocRect() const
{
    qint32 left = Left(), top = Top();
    for (const TFlexControl* p = FParent; p; p = p->FParent) {
        left = checkedSum(left, p->Left());
        top = checkedSum(top, p->Top());
    }
    checkedSum(left, Width());
    checkedSum(top, Height());
    return QRect(left, top, Width(), Height());
}

// Subtracts the parent's document origin. The four setters sit in one update, so they cause a
// single RectChanged.
void TFlexControl::SetDocRect(const QRect& Value)
{
    QPoint origin;
    if (FParent)
        origin = FParent->DocRect().topLeft();
    BeginUpdate();
    setLeft(Value.left() - origin.x());
    setTop(Value.top() - origin.y());
    setWidth(Value.width());
    setHeight(Value.height());
    EndUpdate();
}

bool TFlexControl::IsSelected() const
{
    return FOwner->IsSelected(this);
}

QRect TranslateRect(const QRect& R, const TTranslateInfo& Info)
{
    // Exact for multiples of 90 degrees: the angle is -Rotate (y grows downwards).
    const int quarter = ((-Info.Rotate / 90) % 4 + 4) % 4;
    static const int cosTable[4] = {1, 0, -1, 0};
    static const int sinTable[4] = {0, 1, 0, -1};
    const qint64 c = cosTable[quarter], s = sinTable[quarter];
    // Mirroring flips x about the center before the turn. The 64-bit maths keeps the products from
    // overflowing. With Rotate 90 and center (0,0), the point (10,0) goes to (0,-10).
    auto turn = [&](qint64 x, qint64 y) {
        x -= Info.Center.x();
        y -= Info.Center.y();
        if (Info.Mirror)
            x = -x;
        return std::pair<qint64, qint64>(x * c - y * s + Info.Center.x(), x * s + y * c + Info.Center.y());
    };
    const auto [x1, y1] = turn(R.left(), R.top());
    const auto [x2, y2] = turn(qint64(R.left()) + R.width(), qint64(R.top()) + R.height());
    // Both corners are turned, and the result is rebuilt from their minimum and absolute
    // differences, so it keeps a positive width and height.
    return QRect(int(std::min(x1, x2)), int(std::min(y1, y2)), int(std::abs(x2 - x1)), int(std::abs(y2 - y1)));
}

// A half-open test on the document rectangle; the far edges use 64-bit sums. AsFilled and Band are
// not used at this level.
bool TFlexControl::IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const
{
    (void)AsFilled;
    (void)Band;
    const QRect r = DocRect();
    return DocPoint.x() >= r.left() && DocPoint.x() < qint64(r.left()) + r.width() && DocPoint.y() >= r.top()
           && DocPoint.y() < qint64(r.top()) + r.height();
}

void TFlexControl::Translate(const TTranslateInfo& Info)
{
    // Every rectangle is computed before any changes: children are relative
    // to their parent, which moves first.
    std::vector<std::pair<TFlexControl*, QRect>> rects{{this, TranslateRect(DocRect(), Info)}};
    ForEachChild([&](TFlexControl* c) { rects.emplace_back(c, TranslateRect(c->DocRect(), Info)); });
    for (const auto& [control, rect] : rects)
        control->SetDocRect(rect);
}

// False if the control's own layer is not selectable, or if this control or any ancestor has
// Selectable off. The layers of ancestors are not checked.
bool TFlexControl::IsSelectable() const
{
    if (FLayer && !FLayer->Selectable())
        return false;
    for (const TFlexControl* c = this; c; c = c->FParent)
        if (!c->Selectable())
            return false;
    return true;
}

// ---- TPropOwner

QString TFlexControl::DocumentName() const
{
    return FOwner->Schemes() ? FOwner->Schemes()->Name() : QString();
}

TPropOwner* TFlexControl::FindControlByID(quint32 ID) const
{
    return FOwner->FindControlByID(ID);
}

TPropOwner* TFlexControl::FindScheme(const QString& Name) const
{
    return FOwner->FindScheme(Name);
}

TPropOwner* TFlexControl::FindObjectList(const QString& UniqName) const
{
    return FOwner->FindObjectList(UniqName);
}

void TFlexControl::GetSchemeNames(QStringList& List) const
{
    if (TFlexSchemes* schemes = FOwner->Schemes())
        for (int i = 0; i < schemes->Count(); ++i)
            List << schemes->Control(i)->Name();
}

void TFlexControl::GetLayerNames(QStringList& List) const
{
    if (TFlexLayers* layers = FOwner->Layers())
        for (int i = 0; i < layers->Count(); ++i)
            List << layers->Control(i)->Name();
}

bool TFlexControl::IsLayerName(const QString& Name) const
{
    // An empty name counts as valid: it means no layer.
    return Name.isEmpty() || FOwner->FindLayer(Name);
}

// ---- file form

void TFlexControl::SaveToFiler(TFlexFiler* Filer, const QString& Indent)
{
    // The depth is the indent divided by two, since each level adds two spaces. The check throws
    // before anything of this object is written.
    if (Indent.size() / 2 > FlexMaxNestingDepth)
        throw EFlexDataError(QStringLiteral("Object \"%1\" nests deeper than %2 levels: a document holding it could "
                                            "not be read again, so it is not written.")
                                 .arg(Name())
                                 .arg(FlexMaxNestingDepth));
    const QString inner = Indent + "  ";
    Filer->SaveStr(Indent + "object " + FlexEncodedText(Name()) + ": " + StoredClassName(ClassName()));
    FProps.SaveToFiler2(Filer, inner);
    // This reorders FControls in place, so after a save the object lists stay at the end of the
    // child list.
    std::stable_partition(FControls.begin(), FControls.end(), [](const auto& c) { return !c->IsObjectList(); });
    for (const auto& c : FControls)
        c->SaveToFiler(Filer, inner);
    FProps.SaveToFiler(Filer, inner);
    Filer->SaveStr(Indent + "end");
}

void TFlexControl::LoadFromFiler(TFlexFiler* Filer, const QString& AName)
{
    const QString block = QStringLiteral("object \"%1\"").arg(AName);
    const TFlexFilePos start = Filer->Position();
    QString line;
    // Reads the block's lines until it ends. Nested object lines become child controls through the
    // panel, and every other line is a property.
    while (Filer->LoadBlockLine(line, block, start)) {
        if (StrBeginsWith(line, fkObject))
            FOwner->LoadFlexControl(Filer, this, line);
        else
            LoadPropertyItem(Filer, line, AName);
    }
}

// Swaps in the panel's reference list for the load and restores it, and ends loading, on both the
// normal and the exception path.
void TFlexControl::LoadPropertyItem(TFlexFiler* Filer, const QString& First, const QString& AName)
{
    TPropRefList* saved = FProps.RefList();
    FProps.setRefList(FOwner->RefPropsList());
    FProps.BeginLoading();
    try {
        FProps.LoadProperty(Filer, First, AName);
    } catch (...) {
        FProps.EndLoadSave();
        FProps.setRefList(saved);
        throw;
    }
    FProps.EndLoadSave();
    FProps.setRefList(saved);
}

// -------------------------------------------------------- TFlexServiceControl

TFlexServiceControl::TFlexServiceControl(TFlexPanel* AOwner) : TFlexControl(AOwner)
{
    FNonVisual = true;
}

// The layer's transparency is blended over the control's own: own 50 with layer 20 gives
// 50*80/100+20 = 60. The 64-bit maths and clamp keep the result within qint32. A layer value of 0
// or less leaves the control's own value.
qint32 TFlexControl::EffectiveTransparency() const
{
    const qint64 own = Transparency();
    const qint64 layer = FLayer ? FLayer->Transparency() : 0;
    if (layer <= 0)
        return qint32(own);
    return qint32(std::clamp<qint64>(own * (100 - layer) / 100 + layer, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// Children paint in list order, so later ones are drawn on top. An invisible child is skipped
// together with its whole subtree.
void TFlexControl::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    for (const auto& c : FControls)
        if (c->Visible())
            c->Paint(Canvas, Context);
}
