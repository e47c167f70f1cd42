#pragma once
// The ladder designer's undo: the program's file text after every edit, with
// the cursor, in a bounded list. Undo and redo step through it; an edit after
// an undo drops the states that redo would have reached.
#include <QByteArray>
#include <QPoint>
#include <deque>
#include <unordered_map>

class TLadderList;
class TLadderNode;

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

// The program's file text made entry by entry: an entry's text is kept until
// it is marked changed, so that the state after an edit costs the text of the
// edited rung rather than of the whole program. Entries are known by address:
// Clear whenever the program's entries are replaced wholesale.
class TLadderTextCache {
public:
    // The text SaveToStream writes (the program is optimized and laid out first).
    QByteArray Text(TLadderList& AList);
    void Changed(const TLadderNode* AEntry);
    void Clear() { FEntries.clear(); }

private:
    std::unordered_map<const TLadderNode*, QByteArray> FEntries;
};
