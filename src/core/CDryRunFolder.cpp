// A folder as an apply would find it, move by move, without moving anything.
#include "core/CDryRunFolder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "core/NameCase.h"

namespace quillet {

namespace {

/// How many listed names may be tried to learn whether the file system folds case.
constexpr int CASE_PROBES = 8;

bool SwapAsciiCase(std::string& name) {
    bool swapped = false;
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
            swapped = true;
        } else if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
            swapped = true;
        }
    }
    return swapped;
}

size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

CDryRunFolder::CDryRunFolder(IFileSystem& fileSystem, std::string folder,
                             const std::vector<std::string>& names,
                             const std::vector<DirEntry>& others, NewNameOfLine newNameOfLine)
    : m_FileSystem(fileSystem),
      m_strFolder(std::move(folder)),
      m_aNames(names),
      m_aOthers(others),
      m_fnNewName(std::move(newNameOfLine)) {
    // Room for every name read before and for the new name of every line.
    const size_t known = names.size() + others.size();
    Reserve(known + names.size());
    for (uint32_t id = 0; id < known; ++id)
        if (Find(NameOf(id)) == NPOS) Insert(id);

    std::vector<bool> listed(known, false);
    const FsResult result = m_FileSystem.ForEachEntry(m_strFolder, [&](DirEntry& entry) {
        const size_t slot = Find(entry.strName);
        if (slot != NPOS) {
            if (m_aSlots[slot] < known) listed[m_aSlots[slot]] = true;
            return true;
        }
        m_aNew.push_back(std::move(entry.strName));
        Reserve(1);
        Insert(uint32_t(known + m_aNew.size() - 1));
        return true;
    });
    if (!result) {
        m_aSlots.assign(m_aSlots.size(), EMPTY);
        m_nUsed = 0;
        m_aNew.clear();
        return;
    }
    // What was read before but is gone now.
    for (uint32_t id = 0; id < known; ++id) {
        if (listed[id]) continue;
        const size_t slot = Find(NameOf(id));
        if (slot != NPOS && m_aSlots[slot] == id) m_aSlots[slot] = REMOVED;
    }

    DetectCaseFolding();
    if (!m_bFoldsCase) return;  // the exact names are the keys
    for (uint32_t id : m_aSlots)
        if (id != EMPTY && id != REMOVED) ++m_mapKeys[LowerCaseName(NameOf(id))];
}

std::string_view CDryRunFolder::NameOf(uint32_t id) const {
    if (id >= LINE_ID) return m_fnNewName(id - LINE_ID);
    if (id < m_aNames.size()) return m_aNames[id];
    size_t i = id - m_aNames.size();
    if (i < m_aOthers.size()) return m_aOthers[i].strName;
    return m_aNew[i - m_aOthers.size()];
}

size_t CDryRunFolder::Find(std::string_view name) const {
    if (m_aSlots.empty()) return NPOS;
    const size_t mask = m_aSlots.size() - 1;
    for (size_t i = HashOf(name) & mask;; i = (i + 1) & mask) {
        const uint32_t id = m_aSlots[i];
        if (id == EMPTY) return NPOS;
        if (id != REMOVED && NameOf(id) == name) return i;
    }
}

void CDryRunFolder::Insert(uint32_t id) {
    const size_t mask = m_aSlots.size() - 1;
    size_t i = HashOf(NameOf(id)) & mask;
    while (m_aSlots[i] != EMPTY && m_aSlots[i] != REMOVED) i = (i + 1) & mask;
    if (m_aSlots[i] == EMPTY) ++m_nUsed;
    m_aSlots[i] = id;
}

void CDryRunFolder::Reserve(size_t count) {
    if ((m_nUsed + count) * 4 < m_aSlots.size() * 3) return;
    const std::vector<uint32_t> held = HeldIds();
    size_t size = 16;
    while ((held.size() + count) * 4 >= size * 3) size *= 2;
    m_aSlots.assign(size, EMPTY);
    m_nUsed = 0;
    for (uint32_t id : held) Insert(id);
}

std::vector<uint32_t> CDryRunFolder::HeldIds() const {
    std::vector<uint32_t> held;
    for (uint32_t id : m_aSlots)
        if (id != EMPTY && id != REMOVED) held.push_back(id);
    return held;
}

void CDryRunFolder::DetectCaseFolding() {
    int probes = 0;
    for (uint32_t id : m_aSlots) {
        if (id == EMPTY || id == REMOVED) continue;
        std::string other(NameOf(id));
        if (!SwapAsciiCase(other) || Holds(other)) continue;
        m_bFoldsCase = m_FileSystem.Exists(m_strFolder + other);
        if (m_bFoldsCase || ++probes >= CASE_PROBES) return;
    }
}

int CDryRunFolder::Check(std::string_view newName, bool caseOnly) const {
    // Lengths as the kernel meets them: the whole name first, then each part in turn, a part
    // below a missing folder being refused for the folder.
    if (newName.size() >= size_t(PATH_MAX)) return ENAMETOOLONG;
    for (size_t from = 0; from <= newName.size();) {
        const size_t slash = std::min(newName.find('/', from), newName.size());
        if (slash - from > size_t(NAME_MAX)) {
            if (from == 0) return ENAMETOOLONG;
            return m_FileSystem.Exists(m_strFolder + std::string(newName.substr(0, from)))
                       ? ENAMETOOLONG
                       : ENOENT;
        }
        from = slash + 1;
    }
    if (!newName.empty() && newName.back() == '/') {
        // A name given as a folder: taken, it refuses the move as any taken name does; free,
        // the system refuses to make a file of it, once the way to it is there.
        const size_t end = newName.find_last_not_of('/');
        if (end == std::string_view::npos) return EEXIST;  // the folder itself
        const int named = Check(newName.substr(0, end + 1), caseOnly);
        return named == 0 ? ENOTDIR : named;
    }
    if (newName.find('/') != std::string_view::npos) {
        // Into a sub-folder, which no line of the batch moves out of: the disk tells.
        if (Holds(newName) || m_FileSystem.Exists(m_strFolder + std::string(newName)) ||
            (m_bFoldsCase && m_mapKeys.count(LowerCaseName(newName)) != 0))
            return EEXIST;
        // The way starts in this folder, whose names the moves change: a file there (one of
        // the list, or one a move brought) is no folder, and a name moved away is nothing.
        // Where the file system folds case and another spelling is held, the disk tells.
        const std::string_view first = newName.substr(0, newName.find('/'));
        if (first != "." && first != "..") {
            const size_t slot = Find(first);
            if (slot != NPOS) {
                const uint32_t id = m_aSlots[slot];
                if (id < m_aNames.size() || id >= LINE_ID) return ENOTDIR;
            } else if (!m_bFoldsCase || m_mapKeys.count(LowerCaseName(first)) == 0) {
                return ENOENT;
            }
        }
        const std::string parent =
            m_strFolder + std::string(newName.substr(0, newName.rfind('/') + 1));
        if (m_FileSystem.Exists(parent)) return 0;
        // Further on, the system's own answer: a file on the way is no folder.
        FileStatus status;
        const FsResult walked = m_FileSystem.Status(parent, status);
        return !walked && walked.nError == ENOTDIR ? ENOTDIR : ENOENT;
    }
    // A case change meets the file itself in other letters; only another file of exactly the
    // new spelling refuses it.
    if (caseOnly || !m_bFoldsCase) return Holds(newName) ? EEXIST : 0;
    return m_mapKeys.count(LowerCaseName(newName)) != 0 ? EEXIST : 0;
}

void CDryRunFolder::NoteGone(std::string_view name) {
    const size_t slot = Find(name);
    if (slot == NPOS) return;
    m_aSlots[slot] = REMOVED;
    if (m_bFoldsCase) {
        auto it = m_mapKeys.find(LowerCaseName(name));
        if (it != m_mapKeys.end() && --it->second == 0) m_mapKeys.erase(it);
    }
}

void CDryRunFolder::NoteMoved(std::string_view name, size_t line) {
    NoteGone(name);
    NoteCame(line);
}

void CDryRunFolder::NoteCame(size_t line) {
    const std::string_view newName = m_fnNewName(line);
    if (Find(newName) != NPOS) return;
    Reserve(1);
    Insert(LINE_ID | uint32_t(line));
    if (m_bFoldsCase) ++m_mapKeys[LowerCaseName(newName)];
}

}  // namespace quillet
