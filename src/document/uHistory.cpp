/*
 * Implements the undo engine: THistory keeps a list of top-level steps, FActionIndex marks the
 * last done one, and the steps after it form the redo tail. BeginAction creates an action from its
 * registered class, adds it to the open group or to the top-level list, and opens it for
 * recording. EndAction or CancelAction then closes or discards the current action, and closing
 * removes an action that asks to be destroyed. Undo and Redo run one top-level step through
 * Process; groups pass the step to their members in reverse or forward order, and each action
 * locates its source through the history's hooks. FState says whether the history is idle,
 * recording or running a step, and scope guards return it to idle when a step throws.
 */
#include "document/uHistory.h"

#include <algorithm>

namespace {

// A function-local static, built on first use and shared by every THistory in the process.
std::vector<const THistoryActionClass*>& registeredClasses()
{
    static std::vector<const THistoryActionClass*> classes;
    return classes;
}

// Searches by pointer identity; -1 when the action is not in the list.
int indexIn(const THistoryActionList& list, const THistoryAction* a)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == a)
            return int(i);
    return -1;
}

// Clears the in-process marks of a running step, also when it throws.
template <typename F>
struct TScopeExit {
    F f;
    // The destructor runs f both on normal exit and during stack unwinding.
    ~TScopeExit() { f(); }
};
template <typename F>
TScopeExit(F) -> TScopeExit<F>;

} // namespace

bool THistoryActionClass::inheritsFrom(const THistoryActionClass* other) const
{
    // Walks the base chain starting with this class itself, so a class counts as inheriting from
    // itself; the walk stops at the root's null base.
    for (const THistoryActionClass* c = this; c; c = c->base)
        if (c == other)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// THistoryAction

THistoryAction::THistoryAction(THistory* AOwner, THistoryGroup* AParent)
    : FOwner(AOwner), FParent(AParent)
{
}

THistoryAction::~THistoryAction() = default;

void THistoryAction::Undo()
{
    // Without an owner or a located source, DoUndo is not called and the action does nothing.
    if (THistorySource* source = FOwner ? FOwner->GetActionSource(this) : nullptr)
        DoUndo(source);
}

void THistoryAction::Redo()
{
    if (THistorySource* source = FOwner ? FOwner->GetActionSource(this) : nullptr)
        DoRedo(source);
}

bool THistoryAction::EndRecording()
{
    // The guard resets the state to idle even when EndState or ShouldDestroyAfterEnd throws.
    TScopeExit idle{[this] { SetState(hsIdle); }};
    EndState();
    return ShouldDestroyAfterEnd();
}

void THistoryAction::Process(THistoryState Step)
{
    // The state is set before the guard exists, so Undo and Redo run with hsUndo or hsRedo set.
    SetState(Step);
    TScopeExit idle{[this] { SetState(hsIdle); }};
    if (Step == hsUndo)
        Undo();
    else
        Redo();
}

// ---------------------------------------------------------------------------
// THistoryStreamAction

void THistoryStreamAction::RecordUndoState(THistorySource* Source)
{
    QByteArray state;
    // Writes the source's current state; the buffer and the flag are only updated when writing
    // returns normally.
    ProcessSource(state, Source, false);
    FUndoStream = state;
    FUndoRecorded = true;
}

bool THistoryStreamAction::BeginState(THistorySource* Source, bool DoRecord)
{
    if (DoRecord)
        RecordUndoState(Source);
    return true;
}

void THistoryStreamAction::DoUndo(THistorySource* Source)
{
    // An action begun without DoRecord and never given RecordUndoState has nothing to restore, so
    // undo leaves the source and the redo buffer untouched.
    if (!FUndoRecorded)
        return;
    QByteArray current;
    // The state before undo is captured first, because reading the undo buffer overwrites it; that
    // capture is what redo restores.
    ProcessSource(current, Source, false);
    FRedoStream = current;
    FRedoRecorded = true;
    ProcessSource(FUndoStream, Source, true);
}

void THistoryStreamAction::DoRedo(THistorySource* Source)
{
    // A step whose undo was skipped has no redo state to read.
    if (FRedoRecorded)
        ProcessSource(FRedoStream, Source, true);
}

// ---------------------------------------------------------------------------
// THistoryGroup

THistoryGroup::~THistoryGroup() = default;

int THistoryGroup::IndexOf(const THistoryAction* a) const
{
    return indexIn(FActions, a);
}

THistoryAction* THistoryGroup::Add(std::unique_ptr<THistoryAction> a)
{
    EndOpenMember();
    // Members are kept in recording order, which processMembers relies on.
    FActions.push_back(std::move(a));
    return FActions.back().get();
}

void THistoryGroup::Remove(THistoryAction* a)
{
    const int i = IndexOf(a);
    if (i < 0)
        return;
    // Erasing the unique_ptr destroys the member.
    FActions.erase(FActions.begin() + i);
    // The key cache covers the first FSameKnown members by position, so any removal invalidates it
    // and the next query rebuilds it from the start.
    FSameKeys.clear();
    FSameKnown = 0;
}

bool THistoryGroup::HoldsSameKey(const QString& Key, const std::function<QString(THistoryAction*)>& KeyOf)
{
    // Only members added since the last call are asked for their keys: with 1000 members cached
    // and 3 added, KeyOf runs 3 times.
    for (; FSameKnown < ActionCount(); ++FSameKnown) {
        const QString known = KeyOf(Action(FSameKnown));
        if (!known.isEmpty())
            FSameKeys.insert(known);
    }
    // An empty Key never matches, and members with empty keys are never cached.
    return !Key.isEmpty() && FSameKeys.count(Key) > 0;
}

void THistoryGroup::EndOpenMember()
{
    if (FActions.empty())
        return;
    THistoryAction* last = FActions.back().get();
    // Only a member still in hsRecord is ended; a member already ended is left as it is.
    if (last->State() == hsRecord && last->EndRecording())
        Remove(last);
}

void THistoryGroup::EndState()
{
    EndOpenMember();
}

bool THistoryGroup::ShouldDestroyAfterEnd() const
{
    // A group marked DestroyIfEmpty is dropped when all its members were removed or none was
    // added.
    return FDestroyAfterEnd || (FDestroyIfEmpty && FActions.empty());
}

void THistoryGroup::Undo()
{
    processMembers(hsUndo);
}

void THistoryGroup::Redo()
{
    processMembers(hsRedo);
}

void THistoryGroup::processMembers(THistoryState Step)
{
    TScopeExit reset{[this] {
        FInProcessIndex = -1;
        FInProcessSource = nullptr;
    }};
    // The group's source is located once; each member locates its own source in its Undo or Redo.
    FInProcessSource = FOwner ? FOwner->GetActionSource(this) : nullptr;
    const int n = ActionCount();
    for (int k = 0; k < n; ++k) {
        // With n = 3, undo visits indices 2, 1, 0 and redo visits 0, 1, 2.
        FInProcessIndex = Step == hsUndo ? n - 1 - k : k;
        FActions[size_t(FInProcessIndex)]->Process(Step);
    }
}

// ---------------------------------------------------------------------------
// THistory

THistory::THistory(THistorySource* AOwner) : FOwner(AOwner) {}

THistory::~THistory()
{
    // FGroup does not own anything; the actions are freed by FActions' destructor.
    FGroup = nullptr;
}

void THistory::RegisterAction(const THistoryActionClass* cls)
{
    // Null and repeated registrations are ignored, so each class appears in the list once.
    if (cls && !IsRegistered(cls))
        registeredClasses().push_back(cls);
}

bool THistory::IsRegistered(const THistoryActionClass* cls) const
{
    const auto& classes = registeredClasses();
    return std::find(classes.begin(), classes.end(), cls) != classes.end();
}

void THistory::setActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    // Turning the history off discards every step.
    if (!FActive)
        Clear();
}

void THistory::setDepth(int Value)
{
    // Values below 1 become 1; while recording or running a step, trimming waits until the next
    // top-level action is kept.
    FDepth = std::max(1, Value);
    if (FState == hsIdle)
        trimToDepth();
}

int THistory::IndexOf(const THistoryAction* a) const
{
    return indexIn(FActions, a);
}

THistoryAction* THistory::BeginAction(const THistoryActionClass* cls, THistorySource* Source, int ATag, bool DoRecord)
{
    // Each failed check returns null before any action is created.
    if (!cls || !cls->create || !IsRecordable() || !IsRegistered(cls))
        return nullptr;
    if (!DoIsRecordable(cls, Source, FGroup))
        return nullptr;
    // The duplicate check applies only inside an open group; top-level actions are never merged.
    if (FGroup && groupHoldsSame(cls, Source))
        return nullptr;
    std::unique_ptr<THistoryAction> made = cls->create(this, FGroup);
    if (!made)
        return nullptr;
    // Inside a group the new action joins the group, which ends its previous open member first;
    // otherwise it becomes a new top-level step.
    THistoryAction* a = FGroup ? openAction(FGroup->Add(std::move(made)), Source, ATag, DoRecord)
                               : beginTopLevel(std::move(made), Source, ATag, DoRecord);
    // OnChange fires only when an action was actually opened.
    if (a)
        DoChange();
    return a;
}

bool THistory::groupHoldsSame(const THistoryActionClass* cls, THistorySource* Source)
{
    QString key;
    // The key lookup is used only while no OnIsSame event is set, because that event could
    // overrule a key comparison; otherwise, or when the history has no keys, every member is asked
    // through DoIsSame.
    if (!OnIsSame && DoSameKey(cls, Source, key))
        return FGroup->HoldsSameKey(key, [this](THistoryAction* a) { return DoActionSameKey(a); });
    for (int i = 0; i < FGroup->ActionCount(); ++i)
        if (DoIsSame(FGroup->Action(i), cls, Source))
            return true;
    return false;
}

THistoryAction* THistory::beginTopLevel(std::unique_ptr<THistoryAction> made, THistorySource* Source, int ATag, bool DoRecord)
{
    // A top-level action still recording is ended before the new one starts, so at most one
    // top-level action is open.
    if (THistoryAction* open = lastOpenTopLevel())
        closeAction(open);
    // The redo tail is set aside until the new step is sure to be recorded.
    const auto tailBegin = FActions.begin() + (FActionIndex + 1);
    // With 5 steps and FActionIndex 2, steps 3 and 4 move into tail.
    THistoryActionList tail(std::make_move_iterator(tailBegin), std::make_move_iterator(FActions.end()));
    FActions.erase(tailBegin, FActions.end());
    const auto restoreTail = [&] {
        for (auto& t : tail)
            FActions.push_back(std::move(t));
    };
    FActions.push_back(std::move(made));
    FActionIndex = ActionCount() - 1;
    THistoryAction* a = nullptr;
    try {
        a = openAction(FActions.back().get(), Source, ATag, DoRecord);
    } catch (...) {
        // discardAction inside openAction has already removed the new step and moved FActionIndex
        // back, so putting back the tail restores the earlier list.
        restoreTail();
        throw;
    }
    if (a)
        trimToDepth();
    else
        restoreTail();
    return a;
}

THistoryAction* THistory::openAction(THistoryAction* a, THistorySource* Source, int ATag, bool DoRecord)
{
    // A group becomes the current group before BeginState runs, so actions begun while it is open
    // are added to it.
    if (auto* g = dynamic_cast<THistoryGroup*>(a)) {
        FGroup = g;
        ++FGroupLevel;
    }
    FState = hsRecord;
    bool recording = false;
    try {
        a->setTag(ATag);
        DoSetActionSource(a, Source);
        a->setCaption(DoGetActionCaption(a, Source));
        a->SetState(hsRecord);
        recording = a->BeginState(Source, DoRecord);
    } catch (...) {
        discardAction(a);
        throw;
    }
    // discardAction removes the declining action and recomputes the history's state.
    if (!recording) {
        discardAction(a);
        return nullptr;
    }
    return a;
}

THistoryAction* THistory::lastOpenTopLevel() const
{
    // Only the last top-level action can be open, because beginTopLevel ends it before adding
    // another.
    if (FActions.empty() || FActions.back()->State() != hsRecord)
        return nullptr;
    return FActions.back().get();
}

THistoryAction* THistory::currentAction() const
{
    // An open group comes before an open top-level action.
    if (FGroup)
        return FGroup;
    return lastOpenTopLevel();
}

void THistory::removeAction(THistoryAction* a)
{
    // A member is removed through its group; the history's FActionIndex is not affected.
    if (a->Parent()) {
        a->Parent()->Remove(a);
        return;
    }
    const int i = IndexOf(a);
    if (i < 0)
        return;
    FActions.erase(FActions.begin() + i);
    // Keeps FActionIndex on the same done step: removing index 1 with FActionIndex 3 moves it to
    // 2, and removing the last done step moves it back by one.
    if (FActionIndex >= i)
        --FActionIndex;
}

void THistory::discardAction(THistoryAction* a)
{
    // Discarding the current group makes its parent the current group, which is null at top level.
    if (a == FGroup) {
        FGroup = FGroup->Parent();
        --FGroupLevel;
    }
    removeAction(a);
    // The state becomes recording while a group or top-level action is still open, and idle
    // otherwise.
    updateState();
}

bool THistory::closeAction(THistoryAction* a)
{
    if (a == FGroup) {
        FGroup = FGroup->Parent();
        --FGroupLevel;
    }
    bool kept = true;
    try {
        // An action that asks to be destroyed after its end is removed here, and closeAction then
        // answers false.
        if (a->EndRecording()) {
            removeAction(a);
            kept = false;
        }
    } catch (...) {
        // The state is recomputed on a failing end too, so FState matches what is still open.
        updateState();
        throw;
    }
    updateState();
    DoChange();
    return kept;
}

bool THistory::EndAction()
{
    // Only while recording; when idle or during undo or redo there is nothing to end.
    THistoryAction* a = FState == hsRecord ? currentAction() : nullptr;
    if (!a)
        return false;
    closeAction(a);
    return true;
}

bool THistory::CancelAction()
{
    THistoryAction* a = FState == hsRecord ? currentAction() : nullptr;
    if (!a)
        return false;
    discardAction(a);
    DoChange();
    return true;
}

THistoryAction* THistory::RecordAction(const THistoryActionClass* cls, THistorySource* Source, int ATag)
{
    THistoryAction* a = BeginAction(cls, Source, ATag, true);
    if (!a)
        return nullptr;
    // Also null when the action removed itself at its end.
    return closeAction(a) ? a : nullptr;
}

void THistory::EraseAction()
{
    // The last entry may be a done step or the far end of the redo tail; removeAction keeps
    // FActionIndex in range either way.
    if (FState != hsIdle || FActions.empty())
        return;
    removeAction(FActions.back().get());
    DoChange();
}

bool THistory::OpenLastGroup()
{
    // The last step must also be the last done one, so there is no redo tail.
    if (FState != hsIdle || !IsRecordable() || FActionIndex < 0 || FActionIndex != ActionCount() - 1)
        return false;
    auto* g = dynamic_cast<THistoryGroup*>(FActions.back().get());
    if (!g)
        return false;
    FGroup = g;
    // The reopened group is a top-level step, so the level is 1.
    FGroupLevel = 1;
    g->SetState(hsRecord);
    FState = hsRecord;
    DoChange();
    return true;
}

bool THistory::Undo()
{
    // Undo runs the last done step.
    return FActionIndex >= 0 && runStep(hsUndo, FActionIndex);
}

bool THistory::Redo()
{
    // Redo runs the first step of the redo tail.
    return FActionIndex + 1 < ActionCount() && runStep(hsRedo, FActionIndex + 1);
}

bool THistory::runStep(THistoryState Step, int index)
{
    if (FState != hsIdle)
        return false;
    // While it runs, and when it fails, the step counts as undone: redo only
    // reads what the step recorded, so Redo puts a partly undone or partly
    // redone step back whole, and can be repeated.
    FActionIndex = index - 1;
    {
        TScopeExit idle{[this] {
            FState = hsIdle;
            FInProcessAction = nullptr;
            FInProcessSource = nullptr;
        }};
        FState = Step;
        FInProcessAction = FActions[size_t(index)].get();
        FInProcessAction->Process(Step);
    }
    if (Step == hsRedo)
        FActionIndex = index;
    DoChange();
    return true;
}

void THistory::Clear()
{
    // The step that is running still needs its actions.
    if (InProcess())
        return;
    // Open groups and top-level actions go with the rest; afterwards the history is idle with no
    // done step.
    FGroup = nullptr;
    FGroupLevel = 0;
    FActions.clear();
    FActionIndex = -1;
    FState = hsIdle;
    DoChange();
}

void THistory::trimToDepth()
{
    // With depth 3, five steps and FActionIndex 1, steps 0 and 1 are dropped from the front,
    // leaving three steps and FActionIndex -1.
    while (ActionCount() > FDepth) {
        // Drop the oldest done step; once none is left, the far end of the redo tail.
        if (FActionIndex >= 0) {
            FActions.erase(FActions.begin());
            --FActionIndex;
        } else {
            FActions.pop_back();
        }
    }
}

void THistory::updateState()
{
    FState = currentAction() ? hsRecord : hsIdle;
}

THistorySource* THistory::GetActionSource(THistoryAction* Action)
{
    THistorySource* source = nullptr;
    DoGetActionSource(Action, source);
    // The located source is stored only during undo or redo, so as each group member runs it
    // updates InProcessSource.
    if (InProcess())
        FInProcessSource = source;
    return source;
}

void THistory::DoGetActionSource(THistoryAction* Action, THistorySource*& Source)
{
    if (OnGetActionSource)
        OnGetActionSource(Action, Source);
}

void THistory::DoSetActionSource(THistoryAction* Action, THistorySource* Source)
{
    if (OnSetActionSource)
        OnSetActionSource(Action, Source);
}

QString THistory::DoGetActionCaption(THistoryAction* Action, THistorySource* Source)
{
    QString caption = Action->Caption();
    if (OnGetActionCaption)
        OnGetActionCaption(Action, Source, caption);
    return caption;
}

bool THistory::DoIsSame(THistoryAction* Existing, const THistoryActionClass* cls, THistorySource* Source)
{
    // The class must match exactly, so a subclass does not count; the event may overrule the
    // result either way.
    bool same = Existing->ActionClass() == cls && Existing->IsSame(cls, Source);
    if (OnIsSame)
        OnIsSame(Existing, cls, Source, same);
    return same;
}

// Without keys, groupHoldsSame asks DoIsSame of every member.
bool THistory::DoSameKey(const THistoryActionClass*, THistorySource*, QString&) { return false; }

QString THistory::DoActionSameKey(THistoryAction*) { return QString(); }

bool THistory::DoIsRecordable(const THistoryActionClass* cls, THistorySource* Source, THistoryGroup* Parent)
{
    bool recordable = true;
    // The event may change the answer in either direction.
    if (OnIsRecordable)
        OnIsRecordable(cls, Source, Parent, recordable);
    return recordable;
}

void THistory::DoChange()
{
    if (OnChange)
        OnChange();
}
