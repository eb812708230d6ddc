// The file services the renamer needs: listing, existence, and a move that never replaces.
#pragma once

#include <string>
#include <vector>

namespace quillet {

struct DirEntry {
    std::string strName;    ///< name only, no folder part; any bytes but "/" and NUL
    bool bDirectory = false;  ///< a folder, or a link to one
};

/// Success plus the errno seen, so callers may handle specific cases.
struct FsResult {
    bool bOk = false;
    int nError = 0;
    explicit operator bool() const { return bOk; }
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    /// Every entry of the folder, "." and ".." included, in the order the file system returns
    /// them. Fails when the folder cannot be opened; entries is emptied first.
    virtual FsResult ListFolder(const std::string& path, std::vector<DirEntry>& entries) = 0;
    /// True when something exists at path (a dangling link too). On a file system that folds
    /// letter case this is also true for another spelling of an existing name.
    virtual bool Exists(const std::string& path) = 0;
    /// Moves oldPath to newPath; never replaces an existing newPath (nError is then EEXIST).
    /// A path holding a NUL byte fails with EINVAL before anything is touched.
    virtual FsResult Move(const std::string& oldPath, const std::string& newPath) = 0;
    /// Full path of the running program file.
    virtual std::string ProgramPath() = 0;
};

/// True when the folder part of path (up to its last "/") lists an entry spelled exactly as
/// the last part, byte for byte; the one check that tells a second file from another spelling
/// of the same one on a file system that folds case.
bool HasExactEntry(IFileSystem& fileSystem, const std::string& path);

/// Splits path at its last "/": the folder keeps the "/", the name is the rest. A path
/// without "/" is a name in the current folder "./".
void SplitPath(const std::string& path, std::string& folder, std::string& name);

}  // namespace quillet
