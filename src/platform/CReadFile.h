// A file opened for reading in steps: opening and each read report apart, so a caller can
// tell a file that is not there from one that fails half way, and read no more than it needs.
#pragma once

#include <cstddef>
#include <string>

#include "platform/IFileSystem.h"

namespace quillet {

class CReadFile {
public:
    /// What Open takes for a file.
    enum class Kind {
        Any,          ///< whatever opens (a folder opens, then fails to read: EISDIR)
        RegularOnly,  ///< a plain file only (EISDIR for a folder, EINVAL for the rest),
                      ///< opened without waiting, so a pipe with no writer cannot hang
    };

    CReadFile() = default;
    ~CReadFile() { Close(); }
    CReadFile(const CReadFile&) = delete;
    CReadFile& operator=(const CReadFile&) = delete;

    FsResult Open(const std::string& path, Kind kind = Kind::Any);
    /// Appends to out until it holds want bytes or the file ends. out grows only by what was
    /// read, so a large want costs nothing; after a failure out keeps what was read before.
    FsResult ReadUpTo(std::string& out, size_t want);
    /// The size a regular file had when opened, 0 for anything else: a hint for reserving.
    size_t SizeHint() const { return m_nSizeHint; }
    void Close();

private:
    int m_nFd = -1;
    std::string m_strPath;
    size_t m_nSizeHint = 0;
};

}  // namespace quillet
