// A file opened for reading in steps, over open/fstat/read.
#include "platform/CReadFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIo.h"

namespace quillet {

FsResult CReadFile::Open(const std::string& path, Kind kind) {
    Close();
    if (path.find('\0') != std::string::npos) return FileError(path, EINVAL);
    const int flags = O_RDONLY | O_CLOEXEC | (kind == Kind::RegularOnly ? O_NONBLOCK : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return FileError(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) st.st_mode = 0;  // unknown: no size hint, and no plain file
    if (kind == Kind::RegularOnly) {
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return FileError(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    m_nFd = fd;
    m_strPath = path;
    m_nSizeHint = S_ISREG(st.st_mode) && st.st_size > 0 ? size_t(st.st_size) : 0;
    return {true, 0, {}};
}

FsResult CReadFile::ReadUpTo(std::string& out, size_t want) {
    if (m_nFd < 0) return FileError(m_strPath, EBADF);
    char buffer[65536];
    while (out.size() < want) {
        const ssize_t got = ::read(m_nFd, buffer, std::min(want - out.size(), sizeof buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileError(m_strPath, errno);
        if (got == 0) break;
        out.append(buffer, size_t(got));
    }
    return {true, 0, {}};
}

void CReadFile::Close() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
    m_nSizeHint = 0;
}

}  // namespace quillet
