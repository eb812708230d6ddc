// A file kept open for appending records: write, flush to disk, and an advisory lock that
// tells other processes the file is still being written.
#pragma once

#include <string>
#include <string_view>

#include "platform/IFileSystem.h"

namespace quillet {

class CAppendFile {
public:
    CAppendFile() = default;
    ~CAppendFile() { Close(); }
    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;

    /// Creates path, which must not exist yet (mode 0600: what is appended is the user's own).
    FsResult Create(const std::string& path);
    /// Opens an existing file for appending.
    FsResult Open(const std::string& path);
    bool IsOpen() const { return m_nFd >= 0; }
    /// The path the file was opened or created under, or last moved to.
    const std::string& Path() const { return m_strPath; }

    /// Writes all of data at the end in one call where the system allows, so a record that a
    /// killed process had written is whole; without flushing it to disk.
    FsResult Append(std::string_view data);
    /// Flushes what was written to disk (fsync).
    FsResult Sync();
    /// Takes the exclusive lock, waiting for it when wait is set; false when another process
    /// holds it. The lock goes with the process: a killed writer leaves the file unlocked.
    bool Lock(bool wait);
    /// Cuts the file to its first size bytes.
    FsResult Truncate(size_t size);
    /// Renames the open file to newPath, never replacing a file there.
    FsResult MoveTo(const std::string& newPath);
    /// Closes the file (and so drops the lock).
    void Close();

private:
    int m_nFd = -1;
    std::string m_strPath;
};

}  // namespace quillet
