#include "ui/uLadderHistory.h"

void TLadderHistory::Reset(const TLadderState& AState)
{
    FStates.assign(1, AState);
    FIndex = 0;
}

bool TLadderHistory::Record(const TLadderState& AState)
{
    if (FIndex < 0) {
        Reset(AState);
        return true;
    }
    if (FStates[size_t(FIndex)].Text == AState.Text) {
        FStates[size_t(FIndex)] = AState;
        return false;
    }
    FStates.erase(FStates.begin() + FIndex + 1, FStates.end());
    FStates.push_back(AState);
    while (int(FStates.size()) > Limit + 1)
        FStates.pop_front();
    FIndex = int(FStates.size()) - 1;
    return true;
}

const TLadderState& TLadderHistory::Undo()
{
    if (CanUndo())
        --FIndex;
    return Current();
}

const TLadderState& TLadderHistory::Redo()
{
    if (CanRedo())
        ++FIndex;
    return Current();
}
