// A folder as an apply would find it, move by move, without moving anything: the command
// line's preview plays the apply through it to say what Apply would refuse.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quillet {

class IFileSystem;

class CDryRunFolder {
public:
    /// Lists folder (ending in "/") once; a folder that cannot be listed holds nothing.
    CDryRunFolder(IFileSystem& fileSystem, std::string folder);

    /// What a no-replace move to newName (relative to the folder; it may lead into a
    /// sub-folder) would meet after the moves noted so far: 0 when it would be made, EEXIST
    /// when the name is taken, ENOENT when the sub-folder is missing. A case-only change is
    /// refused only by another file of exactly that spelling, as Apply does.
    int Check(const std::string& newName, bool caseOnly) const;
    /// Takes the move as made: the old name is free from now on, the new one taken.
    void NoteMoved(const std::string& name, const std::string& newName);
    /// False when the folder lists no such name (any more).
    bool Holds(const std::string& name) const { return m_setNames.count(name) != 0; }

private:
    /// Asks the disk whether another spelling of a listed name exists.
    void DetectCaseFolding();

    IFileSystem& m_FileSystem;
    std::string m_strFolder;
    bool m_bFoldsCase = false;
    /// Only where the file system folds case: how many names of m_setNames lower-case to
    /// each key (invariant: no count is 0).
    std::unordered_set<std::string> m_setNames;
    std::unordered_map<std::string, int> m_mapKeys;
};

}  // namespace quillet
