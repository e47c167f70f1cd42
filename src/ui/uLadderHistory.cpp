/*
 * Builds the ladder designer's undo states. TLadderTextCache renders the program's file text entry
 * by entry, reusing an entry's lines until Changed drops them. TLadderHistory keeps those texts,
 * with the view origin and cursor, in a deque walked by FIndex. Reset starts the list; Record
 * follows every edit.
 */
#include "ui/uLadderHistory.h"

#include "ladder/uLadderNode.h"

#include <QBuffer>

namespace {

// The lines of one entry as the file holds them (without the writer's byte-order mark).
QByteArray entryText(const TLadderNode& AEntry)
{
    // The entry is written into memory; the first three bytes the writer emits are cut off so that
    // the entry's lines can be joined.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TLadderWriter writer(&buffer);
    AEntry.WriteData(writer);
    writer.Commit();
    return buffer.data().mid(3);
}

} // namespace

QByteArray TLadderTextCache::Text(TLadderList& AList)
{
    // Optimize and Calc run first, so the addresses cached below belong to the list as it will be
    // written.
    AList.Optimize();
    AList.Calc();
    // Rebuilding the map from this pass drops the entries that have left the list.
    std::unordered_map<const TLadderNode*, QByteArray> kept;
    QByteArray text("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n");
    for (int i = 0; i < AList.Count(); ++i) {
        const TLadderNode* entry = AList.Items(i);
        const auto known = FEntries.find(entry);
        const QByteArray lines = known != FEntries.end() ? known->second : entryText(*entry);
        kept.emplace(entry, lines);
        text += lines;
    }
    FEntries = std::move(kept);
    return text + "</xml>\r\n";
}

void TLadderTextCache::Changed(const TLadderNode* AEntry)
{
    if (AEntry)
        FEntries.erase(AEntry);
}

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
    // Only the cursor moved, so the current state is overwritten and undo never stops on a cursor
    // move.
    if (FStates[size_t(FIndex)].Text == AState.Text) {
        FStates[size_t(FIndex)] = AState;
        return false;
    }
    // The redo states are dropped before the new one goes on; past Limit the oldest go, e.g. 102
    // states lose one and FIndex becomes 100.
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
