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
    /// them. Fails when the folder cannot be opened.
    virtual FsResult ListFolder(const std::string& path, std::vector<DirEntry>& entries) = 0;
    /// True when something exists at path (a dangling link too).
    virtual bool Exists(const std::string& path) = 0;
    /// Moves oldPath to newPath; never replaces an existing newPath.
    virtual FsResult Move(const std::string& oldPath, const std::string& newPath) = 0;
    /// Full path of the running program file.
    virtual std::string ProgramPath() = 0;
};

}  // namespace quillet
