// The name order, natural order and the orders by date and size, each one sort over keys
// prepared once per name.
#include "core/NameSort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>

#include "core/NameCase.h"

namespace quillet {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Applies a permutation: sorted[k] = names[order[k]].
void Permute(std::vector<std::string>& names, const std::vector<uint32_t>& order) {
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (uint32_t index : order) sorted.push_back(std::move(names[index]));
    names = std::move(sorted);
}

constexpr uint64_t EACH_BYTE = 0x0101010101010101u;
constexpr uint64_t HIGH_BITS = 0x80 * EACH_BYTE;

/// Lowers the ASCII letters among 8 bytes at once; false, leaving word as it was, when one of
/// them is no ASCII.
bool LowerAsciiWord(uint64_t& word) {
    if ((word & HIGH_BITS) != 0) return false;
    // A byte's high bit: set by the first sum from 'A' on, by the second past 'Z'. No sum
    // carries into the next byte, since every byte is below 0x80.
    const uint64_t fromA = word + (0x80 - 'A') * EACH_BYTE;
    const uint64_t pastZ = word + (0x80 - 'Z' - 1) * EACH_BYTE;
    word |= ((fromA ^ pastZ) & HIGH_BITS) >> 2;  // 0x80 >> 2 is the case bit 0x20
    return true;
}

/// The 8 bytes of name from at, zeros past its end. readable: how many bytes from the name's
/// start may be read (its block goes on after it), so that a word near its end is one load.
uint64_t WordOf(std::string_view name, size_t at, size_t readable) {
    uint64_t word = 0;
    const size_t left = name.size() - at;
    if (left >= 8) {
        std::memcpy(&word, name.data() + at, 8);
        return word;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (at + 8 <= readable) {
            std::memcpy(&word, name.data() + at, 8);
            return word & ((uint64_t(1) << (8 * left)) - 1);
        }
    }
    std::memcpy(&word, name.data() + at, left);
    return word;
}

/// Writes the lower-cased name (as LowerCaseName makes it, of the same length) to out, which
/// has room for the name rounded up to whole words of 8 bytes: ASCII a word at a time, any
/// other name through the one case mapping.
void LowerNameTo(std::string_view name, size_t readable, char* out, std::string& scratch) {
    for (size_t at = 0; at < name.size(); at += 8) {
        uint64_t word = WordOf(name, at, readable);
        if (!LowerAsciiWord(word)) {
            LowerCaseNameInto(name, scratch);
            std::memcpy(out, scratch.data(), name.size());
            return;
        }
        std::memcpy(out + at, &word, 8);
    }
}

uint64_t BigEndianWord(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

/// A name's place in the name order, as far as 16 of its lower-cased bytes from some offset
/// tell it: the bytes as two numbers that compare as the bytes do (zeros past the name's end).
struct NameKey {
    uint64_t nHead;
    uint64_t nNext;
    uint32_t nIndex;  ///< in the listing
    uint32_t nSize;
};

constexpr size_t KEY_BYTES = 16;

/// Fewer keys than this are sorted by comparing them: a counting pass costs 256 counters.
constexpr size_t FEW_KEYS = 64;

/// Where byte d of a key's 16 (the most significant first) lies: its word and shift.
struct KeyDigit {
    bool bHead;
    unsigned nShift;
    explicit KeyDigit(unsigned d) : bHead(d < 8), nShift(56 - 8 * (d % 8)) {}
    unsigned Of(const NameKey& key) const {
        return unsigned((bHead ? key.nHead : key.nNext) >> nShift) & 0xFF;
    }
};

/// Orders keys by their 16 bytes, keeping the order of keys equal there: a stable counting
/// pass per byte, from the last byte to the first. A byte that every key shares (the zeros
/// after short names, a common "img_" or ".jpg") costs no pass. No comparison branches, which
/// a comparison sort of 100,000 names mispredicts about once in two.
void SortBySixteenBytes(std::span<NameKey> keys, std::vector<NameKey>& spare) {
    uint64_t headDiffers = 0, nextDiffers = 0;
    for (const NameKey& key : keys) {
        headDiffers |= key.nHead ^ keys[0].nHead;
        nextDiffers |= key.nNext ^ keys[0].nNext;
    }
    const NameKey differs{headDiffers, nextDiffers, 0, 0};
    std::vector<KeyDigit> digits;
    for (unsigned d = KEY_BYTES; d-- > 0;)
        if (KeyDigit(d).Of(differs) != 0) digits.emplace_back(d);
    if (spare.size() < keys.size()) spare.resize(keys.size());
    NameKey* from = keys.data();
    NameKey* to = spare.data();
    uint32_t places[256];
    for (const KeyDigit digit : digits) {
        std::fill(std::begin(places), std::end(places), 0);
        for (const NameKey* key = from; key != from + keys.size(); ++key) ++places[digit.Of(*key)];
        uint32_t next = 0;
        for (uint32_t& place : places) next += std::exchange(place, next);
        for (const NameKey* key = from; key != from + keys.size(); ++key)
            to[places[digit.Of(*key)]++] = *key;
        std::swap(from, to);
    }
    if (from != keys.data()) std::copy(from, from + keys.size(), keys.data());
}

/// Keys that agree in all bytes before some offset, with their 16 bytes from there.
struct KeyRun {
    size_t nBegin, nEnd;
    size_t nOffset;
};

}  // namespace

std::vector<std::string> NamesAsListed(const CNameBlock& names) {
    std::vector<std::string> listed;
    listed.reserve(names.Count());
    for (size_t i = 0; i < names.Count(); ++i) listed.emplace_back(names.Name(i));
    return listed;
}

std::vector<std::string> NamesSortedByName(const CNameBlock& names) {
    const size_t count = names.Count();
    // Lower-cased bytes past the first 16 are kept only where a name has some, at the name's
    // own offset in a block as long as the names' and a word more, so that every name is
    // written in whole words (the zeros past a name's end land where the next one goes). The
    // block is left unset, so the memory of the short names' places is never touched.
    std::unique_ptr<char[]> lowered;
    if (names.LongestName() > KEY_BYTES) lowered.reset(new char[names.Bytes().size() + 8]);
    std::vector<NameKey> keys(count);
    std::string scratch;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view name = names.Name(i);
        const size_t readable = names.Bytes().size() - names.Start(i);
        char head[KEY_BYTES] = {};
        const char* bytes = head;
        if (name.size() > KEY_BYTES) {
            bytes = lowered.get() + names.Start(i);
            LowerNameTo(name, readable, lowered.get() + names.Start(i), scratch);
        } else {
            LowerNameTo(name, readable, head, scratch);
        }
        keys[i] = {BigEndianWord(bytes), BigEndianWord(bytes + 8), uint32_t(i),
                   uint32_t(name.size())};
    }
    const auto loadBytesFrom = [&](NameKey& key, size_t offset) {
        char bytes[KEY_BYTES] = {};
        if (key.nSize > offset)
            std::memcpy(bytes, lowered.get() + names.Start(key.nIndex) + offset,
                        std::min(KEY_BYTES, key.nSize - offset));
        key.nHead = BigEndianWord(bytes);
        key.nNext = BigEndianWord(bytes + 8);
    };
    // For keys that agree before offset: their 16 bytes from offset, then what follows, then
    // (when a name ends among them) the length, then the listing's order.
    const auto lessFrom = [&](size_t offset) {
        return [&lowered, &names, end = offset + KEY_BYTES](const NameKey& a, const NameKey& b) {
            if (a.nHead != b.nHead) return a.nHead < b.nHead;
            if (a.nNext != b.nNext) return a.nNext < b.nNext;
            if (a.nSize <= end || b.nSize <= end) {
                // All bytes up to here agree, zeros included: the shorter begins the longer
                // (a name from a file system holds no NUL, one from elsewhere may).
                if (a.nSize != b.nSize) return a.nSize < b.nSize;
            } else {
                const std::string_view restA(lowered.get() + names.Start(a.nIndex) + end,
                                             a.nSize - end);
                const std::string_view restB(lowered.get() + names.Start(b.nIndex) + end,
                                             b.nSize - end);
                if (const int rest = restA.compare(restB); rest != 0) return rest < 0;
            }
            return a.nIndex < b.nIndex;
        };
    };
    // Runs of keys that agree so far are ordered by their next 16 bytes in turn, kept in a
    // list rather than by recursion, so a long name cannot run the stack out. The counting
    // passes keep the listing's order among equal keys, and the comparisons end in it.
    std::vector<NameKey> spare;
    std::vector<KeyRun> runs{{0, count, 0}};
    while (!runs.empty()) {
        const KeyRun run = runs.back();
        runs.pop_back();
        const std::span<NameKey> part(keys.data() + run.nBegin, run.nEnd - run.nBegin);
        if (run.nOffset > 0) {
            for (NameKey& key : part) loadBytesFrom(key, run.nOffset);
        }
        if (part.size() < FEW_KEYS) {
            std::sort(part.begin(), part.end(), lessFrom(run.nOffset));
            continue;
        }
        SortBySixteenBytes(part, spare);
        const size_t end = run.nOffset + KEY_BYTES;
        for (auto same = part.begin(); same != part.end();) {
            const auto next = std::find_if(same + 1, part.end(), [&](const NameKey& key) {
                return key.nHead != same->nHead || key.nNext != same->nNext;
            });
            const bool goesOn = std::any_of(same, next, [&](const NameKey& key) {
                return key.nSize > end;
            });
            if (next - same > 1 && goesOn) {
                runs.push_back({run.nBegin + size_t(same - part.begin()),
                                run.nBegin + size_t(next - part.begin()), end});
            } else if (next - same > 1) {
                std::stable_sort(same, next, [](const NameKey& a, const NameKey& b) {
                    return a.nSize < b.nSize;
                });
            }
            same = next;
        }
    }
    std::vector<std::string> sorted;
    sorted.reserve(count);
    // The names are read from all over the block now: asking for their places and bytes some
    // names ahead lets the memory fetch them side by side instead of one miss after another.
    constexpr size_t AHEAD = 16;
    for (size_t k = 0; k < count; ++k) {
        if (k + 2 * AHEAD < count) names.PrefetchStart(keys[k + 2 * AHEAD].nIndex);
        if (k + AHEAD < count) names.PrefetchName(keys[k + AHEAD].nIndex);
        sorted.emplace_back(names.Name(keys[k].nIndex));
    }
    return sorted;
}

int CompareNaturally(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Leading zeros do not count; then the longer run is the larger number, and runs of
            // one length compare digit by digit. No conversion, so any length of run works.
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            size_t endA = i, endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j)
                if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
            continue;
        }
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

void SortNaturally(std::vector<std::string>& names) {
    std::vector<std::string> lower(names.size());
    for (size_t i = 0; i < names.size(); ++i) LowerCaseNameInto(names[i], lower[i]);
    std::vector<uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        const int natural = CompareNaturally(lower[x], lower[y]);
        if (natural != 0) return natural < 0;
        return lower[x] < lower[y];  // "a01" and "a1": then as the name order has them
    });
    Permute(names, order);
}

void SortByKeys(std::vector<std::string>& names, const std::vector<int64_t>& keys) {
    std::vector<uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t x, uint32_t y) { return keys[x] < keys[y]; });
    Permute(names, order);
}

}  // namespace quillet
