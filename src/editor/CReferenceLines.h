// The buffer's reference names: a list of its own, or its owner's name list read in place.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace quillet {

/// Reads like a const std::vector<std::string>. The owner that loads many names shares its own
/// list instead of handing over a copy of every name; any change to the reference names makes
/// them the buffer's own again first.
class CReferenceLines {
public:
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;
    using value_type = std::string;

    CReferenceLines() = default;
    CReferenceLines(const CReferenceLines&) = delete;
    CReferenceLines& operator=(const CReferenceLines&) = delete;

    CReferenceLines& operator=(std::vector<std::string> lines) {
        m_aOwn = std::move(lines);
        m_pShared = nullptr;
        return *this;
    }
    CReferenceLines& operator=(std::initializer_list<std::string> lines) {
        return *this = std::vector<std::string>(lines);
    }
    /// Reads lines in place from now on. The owner keeps them unchanged and alive for as long
    /// as they are shared: until it assigns or clears the reference names, or Clear.
    void Share(const std::vector<std::string>& lines) {
        std::vector<std::string>().swap(m_aOwn);
        m_pShared = &lines;
    }
    bool Shares(const std::vector<std::string>& lines) const { return m_pShared == &lines; }

    const std::vector<std::string>& List() const { return m_pShared ? *m_pShared : m_aOwn; }
    size_t size() const { return List().size(); }
    bool empty() const { return List().empty(); }
    const std::string& operator[](size_t i) const { return List()[i]; }
    const_iterator begin() const { return List().begin(); }
    const_iterator end() const { return List().end(); }

    template <class... Args>
    void emplace_back(Args&&... args) {
        Own();
        m_aOwn.emplace_back(std::forward<Args>(args)...);
    }
    void push_back(std::string line) { emplace_back(std::move(line)); }
    void clear() {
        m_aOwn.clear();
        m_pShared = nullptr;
    }

    friend bool operator==(const CReferenceLines& a, const std::vector<std::string>& b) {
        return a.List() == b;
    }

private:
    void Own() {
        if (m_pShared == nullptr) return;
        m_aOwn = *m_pShared;
        m_pShared = nullptr;
    }

    std::vector<std::string> m_aOwn;
    const std::vector<std::string>* m_pShared = nullptr;
};

}  // namespace quillet
