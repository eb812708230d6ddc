// A folder as an apply would find it, move by move, without moving anything: the command
// line's preview plays the apply through it to say what Apply would refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/IFileSystem.h"

namespace quillet {

class CDryRunFolder {
public:
    /// The new name of a line that moves, read in place; valid while the folder is in use.
    using NewNameOfLine = std::function<std::string_view(size_t line)>;

    /// Lists folder (ending in "/") once. names and others are the folder's files and other
    /// entries as they were read before, and stay unchanged while this folder is in use: the
    /// listing is held as which of them are still there, plus any entry that is new, so a large
    /// folder is not held twice. A folder that cannot be listed holds nothing.
    CDryRunFolder(IFileSystem& fileSystem, std::string folder,
                  const std::vector<std::string>& names, const std::vector<DirEntry>& others,
                  NewNameOfLine newNameOfLine);

    /// What a no-replace move to newName (relative to the folder; it may lead into a
    /// sub-folder) would meet after the moves noted so far: 0 when it would be made, EEXIST
    /// when the name is taken, ENOENT when the sub-folder is missing (ENOTDIR when a file
    /// stands on the way to it, or when a free name ends in "/"), ENAMETOOLONG when the name
    /// or a part of it is longer than the system takes. A case-only change is refused only by another file of exactly that
    /// spelling, as Apply does.
    int Check(std::string_view newName, bool caseOnly) const;
    /// Takes the move of name to the new name of line as made: the old name is free from now
    /// on, the new one taken.
    void NoteMoved(std::string_view name, size_t line);
    /// The two halves of NoteMoved: name is free from now on; the new name of line is taken.
    void NoteGone(std::string_view name);
    void NoteCame(size_t line);
    /// False when the folder lists no such name (any more).
    bool Holds(std::string_view name) const { return Find(name) != NPOS; }

private:
    static constexpr uint32_t EMPTY = 0xFFFFFFFFu;
    static constexpr uint32_t REMOVED = 0xFFFFFFFEu;
    /// Ids from here on stand for the new names of lines (id - LINE_ID).
    static constexpr uint32_t LINE_ID = 0x80000000u;
    static constexpr size_t NPOS = size_t(-1);

    /// Id i names names[i], then others, then the new entries of the listing, then lines.
    std::string_view NameOf(uint32_t id) const;
    /// The slot that holds name, or NPOS.
    size_t Find(std::string_view name) const;
    /// Adds id, whose name is not held yet.
    void Insert(uint32_t id);
    void Erase(std::string_view name);
    /// Makes room for count more ids.
    void Reserve(size_t count);
    /// Asks the disk whether another spelling of a listed name exists.
    void DetectCaseFolding();
    std::vector<uint32_t> HeldIds() const;

    IFileSystem& m_FileSystem;
    std::string m_strFolder;
    const std::vector<std::string>& m_aNames;
    const std::vector<DirEntry>& m_aOthers;
    NewNameOfLine m_fnNewName;
    std::vector<std::string> m_aNew;  ///< listed, but neither in names nor in others
    /// Open addressing, linear probing: the ids of the names the folder holds now.
    /// invariant: m_nUsed (held and removed slots) stays below three quarters of the slots.
    std::vector<uint32_t> m_aSlots;
    size_t m_nUsed = 0;
    bool m_bFoldsCase = false;
    /// Only where the file system folds case: how many held names lower-case to each key
    /// (invariant: no count is 0).
    std::unordered_map<std::string, int> m_mapKeys;
};

}  // namespace quillet
