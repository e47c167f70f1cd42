#pragma once
// The undo engine: actions record the state of a source before and after a
// change; groups bundle actions into one step; the history keeps the steps
// with a redo tail and a depth. Sources are identified through the history's
// events, so an action finds its source again after it was recreated.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

enum THistoryState { hsIdle, hsRecord, hsUndo, hsRedo };

class THistory;
class THistoryAction;
class THistoryGroup;

// What an action records: the object whose state it keeps (a control, a
// property, the record of a grouping, the document). Actions take their
// kind of source back with dynamic_cast.
class THistorySource {
public:
    virtual ~THistorySource() = default;
};

// An action class: its name, its base class and how to make an instance.
// Only classes registered with the history (by pointer) are recorded.
struct THistoryActionClass {
    const char* name;
    const THistoryActionClass* base;  // null for the root
    std::function<std::unique_ptr<THistoryAction>(THistory* owner, THistoryGroup* parent)> create;
    bool inheritsFrom(const THistoryActionClass* other) const;
};

using THistoryActionList = std::vector<std::unique_ptr<THistoryAction>>;

class THistoryAction {
public:
    THistoryAction(THistory* AOwner, THistoryGroup* AParent);
    virtual ~THistoryAction();
    THistoryAction(const THistoryAction&) = delete;
    THistoryAction& operator=(const THistoryAction&) = delete;
    virtual const THistoryActionClass* ActionClass() const = 0;

    THistory* Owner() const { return FOwner; }
    THistoryGroup* Parent() const { return FParent; }
    const QString& Caption() const { return FCaption; }
    void setCaption(const QString& c) { FCaption = c; }
    int Tag() const { return FTag; }
    void setTag(int t) { FTag = t; }
    THistoryState State() const { return FState; }
    bool DestroyAfterEnd() const { return FDestroyAfterEnd; }
    void setDestroyAfterEnd(bool v) { FDestroyAfterEnd = v; }

    // Steps of an action; the default implementations do nothing.
    virtual void SetState(THistoryState Value) { FState = Value; }
    virtual bool BeginState(THistorySource* Source, bool DoRecord) { (void)Source; (void)DoRecord; return true; }  // false: declines to record
    virtual void EndState() {}
    // Undo and Redo locate the source through the history and call DoUndo /
    // DoRedo with it; an action whose source is not found is skipped.
    virtual void Undo();
    virtual void Redo();
    // True when this action records the same thing as a new action of class cls for Source would.
    virtual bool IsSame(const THistoryActionClass* cls, THistorySource* Source) const { (void)cls; (void)Source; return false; }

    // Engine side: ends recording (EndState, state back to idle) and answers
    // whether the action asks to be removed now.
    bool EndRecording();
    // Engine side: runs Undo (Step hsUndo) or Redo (hsRedo) with the state set
    // meanwhile; the state returns to idle also when the step throws.
    void Process(THistoryState Step);

protected:
    // The steps with the located source (never null).
    virtual void DoUndo(THistorySource* Source) { (void)Source; }
    virtual void DoRedo(THistorySource* Source) { (void)Source; }
    // Whether the action is to be removed after its end.
    virtual bool ShouldDestroyAfterEnd() const { return FDestroyAfterEnd; }

    THistory* FOwner;
    THistoryGroup* FParent;
    QString FCaption;
    int FTag = 0;
    THistoryState FState = hsIdle;
    bool FDestroyAfterEnd = false;
};

// An action that keeps the source's state as bytes: the undo buffer is
// written when recording begins; undo first saves the current state to the
// redo buffer and then reads the undo buffer back; redo reads the redo buffer.
class THistoryStreamAction : public THistoryAction {
public:
    using THistoryAction::THistoryAction;

    const QByteArray& UndoStream() const { return FUndoStream; }
    const QByteArray& RedoStream() const { return FRedoStream; }
    // Captures the undo state now (for actions begun without DoRecord).
    void RecordUndoState(THistorySource* Source);

    bool BeginState(THistorySource* Source, bool DoRecord) override;

protected:
    // Writes the source's state to Stream (DoLoad false) or reads it back (DoLoad true).
    virtual void ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad) = 0;
    void DoUndo(THistorySource* Source) override;
    void DoRedo(THistorySource* Source) override;

    QByteArray FUndoStream;
    QByteArray FRedoStream;
    bool FUndoRecorded = false;
    bool FRedoRecorded = false;
};

// A step made of member actions: undone from the last member to the first,
// redone from the first to the last. Ending a group ends its last open member
// first and removes a member that asks to be destroyed after its end.
class THistoryGroup : public THistoryAction {
public:
    using THistoryAction::THistoryAction;
    ~THistoryGroup() override;

    int ActionCount() const { return int(FActions.size()); }
    THistoryAction* Action(int i) const { return FActions.at(size_t(i)).get(); }
    int IndexOf(const THistoryAction* a) const;
    bool DestroyIfEmpty() const { return FDestroyIfEmpty; }
    void setDestroyIfEmpty(bool v) { FDestroyIfEmpty = v; }
    int InProcessIndex() const { return FInProcessIndex; }
    THistorySource* InProcessSource() const { return FInProcessSource; }

    void EndState() override;
    // The group locates its own source (null allowed) and processes its members.
    void Undo() override;
    void Redo() override;

    // Engine side: adds a member (the previously open member is ended first);
    // removes and destroys a member.
    THistoryAction* Add(std::unique_ptr<THistoryAction> a);
    void Remove(THistoryAction* a);
    // Ends the last member when it is still recording; removes it when it asks.
    void EndOpenMember();
    // Whether a member has the same-action key Key (not empty). KeyOf gives a
    // member's key (empty: none); the keys of the members are taken once and
    // kept with the group, so a group of thousands of members answers at once.
    bool HoldsSameKey(const QString& Key, const std::function<QString(THistoryAction*)>& KeyOf);

protected:
    bool ShouldDestroyAfterEnd() const override;

    THistoryActionList FActions;
    int FInProcessIndex = -1;
    THistorySource* FInProcessSource = nullptr;
    bool FDestroyIfEmpty = false;

private:
    void processMembers(THistoryState Step);

    std::set<QString> FSameKeys;  // the keys of the first FSameKnown members
    int FSameKnown = 0;
};

class THistory {
public:
    explicit THistory(THistorySource* AOwner = nullptr);
    virtual ~THistory();
    THistory(const THistory&) = delete;
    THistory& operator=(const THistory&) = delete;

    THistorySource* Owner() const { return FOwner; }

    // Classes recorded by any history (a process-wide list).
    void RegisterAction(const THistoryActionClass* cls);
    bool IsRegistered(const THistoryActionClass* cls) const;

    // Opens a new action (a group becomes the current group). Null when
    // nothing is recorded: inactive, disabled, undo/redo running, the class is
    // not registered or not recordable, the open group already holds the same
    // action, or the action declined.
    THistoryAction* BeginAction(const THistoryActionClass* cls, THistorySource* Source, int ATag = 0, bool DoRecord = true);
    // Ends the current group (with its last open member) or the open action.
    bool EndAction();
    // Removes the current group (with its members) or the open action.
    bool CancelAction();
    // Begins and ends one action; null when nothing was kept.
    THistoryAction* RecordAction(const THistoryActionClass* cls, THistorySource* Source, int ATag = 0);
    // Drops the last action (only while idle).
    void EraseAction();
    // Reopens the last done step when it is a group, so further actions join it.
    bool OpenLastGroup();
    // Undo and Redo answer false when nothing is to do or a step is running.
    // When an action throws, the history is idle again, the step counts as
    // undone (Redo puts it back whole) and the exception is passed on.
    bool Undo();
    bool Redo();
    void Clear();

    int IndexOf(const THistoryAction* a) const;
    int ActionCount() const { return int(FActions.size()); }
    THistoryAction* Action(int i) const { return FActions.at(size_t(i)).get(); }
    THistoryState State() const { return FState; }
    int ActionIndex() const { return FActionIndex; }
    THistoryGroup* Group() const { return FGroup; }
    int GroupLevel() const { return FGroupLevel; }

    void DisableRecording() { ++FDisableLevel; }
    void EnableRecording() { if (FDisableLevel > 0) --FDisableLevel; }
    int DisableLevel() const { return FDisableLevel; }

    bool Active() const { return FActive; }
    void setActive(bool Value);
    int Depth() const { return FDepth; }
    void setDepth(int Value);  // at least 1; older steps beyond it are dropped
    bool InProcess() const { return FState == hsUndo || FState == hsRedo; }
    THistoryAction* InProcessAction() const { return FInProcessAction; }
    THistorySource* InProcessSource() const { return FInProcessSource; }
    // Active, recording enabled and no undo/redo running.
    bool IsRecordable() const { return FActive && FDisableLevel == 0 && !InProcess(); }

    // The source of an action at undo time (null: not found). While a step
    // runs, the located source becomes InProcessSource.
    THistorySource* GetActionSource(THistoryAction* Action);

    std::function<void()> OnChange;
    std::function<void(THistoryAction* Action, THistorySource* Source, QString& Caption)> OnGetActionCaption;
    std::function<void(THistoryAction* Action, THistorySource*& Source)> OnGetActionSource;
    std::function<void(THistoryAction* Action, THistorySource* Source)> OnSetActionSource;
    std::function<void(const THistoryActionClass* cls, THistorySource* Source, THistoryGroup* Parent, bool& IsRecordable)> OnIsRecordable;
    std::function<void(THistoryAction* Existing, const THistoryActionClass* cls, THistorySource* Source, bool& IsSame)> OnIsSame;

protected:
    // Hooks for document histories; the defaults ask the events.
    virtual void DoGetActionSource(THistoryAction* Action, THistorySource*& Source);
    virtual void DoSetActionSource(THistoryAction* Action, THistorySource* Source);
    virtual QString DoGetActionCaption(THistoryAction* Action, THistorySource* Source);
    // Default: same class and the existing action says IsSame; then the event.
    virtual bool DoIsSame(THistoryAction* Existing, const THistoryActionClass* cls, THistorySource* Source);
    // A history whose sameness is an equal key looks the same action up in
    // the open group instead of asking DoIsSame of every member (only while
    // no OnIsSame event is set). DoSameKey answers false when it has no keys,
    // else sets Key for a new action of cls on Source (empty: the same as
    // none); DoActionSameKey gives a recorded action's key (empty: none).
    virtual bool DoSameKey(const THistoryActionClass* cls, THistorySource* Source, QString& Key);
    virtual QString DoActionSameKey(THistoryAction* Existing);
    // Default: true, then the event.
    virtual bool DoIsRecordable(const THistoryActionClass* cls, THistorySource* Source, THistoryGroup* Parent);
    virtual void DoChange();

    THistorySource* FOwner;
    bool FActive = false;
    THistoryActionList FActions;
    int FActionIndex = -1;
    int FDepth = 100;
    THistoryGroup* FGroup = nullptr;
    int FGroupLevel = 0;
    int FDisableLevel = 0;
    THistoryState FState = hsIdle;
    THistoryAction* FInProcessAction = nullptr;
    THistorySource* FInProcessSource = nullptr;

private:
    bool groupHoldsSame(const THistoryActionClass* cls, THistorySource* Source);
    THistoryAction* beginTopLevel(std::unique_ptr<THistoryAction> made, THistorySource* Source, int ATag, bool DoRecord);
    THistoryAction* openAction(THistoryAction* a, THistorySource* Source, int ATag, bool DoRecord);
    THistoryAction* lastOpenTopLevel() const;
    THistoryAction* currentAction() const;
    void removeAction(THistoryAction* a);
    void discardAction(THistoryAction* a);
    bool closeAction(THistoryAction* a);
    void trimToDepth();
    void updateState();
    bool runStep(THistoryState Step, int index);
};

// Recording off for one scope (nothing happens without a history).
class TNoRecording {
public:
    explicit TNoRecording(THistory* History) : FHistory(History)
    {
        if (FHistory)
            FHistory->DisableRecording();
    }
    ~TNoRecording()
    {
        if (FHistory)
            FHistory->EnableRecording();
    }
    TNoRecording(const TNoRecording&) = delete;
    TNoRecording& operator=(const TNoRecording&) = delete;

private:
    THistory* FHistory;
};
