// The frame document: structure, selection, identifiers, history and the
// document file (opening, saving, clipboard text).
#include "document/uFlexPanel.h"

#include "document/uFlexBinary.h"
#include "document/uFlexFiler.h"
#include "document/uFlexGrid.h"
#include "document/uFlexGroup.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLayer.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "project/uErrors.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"

#include <QBuffer>
#include <QFile>
#include <QScopedValueRollback>
#include <algorithm>
#include <set>

// ------------------------------------------------------------- class aliases

namespace {

// Pairs of class name and stored name, searched front to back with SameName; being a
// function-local static, the list exists before the first registration uses it.
std::vector<std::pair<QString, QString>>& classAliases()
{
    static std::vector<std::pair<QString, QString>> aliases;
    return aliases;
}

// Holds the panel in loading for one scope; a failure leaves the level
// without resolving references.
class TLoadingScope {
public:
    explicit TLoadingScope(TFlexPanel* Panel) : FPanel(Panel) { FPanel->BeginLoading(); }
    // Without finish(), the destructor calls AbortLoading, so an exception leaves the level
    // without resolving references; only the outermost abort also discards the pending ones.
    ~TLoadingScope()
    {
        if (FPanel)
            FPanel->AbortLoading();
    }
    void finish()
    {
        // The pointer is cleared before EndLoading runs, so that if EndLoading throws (it resets
        // the count itself) the destructor does not abort the level again.
        TFlexPanel* panel = std::exchange(FPanel, nullptr);
        panel->EndLoading();
    }

private:
    TFlexPanel* FPanel;
};


} // namespace

void RegisterClassAlias(const QString& ClassName, const QString& StoredName)
{
    // Registering a class name again (compared with SameName) replaces its stored name instead of
    // adding a second pair, so lookups in either direction find a single entry.
    auto& aliases = classAliases();
    auto it = std::find_if(aliases.begin(), aliases.end(), [&](const auto& a) {
        return SameName(a.first, ClassName);
    });
    if (it != aliases.end())
        it->second = StoredName;
    else
        aliases.emplace_back(ClassName, StoredName);
}

// A class with no alias is written under its own name.
QString StoredClassName(const QString& ClassName)
{
    for (const auto& a : classAliases())
        if (SameName(a.first, ClassName))
            return a.second;
    return ClassName;
}

// This is the reverse lookup used when reading: "THMIBox" gives "TFlexBox"; a name with no alias
// passes through unchanged, so files that hold the class name itself still load.
QString ClassNameOfStored(const QString& StoredName)
{
    for (const auto& a : classAliases())
        if (SameName(a.second, StoredName))
            return a.first;
    return StoredName;
}

void RegisterStoredClassNames()
{
    static const char* const table[][2] = {
        {"TFlexLayer", "THMILayer"}, {"TFlexScheme", "THMIFrame"}, {"TFlexPanel", "THMIPanel"},
        {"TFlexGroup", "THMIGroup"}, {"TFlexGrid", "THMIGrid"}, {"TFlexArc", "THMIArc"},
        {"TFlexText", "THMIText"}, {"TFlexBox", "THMIBox"}, {"TFlexCircle", "THMICircle"},
        {"TFlexCurve", "THMICurve"}, {"TFlexEllipse", "THMIEllipse"}, {"TFlexPicture", "THMIPicture"},
        {"TFlexTextPushButton", "THMITextPushButton"}, {"TFlexSliderWidget", "THMISliderWidget"},
        {"TFlexBitButton", "THMIBitButton"}, {"TFlexHotSpotWidget", "THMIHotSpotWidget"},
        {"TFlexCheckBoxWidget", "THMICheckBoxWidget"}, {"TFlexRadioGroupWidget", "THMIRadioGroupWidget"},
        {"TFlexLabelWidget", "THMILabelWidget"}, {"TFlexTimer", "THMITimer"},
        {"TFlexPaintBox", "THMIPaintBox"}, {"TFlexObjectList", "THMIObjectList"},
    };
    // Registering the table a second time only rewrites the same pairs, because RegisterClassAlias
    // replaces existing entries.
    for (const auto& pair : table)
        RegisterClassAlias(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
}

// ---------------------------------------------------------------- TFlexPanel

TFlexPanel::TFlexPanel()
{
    RegisterFlexControls();
    FPanelHistory = std::make_unique<TFlexPanelHistory>(this);
    // FHistory is a plain pointer to the history owned through FPanelHistory; the code below tests
    // it for null before use.
    FHistory = FPanelHistory.get();
    FSchemes = TFlexControl::Create<TFlexSchemes>(this, nullptr);
    FLayers = TFlexControl::Create<TFlexLayers>(this, nullptr);
    FGrid = TFlexControl::Create<TFlexGrid>(this, nullptr);
    // The schemes, layers and grid created above make up the empty starting state, not a change.
    FModified = false;
}

TFlexPanel::~TFlexPanel()
{
    // While FDestroying is set, ControlNotify skips clone updates and OnNotify, and ForgetLayer
    // returns at once, so nothing reacts while controls are freed.
    FDestroying = true;
    // The selection is cleared directly instead of through Unselect, so followers get no
    // BeforeUnselect calls during destruction.
    FSelList.clear();
    FSelected.clear();
    // History is switched off before anything is freed, so freeing controls records nothing.
    FPanelHistory->setActive(false);
    FPanelHistory->DisableRecording();
    for (TFlexControl* c : {static_cast<TFlexControl*>(FSchemes), static_cast<TFlexControl*>(FLayers),
                            static_cast<TFlexControl*>(FGrid)})
        c->Free();
    // The orphans are moved out of the member and freed from the last one held back to the first.
    std::vector<std::unique_ptr<TFlexControl>> orphans = std::move(FOrphans);
    while (!orphans.empty())
        orphans.pop_back();
}

void TFlexPanel::setDocWidth(qint32 Value)
{
    FSchemes->setWidth(Value);
}

void TFlexPanel::setDocHeight(qint32 Value)
{
    FSchemes->setHeight(Value);
}

qint32 TFlexPanel::ConnectorsMinGap() const
{
    return FSchemes->ConnectorsMinGap();
}

void TFlexPanel::setConnectorsMinGap(qint32 Value)
{
    FSchemes->setConnectorsMinGap(Value);
}

void TFlexPanel::setActiveLayer(TFlexLayer* Value)
{
    FActiveLayer = Value;
}

void TFlexPanel::setActiveScheme(TFlexCustomScheme* Value)
{
    FActiveScheme = Value;
}

TFlexCustomScheme* TFlexPanel::DefaultScheme() const
{
    // This returns the first scheme whose Default() is set, and null when none is set.
    for (int i = 0; i < FSchemes->Count(); ++i)
        if (FSchemes->Scheme(i)->Default())
            return FSchemes->Scheme(i);
    return nullptr;
}

TFlexLayer* TFlexPanel::FindLayer(const QString& Name) const
{
    // Layer names are compared exactly here, with case counting, whereas FindScheme uses SameName;
    // both return null while their list does not exist.
    for (int i = 0; FLayers && i < FLayers->Count(); ++i)
        if (FLayers->Control(i)->Name() == Name)
            return FLayers->Layer(i);
    return nullptr;
}

TFlexCustomScheme* TFlexPanel::FindScheme(const QString& Name) const
{
    for (int i = 0; FSchemes && i < FSchemes->Count(); ++i)
        if (SameName(FSchemes->Control(i)->Name(), Name))
            return FSchemes->Scheme(i);
    return nullptr;
}

void TFlexPanel::EmptyDocument()
{
    // Emptying runs with recording off and the history cleared, so it cannot be undone and leaves
    // no stale actions that point at freed controls.
    TNoRecording off(FHistory);
    if (FHistory)
        FHistory->Clear();
    // Everything is unselected through Unselect before the lists are freed, so followers see each
    // control leave the selection while it still exists.
    UnselectAll();
    {
        // FEmptying is true only while the two lists are cleared, and the rollback resets it even
        // if clearing throws.
        QScopedValueRollback<bool> emptying(FEmptying, true);
        FSchemes->Clear();
        FLayers->Clear();
    }
    FDroppedContent.clear();
    FActiveScheme = nullptr;
    FActiveLayer = nullptr;
    // The next document starts without the comment and data of this one.
    FSchemes->setName(QStringLiteral("Document"));
    FSchemes->Hint()->setItems({});
    FSchemes->UserData()->setItems({});
}

void TFlexPanel::NewDocument()
{
    EmptyDocument();
    TNoRecording off(FHistory);
    // A new document gets exactly one scheme and one layer, both made active, so CreateControl has
    // a place for new controls; none of this is recorded.
    setActiveScheme(TFlexControl::Create<TFlexScheme>(this, FSchemes));
    setActiveLayer(TFlexControl::Create<TFlexLayer>(this, FLayers));
    FModified = false;
}

// ---- controls

TFlexControl* TFlexPanel::CreateControl(const QString& ClassName, qint32 ALeft, qint32 ATop, qint32 AWidth,
                                        qint32 AHeight, TFlexCustomScheme* Scheme, TFlexLayer* Layer, bool UseGrid)
{
    // A null Scheme or Layer means the active one; with neither given nor active, creation throws.
    TFlexCustomScheme* scheme = Scheme ? Scheme : FActiveScheme;
    TFlexLayer* layer = Layer ? Layer : FActiveLayer;
    if (!scheme)
        throw Exception(QStringLiteral("Scheme must exist"));
    if (!layer)
        throw Exception(QStringLiteral("Layer must exist"));
    // The layer must be visible, selectable, writable and moveable, or no control is created.
    if (!layer->Visible() || !layer->Selectable() || layer->ReadOnly() || !layer->Moveable())
        throw Exception(QStringLiteral("Can't create control on invisible or disabled layer"));
    TFlexControlFactory factory = FindFlexControlClass(ClassName);
    if (!factory)
        throw Exception(QString("Class %1 not found").arg(ClassName));
    TFlexControl* control = factory(this, scheme, layer);
    // A zero width or height keeps the size the new control already has: with AWidth 0 and AHeight
    // 50, the control keeps its own width and becomes 50 high.
    QRect r(ALeft, ATop, AWidth != 0 ? AWidth : control->Width(), AHeight != 0 ? AHeight : control->Height());
    // Snapping moves the whole rectangle by the grid's offset and leaves its size unchanged.
    if (UseGrid)
        r.translate(FGrid->SnapDelta(r));
    control->BeginUpdate();
    control->setLeft(r.left());
    control->setTop(r.top());
    control->setWidth(r.width());
    control->setHeight(r.height());
    control->EndUpdate();
    FModified = true;
    // OnControlCreate runs only after the control has its final bounds.
    if (OnControlCreate)
        OnControlCreate(control);
    return control;
}

TFlexControl* TFlexPanel::FindControl(const QString& AName, TFlexControl* From) const
{
    // From itself is checked first and then its descendants; without From only the scheme tree is
    // searched, never the layers.
    if (From && SameName(From->Name(), AName))
        return From;
    return (From ? From : FSchemes)->FindByName(AName);
}

TFlexControl* TFlexPanel::FindControlByID(quint32 ControlID, TFlexControl* From) const
{
    // An identifier of zero never matches anything.
    if (ControlID == 0)
        return nullptr;
    if (From)
        return From->ID() == ControlID ? From : From->FindByID(ControlID);
    // Without From, the schemes root is tried first, then its descendants, then the layers.
    if (FSchemes->ID() == ControlID)
        return FSchemes;
    if (TFlexControl* found = FSchemes->FindByID(ControlID))
        return found;
    return FLayers->FindByID(ControlID);
}

TFlexControl* TFlexPanel::ControlWithID(quint32 ControlID) const
{
    // This is a map lookup kept up to date by ControlIdChanged, unlike FindControlByID, which
    // walks the tree.
    const auto it = FControlsByID.find(ControlID);
    return it == FControlsByID.end() ? nullptr : it->second;
}

void TFlexPanel::ControlIdChanged(TFlexControl* Control, quint32 OldID, quint32 NewID)
{
    // The old entry is erased only if it still points to this control, so another control that has
    // since taken OldID keeps its entry; zero is never stored.
    if (OldID != 0) {
        const auto it = FControlsByID.find(OldID);
        if (it != FControlsByID.end() && it->second == Control)
            FControlsByID.erase(it);
    }
    if (NewID != 0)
        FControlsByID[NewID] = Control;
}

void TFlexPanel::DisposeControl(std::unique_ptr<TFlexControl> Control)
{
    // Controls are queued and freed one by one from the back; while the loop runs, FDisposing
    // makes a nested call only queue its control, so disposal never recurses and the loop frees
    // that control too.
    if (Control)
        FDisposal.push_back(std::move(Control));
    if (FDisposing)
        return;
    QScopedValueRollback<bool> disposing(FDisposing, true);
    while (!FDisposal.empty()) {
        std::unique_ptr<TFlexControl> next = std::move(FDisposal.back());
        FDisposal.pop_back();
        next.reset();
    }
}

TFlexControl* TFlexPanel::FindObjectList(const QString& UniqName) const
{
    // The unique name ends with the identifier: try each run of final digits
    // as one instead of searching the whole document.
    for (qsizetype at = UniqName.size() - 1; at >= 0 && UniqName[at].isDigit(); --at) {
        bool ok = false;
        const quint32 id = QStringView(UniqName).sliced(at).toUInt(&ok);
        TFlexControl* c = ok ? FSchemes->FindByID(id) : nullptr;
        if (c && c->IsObjectList() && c->UniqName() == UniqName)
            return c;
    }
    return nullptr;
}

QString TFlexPanel::GetDefaultNewName(TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb) const
{
    const QString base = Control->BaseName();
    // During loading, or when no number is wanted, the bare base name is returned unchanged.
    if (!GenerateNumb || IsLoading())
        return base;
    std::set<quint32> used;
    auto collect = [&](TFlexControl* c) {
        // Only names that are the base name plus a positive number count: "Box0" and "Boxes5" do
        // not.
        if (c == Control || !c->Name().startsWith(base))
            return;
        bool ok = false;
        quint32 n = c->Name().mid(base.size()).toUInt(&ok);
        if (ok && n > 0)
            used.insert(n);
    };
    if (TFlexControl* root = RootControl ? RootControl : FSchemes)
        root->ForEachChild(collect);
    // Layers are searched only when no root was given.
    if (!RootControl && FLayers)
        FLayers->ForEachChild(collect);
    // The result is the smallest free number: with "Box1" and "Box3" taken, the name is "Box2".
    quint32 n = 1;
    while (used.count(n))
        ++n;
    return base + QString::number(n);
}

void TFlexPanel::GenerateID(TFlexControl* Control)
{
    Control->GenerateID();
}

std::vector<TFlexControl*> TFlexPanel::PaintOrder(TFlexControl* Scheme) const
{
    std::vector<TFlexControl*> order;
    // Direct children of the scheme are grouped layer by layer in the order of the layers list,
    // and keep their own order within a layer; a child whose layer is not in that list is left
    // out, and a null scheme gives an empty list.
    for (int l = 0; Scheme && l < FLayers->Count(); ++l)
        for (int i = 0; i < Scheme->Count(); ++i)
            if (Scheme->Control(i)->Layer() == FLayers->Layer(l))
                order.push_back(Scheme->Control(i));
    return order;
}

// ---- undo

void TFlexPanel::RecordControlCreate(TFlexControl* Control)
{
    FPanelHistory->RecordAction(&TControlCreateHistoryGroupClass, Control);
}

void TFlexPanel::RecordControlDestroy(TFlexControl* Control)
{
    FPanelHistory->RecordAction(&TControlDestroyHistoryGroupClass, Control);
}

void TFlexPanel::RecordControlOrder(TFlexControl* Control)
{
    // Order changes are recorded only for controls this panel owns.
    if (Control->Owner() == this)
        FPanelHistory->RecordAction(&TOrderHistoryActionClass, Control);
}

// ---- grouping

TFlexControl* TFlexPanel::GroupFrom(const TGroupRecord& Record)
{
    // This rebuilds a group from a history record; a member is skipped when it no longer exists or
    // now has another parent.
    TFlexControl* parent = FindControlByID(Record.ParentId);
    // Each member with the layer it had when recorded (none recorded: the
    // layer it has now, which joining the group would replace).
    std::vector<std::pair<TFlexControl*, TFlexLayer*>> members;
    for (size_t i = 0; i < Record.Members.size(); ++i) {
        TFlexControl* m = FindControlByID(Record.Members[i]);
        if (!m || m->Parent() != parent)
            continue;
        TFlexLayer* layer = m->Layer();
        // When a recorded layer no longer exists, the lookup gives null and the check at 516
        // leaves that member's layer as it is.
        if (i < Record.MemberLayers.size())
            layer = dynamic_cast<TFlexLayer*>(FindControlByID(Record.MemberLayers[i]));
        members.emplace_back(m, layer);
    }
    TFlexControlFactory factory = FindFlexControlClass(Record.GroupClass);
    // No group is built without the parent, at least one surviving member and a known group class.
    if (!parent || members.empty() || !factory)
        return nullptr;
    // The group is created on the first member's current layer.
    TFlexControl* group = factory(this, parent, members.front().first->Layer());
    LoadHistoryText(Record.GroupProps, [group](TFlexFiler* filer, const QString& first) {
        group->Props()->LoadFromFiler(filer, first, nullptr);
    });
    for (const auto& [m, layer] : members) {
        // Each member's document rectangle is read before Add and restored afterwards, so joining
        // the group does not move it on the page.
        const QRect r = m->DocRect();
        group->Add(m);
        m->SetDocRect(r);
        if (layer && m->Layer() != layer)
            m->setLayer(layer);
    }
    // The group goes to its recorded index, clamped to the parent's range: index 7 in a parent of
    // 5 controls becomes 4.
    parent->ChangeOrder(parent->IndexOf(group), qBound(0, Record.GroupIndex, parent->Count() - 1));
    return group;
}

void TFlexPanel::UngroupTo(const TGroupRecord& Record)
{
    TFlexControl* group = FindControlByID(Record.GroupId);
    TFlexControl* parent = group ? group->Parent() : nullptr;
    if (!parent)
        return;
    const int place = parent->IndexOf(group);
    std::vector<std::pair<int, TFlexControl*>> moved;
    TFlexLayer* layer = group->Layer();
    // Members always leave from the front, so they reach the parent in group order; each one keeps
    // its document rectangle and takes the group's layer.
    while (group->Count() > 0) {
        TFlexControl* m = group->Control(0);
        const QRect r = m->DocRect();
        parent->Add(m);
        m->SetDocRect(r);
        if (layer && m->Layer() != layer)
            m->setLayer(layer);
        const size_t k = moved.size();
        // Each member goes back to its recorded index; members beyond the recorded ones go after
        // the group's old place, so the third member when two indexes were recorded targets
        // place+2.
        moved.emplace_back(k < Record.MemberIndexes.size() ? Record.MemberIndexes[k] : place + int(k), m);
    }
    group->Free();
    // Targets are applied in rising order, so a later move does not shift a member that was placed
    // earlier.
    std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, m] : moved)
        parent->ChangeOrder(parent->IndexOf(m), qBound(0, index, parent->Count() - 1));
}

// ---- selection

bool TFlexPanel::IsSelected(const TFlexControl* Control) const
{
    // FSelected gives fast lookup and FSelList keeps the selection order; Select and DropSelected
    // always change both together.
    return FSelected.count(Control) > 0;
}

bool TFlexPanel::Select(TFlexControl* Control)
{
    // Select returns false for a null, already selected or unselectable control; followers see the
    // control before it joins the selection.
    if (!Control || IsSelected(Control) || !Control->IsSelectable())
        return false;
    for (IFlexSelectionFollower* follower : FSelectionFollowers)
        follower->BeforeSelect(Control);
    FSelList.push_back(Control);
    FSelected.insert(Control);
    ControlNotify(Control, fnSelect);
    return true;
}

void TFlexPanel::Unselect(TFlexControl* Control)
{
    // Followers are told even when the control was not selected; the notification is sent only
    // when it was.
    for (IFlexSelectionFollower* follower : FSelectionFollowers)
        follower->BeforeUnselect(Control);
    if (!DropSelected(Control))
        return;
    ControlNotify(Control, fnSelect);
}

// Searched from the end: unselecting all, or deleting the selection, goes from the last one.
bool TFlexPanel::DropSelected(const TFlexControl* Control)
{
    if (FSelected.erase(Control) == 0)
        return false;
    // The entry is removed from the back of the list; the set has just confirmed that it is there,
    // so find never returns rend.
    FSelList.erase(std::prev(std::find(FSelList.rbegin(), FSelList.rend(), Control).base()));
    return true;
}

void TFlexPanel::UnselectAll()
{
    // Controls are unselected from last to first inside one selection update, so the begin and end
    // handlers fire only once around the whole loop.
    BeginSelectionUpdate();
    while (!FSelList.empty())
        Unselect(FSelList.back());
    EndSelectionUpdate();
}

void TFlexPanel::BeginSelectionUpdate()
{
    // Updates nest: only the outermost begin and end call the handlers, and an end without a
    // matching begin is ignored.
    if (FSelectionUpdate++ == 0 && OnBeginSelectionUpdate)
        OnBeginSelectionUpdate();
}

void TFlexPanel::EndSelectionUpdate()
{
    if (FSelectionUpdate > 0 && --FSelectionUpdate == 0 && OnEndSelectionUpdate)
        OnEndSelectionUpdate();
}

void TFlexPanel::AddSelectionFollower(IFlexSelectionFollower* Follower)
{
    FSelectionFollowers.push_back(Follower);
}

void TFlexPanel::RemoveSelectionFollower(IFlexSelectionFollower* Follower)
{
    std::erase(FSelectionFollowers, Follower);
}

// ---- loading

void TFlexPanel::BeginLoading()
{
    ++FIsLoading;
}

void TFlexPanel::EndLoading()
{
    if (FIsLoading == 0)
        return;
    // Only closing the outermost level gives identifiers to unnumbered controls and resolves
    // references, after every control of the outermost load is in place.
    if (FIsLoading == 1) {
        try {
            IdentifyUnnumbered();
            FRefPropsList.ResolveAllRefs();
        } catch (...) {
            // A failure resets the whole nesting to zero, not just one level, so the panel stops
            // loading before the exception moves on.
            FIsLoading = 0;
            throw;
        }
    }
    --FIsLoading;
}

// Controls loaded without an identifier (older or hand-written files) take
// one from the pool once every stored identifier is taken, so that what
// refers to them by identifier survives the next save.
void TFlexPanel::IdentifyUnnumbered()
{
    std::vector<TFlexControl*> loaded;
    // The list is swapped out, so it is empty afterwards even if GenerateID throws partway
    // through.
    loaded.swap(FLoadedControls);
    for (TFlexControl* control : loaded)
        if (control->ID() == 0)
            control->GenerateID();
}

void TFlexPanel::AbortLoading()
{
    // Only the outermost abort discards the pending references and the loaded controls.
    if (FIsLoading > 0 && --FIsLoading == 0) {
        FRefPropsList.Clear();
        FLoadedControls.clear();
    }
}

// ---- called by controls

void TFlexPanel::ControlNotify(TFlexControl* Control, TFlexNotify Notify)
{
    // A destroyed control is removed from the selection, the followers and the active pointers
    // before OnNotify sees it.
    if (Notify == fnDestroyed)
        ForgetControl(Control);
    if (Notify == fnRect && !IsLoading() && !FDestroying)
        for (TFlexClone* clone : std::vector<TFlexClone*>(FClones))
            clone->SourceRectChanged(Control);
    if (OnNotify && !FDestroying)
        OnNotify(Control, Notify);
}

void TFlexPanel::RegisterClone(TFlexClone* Clone)
{
    if (std::find(FClones.begin(), FClones.end(), Clone) == FClones.end())
        FClones.push_back(Clone);
}

void TFlexPanel::UnregisterClone(TFlexClone* Clone) { std::erase(FClones, Clone); }

void TFlexPanel::ForgetControl(TFlexControl* Control)
{
    if (!FLoadedControls.empty())
        std::erase(FLoadedControls, Control);
    DropSelected(Control);
    for (IFlexSelectionFollower* follower : FSelectionFollowers)
        follower->ControlGone(Control);
    if (FActiveScheme == Control)
        FActiveScheme = nullptr;
    if (FActiveLayer == Control)
        FActiveLayer = nullptr;
}

void TFlexPanel::ForgetLayer(TFlexLayer* Layer)
{
    // Controls on a removed layer are left with no layer; nothing is done while the panel is being
    // destroyed.
    if (FDestroying || !FSchemes)
        return;
    FSchemes->ForEachChild([Layer](TFlexControl* c) {
        if (c->Layer() == Layer)
            c->setLayer(nullptr);
    });
}

void TFlexPanel::ControlPropChanged(TFlexControl* Control, TCustomProp* Prop)
{
    // Property changes made while loading do not mark the document as modified.
    if (!IsLoading())
        FModified = true;
    if (OnPropChanged)
        OnPropChanged(Control, Prop);
}

void TFlexPanel::HoldOrphan(std::unique_ptr<TFlexControl> Control)
{
    FOrphans.push_back(std::move(Control));
}

std::unique_ptr<TFlexControl> TFlexPanel::TakeOrphan(TFlexControl* Control)
{
    // This hands back ownership of a control held by HoldOrphan, and returns null when the control
    // is not held.
    auto it = std::find_if(FOrphans.begin(), FOrphans.end(), [Control](const auto& c) { return c.get() == Control; });
    if (it == FOrphans.end())
        return nullptr;
    std::unique_ptr<TFlexControl> own = std::move(*it);
    FOrphans.erase(it);
    return own;
}

// ---- files

void TFlexPanel::SaveToFile(const QString& FileName)
{
    // The document is first written to memory, so the file is written only after serialising
    // succeeds, and the modified flag is cleared only after the file is written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(&buffer);
    Platform::WriteFileAtomic(FileName, buffer.data());
    FModified = false;
}

void TFlexPanel::SaveToStream(QIODevice* Stream)
{
    TFlexWriter filer(Stream);
    SaveToFiler(&filer);
    filer.Flush();
}

void TFlexPanel::SaveToFiler(TFlexFiler* Filer, bool SelectedOnly)
{
    // The clipboard form holds the selected controls of the first selected control's scheme in
    // paint order, between "clipboard" and "end"; selected controls of other schemes are not
    // written, and an empty selection writes nothing.
    if (SelectedOnly) {
        if (FSelList.empty())
            return;
        Filer->SaveStr(QStringLiteral("clipboard"));
        for (TFlexControl* c : PaintOrder(FSelList.front()->ParentScheme()))
            if (IsSelected(c))
                c->SaveToFiler(Filer, QStringLiteral("  "));
        Filer->SaveStr(QStringLiteral("end"));
        return;
    }
    // The binary setting applies only to whole documents; clipboard text is never switched to
    // binary here.
    if (SaveAsBinary)
        Filer->setBinary(true);
    Filer->SaveStr("document " + FlexEncodedText(FSchemes->Name()));
    FSchemes->Props()->SaveToFiler(Filer, QStringLiteral("  "));
    // Layers are written before schemes, and each control writes its own subtree.
    for (TFlexControl* list : {static_cast<TFlexControl*>(FLayers), static_cast<TFlexControl*>(FSchemes)})
        for (int i = 0; i < list->Count(); ++i)
            list->Control(i)->SaveToFiler(Filer, QStringLiteral("  "));
    Filer->SaveStr(QStringLiteral("end"));
}

void TFlexPanel::LoadFromFile(const QString& FileName)
{
    QByteArray bytes = Platform::ReadFileBytes(FileName);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    TFlexReader filer(&file);
    filer.setFileName(FileName);
    LoadFromFiler(&filer, lfNew);
}

void TFlexPanel::LoadFromStream(QIODevice* Stream)
{
    TFlexReader filer(Stream);
    LoadFromFiler(&filer, lfNew);
}

void TFlexPanel::LoadFromFiler(TFlexFiler* Filer, TFlexLoadFunc LoadFunc)
{
    // A new document loads without recording; an addition records each control it creates, so a
    // paste can be undone.
    TNoRecording off(LoadFunc == lfNew ? FHistory : nullptr);
    const TFlexLoadFunc savedFunc = FLoadFunc;
    FLoadFunc = LoadFunc;
    // A failed new load leaves an empty new document behind before the exception moves on; a
    // failed addition keeps the controls that were read before the error.
    try {
        TLoadingScope loading(this);
        LoadDocument(Filer, LoadFunc);
        loading.finish();
    } catch (...) {
        FLoadFunc = savedFunc;
        if (LoadFunc == lfNew)
            NewDocument();
        throw;
    }
    FLoadFunc = savedFunc;
    // A completed addition marks the document modified, and a new load leaves it unmodified; only
    // a new load keeps the reader's notes on dropped content.
    FModified = LoadFunc == lfAdd;
    if (LoadFunc == lfNew)
        FDroppedContent = Filer->Dropped();
}

void TFlexPanel::LoadDocument(TFlexFiler* Filer, TFlexLoadFunc LoadFunc)
{
    TFlexControl* parent = nullptr;
    if (LoadFunc == lfNew) {
        // A new load empties the panel; an addition unselects everything and loads into the active
        // scheme, where AdoptPasted selects what arrives.
        EmptyDocument();
    } else {
        UnselectAll();
        parent = FActiveScheme;
    }
    QString line = Filer->LoadStr();
    // A binary marker line switches the reader to binary, and the real header follows it.
    if (!line.isEmpty() && StrBeginsWith(line, fkBinary)) {
        Filer->setBinary(true);
        line = Filer->LoadStr();
    }
    // Damage found while reading the header refuses the file.
    if (Filer->Damaged())
        Filer->FailAtEnd(QStringLiteral("the document"), Filer->DamagePosition());
    // The format that was read decides how the next save writes the document.
    if (LoadFunc == lfNew)
        SaveAsBinary = Filer->Binary();
    // An empty line would count as every keyword: it is no header.
    const bool header = !line.isEmpty()
                        && (StrBeginsWith(line, fkDocument) || (LoadFunc == lfAdd && StrBeginsWith(line, fkClipboard)));
    if (!header)
        throw Exception(QStringLiteral("Data format error"));
    // The text after the first space is decoded into the document name: "document Plant A" gives
    // "Plant A"; only a new load with a "document" header and a non-empty name renames the root.
    QString name = line.section(' ', 1).trimmed();
    FlexDecodeText(name, name);
    if (LoadFunc == lfNew && StrBeginsWith(line, fkDocument) && !name.isEmpty())
        FSchemes->setName(name);
    ReadDocumentLines(Filer, parent);
    CheckAfterDocument(Filer);
    if (LoadFunc == lfNew) {
        // The active scheme becomes the default one, else the first, else none; the active layer
        // becomes the first layer.
        setActiveScheme(DefaultScheme() ? DefaultScheme() : (FSchemes->Count() ? FSchemes->Scheme(0) : nullptr));
        setActiveLayer(FLayers->Count() ? FLayers->Layer(0) : nullptr);
    }
}

void TFlexPanel::ReadDocumentLines(TFlexFiler* Filer, TFlexControl* Parent)
{
    TPropList ignored;
    const TFlexFilePos start = Filer->Position();
    const QString block = QStringLiteral("the document");
    QString line;
    // Object lines create controls under Parent; other lines are document properties on a new
    // load, and on an addition they are read into a throwaway list so they are used up without
    // changing this document.
    while (Filer->LoadBlockLine(line, block, start)) {
        if (StrBeginsWith(line, fkObject))
            LoadFlexControl(Filer, Parent, line);
        else if (FLoadFunc == lfNew)
            FSchemes->LoadPropertyItem(Filer, line, FSchemes->Name());
        else
            ignored.LoadProperty(Filer, line);
    }
}

// Lines after the document's end are not read: the first one that is not
// blank is noted; damage anywhere still refuses the file.
void TFlexPanel::CheckAfterDocument(TFlexFiler* Filer)
{
    QString line;
    while (Filer->LoadStrCheck(line)) {
        if (!line.isEmpty()) {
            Filer->NoteDropped(QStringLiteral("the lines from here on follow the end of the document and are ignored"));
            return;
        }
    }
    if (Filer->Damaged())
        Filer->FailAtEnd(QStringLiteral("the document"), Filer->DamagePosition());
}

void TFlexPanel::NoteMisplaced(TFlexFiler* Filer, TFlexControl* Control, const TFlexFilePos& At)
{
    // The message names the kind of control that was refused: a layer or frame nested in an
    // object, or an ordinary object outside any frame.
    const char* what = dynamic_cast<TFlexLayer*>(Control)           ? "layer \"%1\" inside another object"
                       : dynamic_cast<TFlexCustomScheme*>(Control) ? "frame \"%1\" inside another object"
                                                                   : "object \"%1\" outside a frame";
    Filer->NoteDropped(QString::fromLatin1(what).arg(Control->Name()) + QStringLiteral(" is skipped"), At);
}

TFlexControl* TFlexPanel::LoadFlexControl(TFlexFiler* Filer, TFlexControl* AParent, const QString& First,
                                          bool WithoutParent)
{
    const TFlexFilePos at = Filer->Position();
    TFlexObjectLevel level(Filer);
    // The last colon splits the header, and a colon at position 0 counts as none: "object Pump1:
    // THMIBox" gives the stored class "THMIBox", which becomes TFlexBox.
    const int colon = int(First.lastIndexOf(':'));
    const QString storedClass = colon >= 1 ? First.mid(colon + 1).trimmed() : QString();
    TFlexControlFactory factory = colon >= 1 ? FindFlexControlClass(ClassNameOfStored(storedClass))
                                             : TFlexControlFactory();
    // The name is the text from index 6 up to the colon, trimmed and decoded, which gives "Pump1"
    // in that example.
    QString name = First.mid(6, colon >= 1 ? colon - 6 : -1).trimmed();
    FlexDecodeText(name, name);
    // An unknown or missing class is noted, its block is skipped to its end, and loading goes on
    // with null as the result.
    if (!factory) {
        Filer->NoteDropped(colon >= 1 ? QStringLiteral("object \"%1\" of unknown class \"%2\" is skipped").arg(name, storedClass)
                                      : QStringLiteral("object \"%1\" without a class is skipped").arg(name),
                           at);
        Filer->LoadSkipToEnd();
        return nullptr;
    }
    // Each control holds its own loading level, so references resolve only when the outermost
    // level closes.
    TLoadingScope loading(this);
    TFlexControl* control = factory(this, AParent, nullptr);
    try {
        control->setName(name);
        if (!PlaceLoaded(control, AParent, WithoutParent)) {
            NoteMisplaced(Filer, control, at);
            Filer->LoadSkipToEnd();  // may throw: the control is freed below then
            control->Free();
            loading.finish();
            return nullptr;
        }
        {
            TNoRecording off(FHistory);
            // Properties load with recording off, and only the creation is recorded, so undo
            // removes the control as a whole.
            control->LoadFromFiler(Filer, name);
        }
        if (FLoadFunc == lfAdd)
            AdoptPasted(control);
        RecordControlCreate(control);
    } catch (...) {
        // Any failure after creation frees the control and lets the scope abort its level before
        // the exception moves on.
        control->Free();
        throw;
    }
    loading.finish();
    return control;
}

bool TFlexPanel::PlaceLoaded(TFlexControl* Control, TFlexControl* AParent, bool WithoutParent)
{
    (void)AParent;
    TFlexControl* list = nullptr;
    // Layers go into the layers list and schemes into the schemes list, and are refused if created
    // under another parent; any other control is accepted only if the factory gave it a parent or
    // WithoutParent is set.
    if (dynamic_cast<TFlexLayer*>(Control))
        list = FLayers;
    else if (dynamic_cast<TFlexCustomScheme*>(Control))
        list = FSchemes;
    if (!list)
        return Control->Parent() || WithoutParent;
    if (Control->Parent() && Control->Parent() != list)
        return false;
    list->Add(Control);
    return true;
}

void TFlexPanel::AdoptPasted(TFlexControl* Control)
{
    TCustomProp* layerProp = Control->Props()->ByName(QStringLiteral("Layer"));
    // A pasted control without a layer takes the active layer, unless its Layer property is not
    // stored; only direct children of a scheme are selected.
    if (!Control->Layer() && layerProp && !layerProp->Style().contains(psDontStore))
        Control->setLayer(FActiveLayer);
    if (dynamic_cast<TFlexCustomScheme*>(Control->Parent()))
        Select(Control);
}

QByteArray TFlexPanel::CopyToText()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The selection is written with a copy-mode writer in the clipboard form, never in binary.
    TFlexWriter filer(&buffer, ppCopy);
    SaveToFiler(&filer, true);
    filer.Flush();
    return buffer.data();
}

void TFlexPanel::PasteFromText(const QByteArray& Text)
{
    QByteArray bytes = Text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFlexReader filer(&buffer);
    // Pasted text is loaded as an addition to the current document, so the pasted controls join
    // the active scheme and become the selection.
    LoadFromFiler(&filer, lfAdd);
}
