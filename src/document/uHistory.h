#pragma once
// The undo engine: actions record the state of a source before and after a
// change; groups bundle actions into one step; the history keeps the steps
// with a redo tail and a depth. Sources are identified through the history's
// events, so an action finds its source again after it was recreated.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

enum THistoryState { hsIdle, hsRecord, hsUndo, hsRedo };

class THistory;
class THistoryAction;
class THistoryGroup;

// An action class: its name, its base class and how to make an instance.
// Only classes registered with the history (by pointer) are recorded.
struct THistoryActionClass {
    const char* name;
    const THistoryActionClass* base;  // null for the root
    std::function<std::unique_ptr<THistoryAction>(THistory* owner, THistoryGroup* parent)> create;
    bool inheritsFrom(const THistoryActionClass* other) const;
};

class THistoryAction {
public:
    THistoryAction(THistory* AOwner, THistoryGroup* AParent);
    virtual ~THistoryAction();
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
    virtual bool BeginState(void* Source, bool DoRecord) { (void)Source; (void)DoRecord; return true; }  // false: declines to record
    virtual void EndState() {}
    virtual void Undo() {}
    virtual void Redo() {}
    // True when this action records the same thing as a new action of class cls for Source would.
    virtual bool IsSame(const THistoryActionClass* cls, void* Source) const { (void)cls; (void)Source; return false; }

protected:
    THistory* FOwner;
    THistoryGroup* FParent;
    QString FCaption;
    int FTag = 0;
    THistoryState FState = hsIdle;
    bool FDestroyAfterEnd = false;
};
