// The file services the renamer needs: listing, existence, and a move that never replaces.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillet {

struct DirEntry {
    std::string strName;    ///< name only, no folder part; any bytes but "/" and NUL
    bool bDirectory = false;  ///< a folder, or a link to one
};

/// An entry as a listing hands it over in a batch: strName points into the listing's own buffer
/// and lives only while the batch is being visited.
struct DirName {
    std::string_view strName;
    bool bDirectory = false;  ///< a folder, or a link to one
};

/// Visits one batch of a listing; false stops it.
using DirBatchVisitor = std::function<bool(std::span<const DirName> batch)>;

/// Success plus the errno seen, so callers may handle specific cases.
struct FsResult {
    FsResult(bool ok = false, int error = 0, std::string message = {})
        : bOk(ok), nError(error), strMessage(std::move(message)) {}

    bool bOk = false;
    int nError = 0;
    /// "PATH: reason" when it failed, where the call fills it in (the platform/FileIo.h calls do).
    std::string strMessage;
    explicit operator bool() const { return bOk; }
};

/// What the sort orders by date and size need of a file.
struct FileStatus {
    uint64_t nSize = 0;
    int64_t nModifiedNs = 0;  ///< modification time, nanoseconds since 1970
};

class IFileSystem;

/// The exact spellings in the folders one batch of renames touches: each folder is listed once,
/// when first asked, and kept current by the batch's moves (IFileSystem::Move notes them).
class CFolderNameIndex {
public:
    explicit CFolderNameIndex(IFileSystem& fileSystem) : m_FileSystem(fileSystem) {}

    /// True when the folder of path holds an entry spelled exactly as path's last part. A
    /// folder that cannot be listed holds nothing.
    bool Contains(const std::string& path);
    /// Records a move that took place, in the folders already listed.
    void NoteMoved(const std::string& oldPath, const std::string& newPath);
    /// False until a folder was listed: until then a move has nothing to record.
    bool HasListed() const { return !m_mapFolders.empty(); }

private:
    IFileSystem& m_FileSystem;
    /// folder (ending in "/") -> its entries; a folder not yet listed is absent.
    std::unordered_map<std::string, std::unordered_set<std::string>> m_mapFolders;
};

/// A folder held open while a batch of moves runs in it: the moves name their files relative
/// to its descriptor, so the kernel walks the folder's path once per batch instead of twice
/// per move. Paths outside it, and every path when it could not be opened, work as they are.
class CFolderHandle {
public:
    /// Opens path (ending in "/") through the file system.
    CFolderHandle(IFileSystem& fileSystem, std::string path);
    ~CFolderHandle();
    CFolderHandle(const CFolderHandle&) = delete;
    CFolderHandle& operator=(const CFolderHandle&) = delete;

    const std::string& Path() const { return m_strPath; }
    /// The open descriptor, or -1.
    int Descriptor() const { return m_nDescriptor; }

private:
    IFileSystem& m_FileSystem;
    std::string m_strPath;
    int m_nDescriptor = -1;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    /// Every entry of the folder, "." and ".." included, in the order the file system returns
    /// them. Fails when the folder cannot be opened; entries is emptied first.
    virtual FsResult ListFolder(const std::string& path, std::vector<DirEntry>& entries) = 0;
    /// The entries of ListFolder handed to visit one at a time (it may move from them) until it
    /// returns false, for a caller that keeps few of them, so a large folder is never held as
    /// a list. This default lists first.
    virtual FsResult ForEachEntry(const std::string& path,
                                  const std::function<bool(DirEntry& entry)>& visit);
    /// The entries of ForEachEntry in batches of names that are not copied, one call per batch
    /// instead of per entry, for a caller that reads a large folder whole. This default hands
    /// over the entries of ForEachEntry one at a time.
    virtual FsResult ForEachBatch(const std::string& path, const DirBatchVisitor& visit);
    /// True when something exists at path (a dangling link too). On a file system that folds
    /// letter case this is also true for another spelling of an existing name.
    virtual bool Exists(const std::string& path) = 0;
    /// Moves oldPath to newPath; never replaces an existing newPath (nError is then EEXIST).
    /// A path holding a NUL byte fails with EINVAL before anything is touched. names, when
    /// given, is the batch's exact-name listing: checked where the file system leaves the
    /// target to be checked by hand, and told of the move when it took place.
    virtual FsResult Move(const std::string& oldPath, const std::string& newPath,
                          CFolderNameIndex* names) = 0;
    FsResult Move(const std::string& oldPath, const std::string& newPath) {
        return Move(oldPath, newPath, nullptr);
    }
    /// Move inside an open folder: the same result, the paths (full, as in every message)
    /// resolved against the folder's descriptor where they lie below it.
    virtual FsResult MoveInFolder(const CFolderHandle& folder, const std::string& oldPath,
                                  const std::string& newPath, CFolderNameIndex* names) {
        (void)folder;
        return Move(oldPath, newPath, names);
    }
    /// MoveInFolder for two names below the folder, given relative to it (the batch's own
    /// moves), so that a move makes no path: the same result and messages as MoveInFolder on
    /// the folder's path plus each name. Each name ends at its first NUL, so the caller makes
    /// sure that neither holds one. This default makes the two paths and calls MoveInFolder.
    virtual FsResult MoveNameInFolder(const CFolderHandle& folder, const char* oldName,
                                      const char* newName, CFolderNameIndex* names);
    /// A descriptor of the folder for MoveInFolder, or -1 where there is none.
    virtual int OpenFolder(const std::string& path) {
        (void)path;
        return -1;
    }
    virtual void CloseFolder(int descriptor) { (void)descriptor; }
    /// Full path of the running program file.
    virtual std::string ProgramPath() = 0;
    /// Size and modification time of path, following a link (a dangling link gives its own).
    /// A file system that cannot tell fails with ENOSYS.
    virtual FsResult Status(const std::string& path, FileStatus& status);
};

/// True when the folder part of path (up to its last "/") lists an entry spelled exactly as
/// the last part, byte for byte; the one check that tells a second file from another spelling
/// of the same one on a file system that folds case.
bool HasExactEntry(IFileSystem& fileSystem, const std::string& path);

/// Splits path at its last "/": the folder keeps the "/", the name is the rest. A path
/// without "/" is a name in the current folder "./".
void SplitPath(const std::string& path, std::string& folder, std::string& name);

}  // namespace quillet
