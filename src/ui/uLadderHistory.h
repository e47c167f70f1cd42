#pragma once
// The ladder designer's undo: the program's file text after every edit, with
// the cursor, in a bounded list. Undo and redo step through it; an edit after
// an undo drops the states that redo would have reached.
#include <QByteArray>
#include <QPoint>
#include <deque>

// A state of the designer: the program in its file form and the cursor.
struct TLadderState {
    QByteArray Text;
    QPoint ViewOrigin;  // first visible column and row
    QPoint Focus;       // cursor cell relative to the view
};

class TLadderHistory {
public:
    // The states kept besides the current one.
    static constexpr int Limit = 100;

    // Starts over from one state (a program opened or created).
    void Reset(const TLadderState& AState);
    // Records the state after an edit; false when the program text did not change
    // (the cursor of the current state is updated instead).
    bool Record(const TLadderState& AState);
    bool CanUndo() const { return FIndex > 0; }
    bool CanRedo() const { return FIndex + 1 < int(FStates.size()); }
    // The state to go back (forward) to; the current one when there is none.
    const TLadderState& Undo();
    const TLadderState& Redo();
    const TLadderState& Current() const { return FStates.at(size_t(FIndex)); }
    int Count() const { return int(FStates.size()); }

private:
    std::deque<TLadderState> FStates;
    int FIndex = -1;
};
