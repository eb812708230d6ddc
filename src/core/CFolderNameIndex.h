// The exact spellings in the folders one apply or undo touches: each folder is listed once,
// when first asked, and kept current by the batch's own moves.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quillet {

class IFileSystem;

class CFolderNameIndex {
public:
    explicit CFolderNameIndex(IFileSystem& fileSystem) : m_FileSystem(fileSystem) {}

    /// True when the folder of path holds an entry spelled exactly as path's last part. A
    /// folder that cannot be listed holds nothing.
    bool Contains(const std::string& path);
    /// Records a move that took place, in the folders already listed.
    void NoteMoved(const std::string& oldPath, const std::string& newPath);

private:
    IFileSystem& m_FileSystem;
    /// folder (ending in "/") -> its entries; a folder not yet listed is absent.
    std::unordered_map<std::string, std::unordered_set<std::string>> m_mapFolders;
};

}  // namespace quillet
