// A file written whole or not at all, over open/write/fsync/rename.
#include "platform/CSaveFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Descriptor.h"
#include "platform/FileIo.h"

namespace quillet {

namespace {

FsResult Ok() { return {true, 0, {}}; }

}  // namespace

FsResult CSaveFile::Open(const std::string& path, SaveKind kind, unsigned mode) {
    Discard();
    m_strPath = path;
    if (path.find('\0') != std::string::npos) return FileError(path, EINVAL);
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (kind == SaveKind::UserFile && exists && !S_ISREG(st.st_mode)) return OpenInPlace();
    // A file the user may not write stays as it is, as opening it for writing would leave it.
    if (kind == SaveKind::UserFile && exists && ::access(path.c_str(), W_OK) != 0)
        return FileError(path, errno);

    static std::mt19937 random{std::random_device{}()};
    // An exact or a kept mode is set once the file is ours; until then only we may read it.
    const bool setsMode = kind == SaveKind::ReplaceExact || (kind == SaveKind::UserFile && exists);
    const mode_t createMode = setsMode ? 0600 : mode_t(mode);
    for (int attempt = 0; attempt < 64 && m_nFd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x~", unsigned(random()));
        m_strTemp = path + suffix;
        m_nFd = ::open(m_strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (m_nFd >= 0 || errno == EEXIST) continue;
        const int error = errno;
        m_strTemp.clear();
        // A folder we may not add to may still hold a file we may write.
        if (kind == SaveKind::UserFile && exists && error == EACCES) return OpenInPlace();
        return FileError(path, error);
    }
    if (m_nFd < 0) {
        m_strTemp.clear();
        return FileError(path, EEXIST);
    }
    const mode_t bits = kind == SaveKind::ReplaceExact ? mode_t(mode) : st.st_mode & 07777;
    if (setsMode && ::fchmod(m_nFd, bits) != 0) {
        const int error = errno;
        Discard();
        return FileError(path, error);
    }
    return Ok();
}

FsResult CSaveFile::OpenInPlace() {
    m_nFd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_nFd < 0) return FileError(m_strPath, errno);
    return Ok();
}

FsResult CSaveFile::Write(std::string_view data) {
    if (m_nFd < 0) return FileError(m_strPath, EBADF);
    return WriteAll(m_nFd, data, m_strPath);
}

FsResult CSaveFile::Commit() {
    if (m_nFd < 0) return FileError(m_strPath, EBADF);
    int error = 0;
    if (!m_strTemp.empty() && ::fsync(m_nFd) != 0) error = errno;
    if (::close(m_nFd) != 0 && error == 0) error = errno;
    m_nFd = -1;
    if (error == 0 && !m_strTemp.empty() && ::rename(m_strTemp.c_str(), m_strPath.c_str()) != 0)
        error = errno;
    if (error != 0) {
        Discard();
        return FileError(m_strPath, error);
    }
    if (m_strTemp.empty()) return Ok();
    m_strTemp.clear();
    std::string folder, name;
    SplitPath(m_strPath, folder, name);
    return SyncFolder(folder);
}

void CSaveFile::Discard() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
    if (!m_strTemp.empty()) ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
}

}  // namespace quillet
