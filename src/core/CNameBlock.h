// The names of a folder listing side by side in one block, before their order is known.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// One allocation for all the names instead of a string each: the sort reads them here, and
/// each name becomes a string once, at its place in the sorted list.
class CNameBlock {
public:
    void Add(std::string_view name) {
        m_strBytes.append(name);
        m_aEnds.push_back(m_strBytes.size());
        m_nLongest = std::max(m_nLongest, name.size());
    }
    size_t Count() const { return m_aEnds.size(); }
    size_t Start(size_t i) const { return i == 0 ? 0 : m_aEnds[i - 1]; }
    std::string_view Name(size_t i) const {
        const size_t start = Start(i);
        return std::string_view(m_strBytes).substr(start, m_aEnds[i] - start);
    }
    /// Every name's bytes, one after the other; name i begins at Start(i).
    const std::string& Bytes() const { return m_strBytes; }
    size_t LongestName() const { return m_nLongest; }
    /// Hints for reading the names in an order of one's own, where each read misses the
    /// cache: first where name i begins, then, once that has arrived, its bytes.
    void PrefetchStart(size_t i) const {
        if (i > 0) __builtin_prefetch(m_aEnds.data() + i - 1);
    }
    void PrefetchName(size_t i) const { __builtin_prefetch(m_strBytes.data() + Start(i)); }

private:
    std::string m_strBytes;
    std::vector<size_t> m_aEnds;  ///< invariant: m_aEnds[i] is the end of name i in m_strBytes
    size_t m_nLongest = 0;
};

}  // namespace quillet
