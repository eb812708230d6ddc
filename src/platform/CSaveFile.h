// A file written whole or not at all: the text goes to a temporary file beside the target,
// which takes the target's place only once all of it is on disk.
#pragma once

#include <string>
#include <string_view>

#include "platform/IFileSystem.h"

namespace quillet {

/// How a save treats the target and the new file's permission bits.
enum class SaveKind {
    Replace,       ///< always through a temporary file, made with the mode less the umask
    ReplaceExact,  ///< the same, with exactly the bits of the mode (a launcher's executable bit)
    /// As an editor saves a file the user named: an existing file keeps its bits (a new one
    /// gets the mode less the umask) and is refused when the user may not write it, and what
    /// cannot be replaced is written in place, as opening it for writing would: anything but
    /// a regular file (a link, a device, a folder, which then fails), and a file in a folder
    /// that takes no new entries.
    UserFile,
};

class CSaveFile {
public:
    CSaveFile() = default;
    /// A save not committed is dropped: its temporary file goes and the target stays as it was
    /// (a target written in place keeps what was written to it).
    ~CSaveFile() { Discard(); }
    CSaveFile(const CSaveFile&) = delete;
    CSaveFile& operator=(const CSaveFile&) = delete;

    /// Opens the file the text goes to. Every failure, of this call and of the next ones,
    /// names path (never the temporary name).
    FsResult Open(const std::string& path, SaveKind kind, unsigned mode);
    FsResult Write(std::string_view data);
    /// Puts what was written at path: through the temporary file, flushed to disk, renamed
    /// over path, then the folder flushed; in place, closed (which reports late write errors).
    FsResult Commit();

private:
    FsResult OpenInPlace();
    void Discard();

    int m_nFd = -1;
    std::string m_strPath;
    std::string m_strTemp;  ///< empty when writing in place
};

}  // namespace quillet
