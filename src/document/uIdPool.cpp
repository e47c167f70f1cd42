// Identifier pool of a document.
#include "document/uIdPool.h"

#include <algorithm>
#include <limits>

std::vector<TIdPool::TRange>::iterator TIdPool::lowerRange(quint32 Value)
{
    return std::lower_bound(FRanges.begin(), FRanges.end(), Value,
                            [](const TRange& r, quint32 v) { return r.Last < v; });
}

bool TIdPool::IsUsed(quint32 Value) const
{
    auto it = std::lower_bound(FRanges.begin(), FRanges.end(), Value,
                               [](const TRange& r, quint32 v) { return r.Last < v; });
    return it != FRanges.end() && it->First <= Value;
}

void TIdPool::mergeWithNext(std::vector<TRange>::iterator it)
{
    auto next = it + 1;
    if (next != FRanges.end() && it->Last != std::numeric_limits<quint32>::max() && it->Last + 1 == next->First) {
        it->Last = next->Last;
        FRanges.erase(next);
    }
}

quint32 TIdPool::Generate()
{
    quint32 value = 1;
    if (!FRanges.empty() && FRanges.front().First <= 1) {
        if (FRanges.front().Last == std::numeric_limits<quint32>::max())
            return 0;
        value = FRanges.front().Last + 1;
    }
    Use(value);
    return value;
}

bool TIdPool::Use(quint32 Value)
{
    if (Value == 0)
        return false;
    auto it = lowerRange(Value);
    if (it != FRanges.end() && it->First <= Value)
        return false;
    if (it != FRanges.begin() && (it - 1)->Last + 1 == Value) {
        --it;
        it->Last = Value;
    } else if (it != FRanges.end() && it->First == Value + 1) {
        it->First = Value;
        if (it != FRanges.begin())
            --it;
    } else {
        it = FRanges.insert(it, TRange{Value, Value});
    }
    mergeWithNext(it);
    return true;
}

bool TIdPool::Release(quint32 Value)
{
    auto it = lowerRange(Value);
    if (Value == 0 || it == FRanges.end() || it->First > Value)
        return false;
    if (it->First == it->Last)
        FRanges.erase(it);
    else if (it->First == Value)
        ++it->First;
    else if (it->Last == Value)
        --it->Last;
    else {
        TRange upper{Value + 1, it->Last};
        it->Last = Value - 1;
        FRanges.insert(it + 1, upper);
    }
    return true;
}
