/*
 * Compresses a byte buffer greedily: at each position TMatchFinder offers the longest earlier
 * match no more than 4096 bytes back, and LzssCompress emits a reference for three or more bytes,
 * else one literal, through TGroupWriter, which keeps the flag bytes. Positions enter the hash
 * chains only after they are coded, so each search sees only earlier data.
 */
#include "Lzss.h"

#include <algorithm>

namespace {

// An offset of at most 4096 is stored as offset - 1, which fits the 12 bits of a reference.
constexpr size_t kWindow = 4096;
constexpr size_t kMinLength = 3;
// 18 is 15 + 3, the most the four length bits can express.
constexpr size_t kMaxLength = 18;
constexpr unsigned kHashBits = 15;
// Bounds the work on long runs of equal hashes, at the cost of sometimes missing a longer match.
constexpr int kMaxChain = 256;  // candidates tried per position

struct TMatch {
    size_t Length = 0;
    size_t Offset = 0;
};

// Earlier positions of every three-byte sequence, newest first.
class TMatchFinder {
public:
    explicit TMatchFinder(const Tool::TBytes& data)
        : FData(data), FHead(size_t(1) << kHashBits, -1), FPrevious(data.size(), -1) {}

    void Insert(size_t pos)
    {
        // The final two positions have no three-byte key, and hashing them would read past the
        // end.
        if (pos + kMinLength > FData.size())
            return;
        const unsigned h = hash(pos);
        FPrevious[pos] = FHead[h];
        FHead[h] = static_cast<long>(pos);
    }

    // The longest earlier match within the window (it may overlap pos).
    TMatch Longest(size_t pos) const
    {
        TMatch best;
        if (pos + kMinLength > FData.size())
            return best;
        const size_t limit = std::min(kMaxLength, FData.size() - pos);
        long candidate = FHead[hash(pos)];
        // Chains run from newest to oldest, so once one candidate is beyond the window every later
        // one is too.
        for (int chain = 0; candidate >= 0 && pos - size_t(candidate) <= kWindow && chain < kMaxChain; ++chain) {
            // Different sequences can share a hash, so the length is measured rather than assumed.
            // Reading may run into pos itself: at a run of equal bytes a candidate one back
            // matches up to limit, which the decoder rebuilds by copying byte by byte.
            const size_t length = matchLength(size_t(candidate), pos, limit);
            if (length > best.Length) {
                best = {length, pos - size_t(candidate)};
                if (length == limit)
                    break;
            }
            candidate = FPrevious[size_t(candidate)];
        }
        return best;
    }

private:
    unsigned hash(size_t pos) const
    {
        const std::uint32_t key = std::uint32_t(FData[pos]) << 16 | std::uint32_t(FData[pos + 1]) << 8 | FData[pos + 2];
        // Multiplicative hashing keeps the top 15 bits of the 32-bit product as the bucket.
        return (key * 2654435761u) >> (32 - kHashBits);
    }
    size_t matchLength(size_t from, size_t pos, size_t limit) const
    {
        size_t length = 0;
        while (length < limit && FData[from + length] == FData[pos + length])
            ++length;
        return length;
    }

    const Tool::TBytes& FData;
    std::vector<long> FHead;
    std::vector<long> FPrevious;
};

// Appends items and opens a new flag byte every eight items.
class TGroupWriter {
public:
    explicit TGroupWriter(Tool::TBytes& out) : FOut(out) {}

    void Literal(std::uint8_t byte)
    {
        startItem(false);
        FOut.push_back(byte);
    }
    void Reference(const TMatch& match)
    {
        startItem(true);
        const size_t distance = match.Offset - 1;
        // For offset 300 and length 5, the distance is 299 = 0x12B, so b0 = 0x12 (high nibble 1,
        // length code 2) and b1 = 0x2B.
        FOut.push_back(std::uint8_t((distance >> 8) << 4 | (match.Length - kMinLength)));
        FOut.push_back(std::uint8_t(distance & 0xFF));
    }

private:
    void startItem(bool reference)
    {
        // FItems starts at 8, so the first item opens the first flag byte; literals leave their
        // bit at 0.
        if (FItems == 8) {
            FFlag = FOut.size();
            FOut.push_back(0);
            FItems = 0;
        }
        if (reference)
            FOut[FFlag] |= std::uint8_t(0x80 >> FItems);
        ++FItems;
    }

    Tool::TBytes& FOut;
    size_t FFlag = 0;
    int FItems = 8;
};

} // namespace

Tool::TBytes LzssCompress(const Tool::TBytes& data)
{
    Tool::TBytes out;
    TMatchFinder finder(data);
    TGroupWriter writer(out);
    size_t pos = 0;
    while (pos < data.size()) {
        const TMatch match = finder.Longest(pos);
        // Matches of one or two bytes cost more than literals, so they are coded as a single
        // literal.
        const size_t step = match.Length >= kMinLength ? match.Length : 1;
        if (step > 1)
            writer.Reference(match);
        else
            writer.Literal(data[pos]);
        // Every covered position is inserted so that later matches may start inside this
        // reference.
        for (size_t i = 0; i < step; ++i)
            finder.Insert(pos + i);
        pos += step;
    }
    return out;
}
