// A folder as an apply would find it, move by move, without moving anything.
#include "core/CDryRunFolder.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "core/NameCase.h"
#include "platform/IFileSystem.h"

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

}  // namespace

CDryRunFolder::CDryRunFolder(IFileSystem& fileSystem, std::string folder)
    : m_FileSystem(fileSystem), m_strFolder(std::move(folder)) {
    std::vector<DirEntry> entries;
    if (!m_FileSystem.ListFolder(m_strFolder, entries)) return;
    m_setNames.reserve(entries.size());
    for (DirEntry& entry : entries) m_setNames.insert(std::move(entry.strName));
    DetectCaseFolding();
    if (!m_bFoldsCase) return;  // the exact names are the keys
    m_mapKeys.reserve(m_setNames.size());
    for (const std::string& name : m_setNames) ++m_mapKeys[LowerCaseName(name)];
}

void CDryRunFolder::DetectCaseFolding() {
    int probes = 0;
    for (const std::string& name : m_setNames) {
        std::string other = name;
        if (!SwapAsciiCase(other) || m_setNames.count(other) != 0) continue;
        m_bFoldsCase = m_FileSystem.Exists(m_strFolder + other);
        if (m_bFoldsCase || ++probes >= CASE_PROBES) return;
    }
}

int CDryRunFolder::Check(const std::string& newName, bool caseOnly) const {
    if (newName.find('/') != std::string::npos) {
        // Into a sub-folder, which no line of the batch moves out of: the disk tells.
        if (m_setNames.count(newName) != 0 || m_FileSystem.Exists(m_strFolder + newName))
            return EEXIST;
        const std::string parent = m_strFolder + newName.substr(0, newName.rfind('/') + 1);
        return m_FileSystem.Exists(parent) ? 0 : ENOENT;
    }
    // A case change meets the file itself in other letters; only another file of exactly the
    // new spelling refuses it.
    if (caseOnly) return m_setNames.count(newName) != 0 ? EEXIST : 0;
    if (!m_bFoldsCase) return m_setNames.count(newName) != 0 ? EEXIST : 0;
    return m_mapKeys.count(LowerCaseName(newName)) != 0 ? EEXIST : 0;
}

void CDryRunFolder::NoteMoved(const std::string& name, const std::string& newName) {
    if (m_setNames.erase(name) != 0 && m_bFoldsCase) {
        auto it = m_mapKeys.find(LowerCaseName(name));
        if (it != m_mapKeys.end() && --it->second == 0) m_mapKeys.erase(it);
    }
    if (m_setNames.insert(newName).second && m_bFoldsCase) ++m_mapKeys[LowerCaseName(newName)];
}

}  // namespace quillet
