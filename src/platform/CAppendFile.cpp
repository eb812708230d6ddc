// A file kept open for appending records, over open/write/fsync/flock.
#include "platform/CAppendFile.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Descriptor.h"
#include "platform/FileIo.h"

namespace quillet {

namespace {

FsResult OpenAt(const std::string& path, int flags, int& fd) {
    if (path.find('\0') != std::string::npos) return FileError(path, EINVAL);
    fd = ::open(path.c_str(), flags | O_WRONLY | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return FileError(path, errno);
    return {true, 0, {}};
}

}  // namespace

FsResult CAppendFile::Create(const std::string& path) {
    Close();
    FsResult result = OpenAt(path, O_CREAT | O_EXCL, m_nFd);
    if (result) m_strPath = path;
    return result;
}

FsResult CAppendFile::Open(const std::string& path) {
    Close();
    FsResult result = OpenAt(path, 0, m_nFd);
    if (result) m_strPath = path;
    return result;
}

FsResult CAppendFile::Append(std::string_view data) {
    if (m_nFd < 0) return FileError(m_strPath, EBADF);
    return WriteAll(m_nFd, data, m_strPath);
}

FsResult CAppendFile::Sync() {
    if (m_nFd < 0) return FileError(m_strPath, EBADF);
    if (::fsync(m_nFd) != 0) return FileError(m_strPath, errno);
    return {true, 0, {}};
}

bool CAppendFile::Lock(bool wait) {
    if (m_nFd < 0) return false;
    for (;;) {
        if (::flock(m_nFd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
        if (errno != EINTR) return false;
    }
}

FsResult CAppendFile::Truncate(size_t size) {
    if (m_nFd < 0) return FileError(m_strPath, EBADF);
    if (::ftruncate(m_nFd, off_t(size)) != 0) return FileError(m_strPath, errno);
    return {true, 0, {}};
}

FsResult CAppendFile::MoveTo(const std::string& newPath) {
    FsResult result = RenameNoReplace(m_strPath, newPath);
    if (result) m_strPath = newPath;
    return result;
}

void CAppendFile::Close() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
}

}  // namespace quillet
