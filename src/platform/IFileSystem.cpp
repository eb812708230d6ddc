// Helpers shared by every IFileSystem: splitting a path, the exact-name check and index.
#include "platform/IFileSystem.h"

#include <utility>

#include <cerrno>

namespace quillet {

FsResult IFileSystem::ForEachEntry(const std::string& path,
                                   const std::function<bool(DirEntry& entry)>& visit) {
    std::vector<DirEntry> entries;
    const FsResult listed = ListFolder(path, entries);
    for (DirEntry& entry : entries)
        if (!visit(entry)) break;
    return listed;
}

FsResult IFileSystem::ForEachBatch(const std::string& path, const DirBatchVisitor& visit) {
    return ForEachEntry(path, [&visit](DirEntry& entry) {
        const DirName name{entry.strName, entry.bDirectory};
        return visit({&name, 1});
    });
}

FsResult IFileSystem::MoveNameInFolder(const CFolderHandle& folder, const char* oldName,
                                       const char* newName, CFolderNameIndex* names) {
    return MoveInFolder(folder, folder.Path() + oldName, folder.Path() + newName, names);
}

FsResult IFileSystem::Status(const std::string& /*path*/, FileStatus& status) {
    status = FileStatus();
    return FsResult{false, ENOSYS};
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = "./";
        name = path;
        return;
    }
    folder.assign(path, 0, slash + 1);
    name.assign(path, slash + 1, std::string::npos);
}

bool HasExactEntry(IFileSystem& fileSystem, const std::string& path) {
    std::string folder, name;
    SplitPath(path, folder, name);
    std::vector<DirEntry> entries;
    if (!fileSystem.ListFolder(folder, entries)) return false;
    for (const DirEntry& entry : entries) {
        if (entry.strName == name) return true;
    }
    return false;
}

CFolderHandle::CFolderHandle(IFileSystem& fileSystem, std::string path)
    : m_FileSystem(fileSystem), m_strPath(std::move(path)) {
    m_nDescriptor = m_FileSystem.OpenFolder(m_strPath);
}

CFolderHandle::~CFolderHandle() {
    if (m_nDescriptor >= 0) m_FileSystem.CloseFolder(m_nDescriptor);
}

bool CFolderNameIndex::Contains(const std::string& path) {
    std::string folder, name;
    SplitPath(path, folder, name);
    auto it = m_mapFolders.find(folder);
    if (it == m_mapFolders.end()) {
        std::vector<DirEntry> entries;
        std::unordered_set<std::string> names;
        if (m_FileSystem.ListFolder(folder, entries)) {
            names.reserve(entries.size());
            for (DirEntry& entry : entries) names.insert(std::move(entry.strName));
        }
        it = m_mapFolders.emplace(folder, std::move(names)).first;
    }
    return it->second.count(name) != 0;
}

void CFolderNameIndex::NoteMoved(const std::string& oldPath, const std::string& newPath) {
    if (m_mapFolders.empty()) return;  // nothing listed yet: the usual case
    std::string folder, name;
    SplitPath(oldPath, folder, name);
    if (auto it = m_mapFolders.find(folder); it != m_mapFolders.end()) it->second.erase(name);
    SplitPath(newPath, folder, name);
    if (auto it = m_mapFolders.find(folder); it != m_mapFolders.end()) it->second.insert(name);
}

}  // namespace quillet
