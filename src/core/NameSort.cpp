// Natural order and the orders by date and size, each one stable sort over prepared keys.
#include "core/NameSort.h"

#include <algorithm>
#include <numeric>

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

}  // namespace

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
