// The name order, natural order and the orders by date and size, each one sort over keys
// prepared once per name.
#include "core/NameSort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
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

/// A name's place in the name order: its first 16 lower-cased bytes as two numbers that
/// compare as the bytes do (zeros after a shorter name), then, rarely needed, the rest.
struct NameKey {
    uint64_t nHead;
    uint64_t nNext;
    uint32_t nIndex;  ///< in the listing
    uint32_t nSize;
};

constexpr size_t KEY_BYTES = 16;

/// Where byte d of a key's first 16 (the most significant first) lies: its word and shift.
struct KeyDigit {
    bool bHead;
    unsigned nShift;
    explicit KeyDigit(unsigned d) : bHead(d < 8), nShift(56 - 8 * (d % 8)) {}
    unsigned Of(const NameKey& key) const {
        return unsigned((bHead ? key.nHead : key.nNext) >> nShift) & 0xFF;
    }
};

/// Orders keys by their first 16 bytes, keeping the order of keys equal there: a stable
/// counting pass per byte, from the last byte to the first. A byte that every key shares
/// (the zeros after short names, a common "img_" or ".jpg") costs no pass. No comparison
/// branches, which a comparison sort of 100,000 names mispredicts about once in two.
void SortByFirstBytes(std::vector<NameKey>& keys) {
    if (keys.size() < 2) return;
    uint64_t headDiffers = 0, nextDiffers = 0;
    for (const NameKey& key : keys) {
        headDiffers |= key.nHead ^ keys[0].nHead;
        nextDiffers |= key.nNext ^ keys[0].nNext;
    }
    const NameKey differs{headDiffers, nextDiffers, 0, 0};
    std::vector<KeyDigit> digits;
    for (unsigned d = KEY_BYTES; d-- > 0;)
        if (KeyDigit(d).Of(differs) != 0) digits.emplace_back(d);
    std::vector<NameKey> sorted(keys.size());
    uint32_t places[256];
    for (const KeyDigit digit : digits) {
        std::fill(std::begin(places), std::end(places), 0);
        for (const NameKey& key : keys) ++places[digit.Of(key)];
        uint32_t next = 0;
        for (uint32_t& place : places) next += std::exchange(place, next);
        for (const NameKey& key : keys) sorted[places[digit.Of(key)]++] = key;
        keys.swap(sorted);
    }
}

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
    // written in whole words (the zeros past a name's end land where the next one goes).
    std::string lowered;
    if (names.LongestName() > KEY_BYTES) lowered.resize(names.Bytes().size() + 8);
    std::vector<NameKey> keys(count);
    std::string scratch;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view name = names.Name(i);
        const size_t readable = names.Bytes().size() - names.Start(i);
        char head[KEY_BYTES] = {};
        const char* bytes = head;
        if (name.size() > KEY_BYTES) {
            bytes = lowered.data() + names.Start(i);
            LowerNameTo(name, readable, lowered.data() + names.Start(i), scratch);
        } else {
            LowerNameTo(name, readable, head, scratch);
        }
        keys[i] = {BigEndianWord(bytes), BigEndianWord(bytes + 8), uint32_t(i),
                   uint32_t(name.size())};
    }
    SortByFirstBytes(keys);
    // Then each run of keys whose first 16 bytes agree, where the rest or the length may still
    // tell them apart; the listing's order comes last, so the run ends as a stable sort leaves it.
    const auto tail = [&](const NameKey& key) {
        return std::string_view(lowered).substr(names.Start(key.nIndex) + KEY_BYTES,
                                                key.nSize - KEY_BYTES);
    };
    const auto less = [&](const NameKey& a, const NameKey& b) {
        if (a.nSize < KEY_BYTES || b.nSize < KEY_BYTES) {
            // The first 16 bytes agree, zeros included: the shorter begins the longer (a name
            // from a file system holds no NUL, one from elsewhere may).
            if (a.nSize != b.nSize) return a.nSize < b.nSize;
        } else if (a.nSize > KEY_BYTES || b.nSize > KEY_BYTES) {
            if (const int rest = tail(a).compare(tail(b)); rest != 0) return rest < 0;
        }
        return a.nIndex < b.nIndex;
    };
    for (auto run = keys.begin(); run != keys.end();) {
        const auto end = std::find_if(run + 1, keys.end(), [&](const NameKey& key) {
            return key.nHead != run->nHead || key.nNext != run->nNext;
        });
        if (end - run > 1) std::sort(run, end, less);
        run = end;
    }
    std::vector<std::string> sorted;
    sorted.reserve(count);
    // The names are read from all over the block now: asking for one a few places ahead lets
    // the memory fetch them side by side instead of one miss after another.
    constexpr size_t AHEAD = 16;
    for (size_t k = 0; k < count; ++k) {
        if (k + AHEAD < count) __builtin_prefetch(names.Name(keys[k + AHEAD].nIndex).data());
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
