#pragma once
// The identifiers in use in one document, kept as sorted inclusive ranges.
// Identifiers are unsigned 32-bit; 0 means none and is never handed out.
#include <QtGlobal>
#include <vector>

class TIdPool {
public:
    // The smallest unused identifier from 1 upward, now marked used
    // (0 when every identifier is taken).
    quint32 Generate();
    // Marks Value used; false when it already was (or is 0).
    bool Use(quint32 Value);
    // Frees Value; false when it was not used.
    bool Release(quint32 Value);
    bool IsUsed(quint32 Value) const;
    void Clear() { FRanges.clear(); }
    int RangeCount() const { return int(FRanges.size()); }

    struct TRange {
        quint32 First;
        quint32 Last;
    };
    const std::vector<TRange>& Ranges() const { return FRanges; }

private:
    // The first range whose Last is not below Value.
    std::vector<TRange>::iterator lowerRange(quint32 Value);
    void mergeWithNext(std::vector<TRange>::iterator it);
    std::vector<TRange> FRanges;
};
