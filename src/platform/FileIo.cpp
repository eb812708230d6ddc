// The platform's small file API over the POSIX calls.
#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

bool HasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

FsResult Ok() { return {true, 0, {}}; }

std::string FolderOf(const std::string& path) {
    std::string folder, name;
    SplitPath(path, folder, name);
    return folder;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

/// Writes all of data, going on after a short write or a signal.
bool WriteAll(int fd, std::string_view data, int& error) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data.remove_prefix(size_t(written));
    }
    return true;
}

std::string XdgHome(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return WithSlash(value);
    std::string home = HomeFolder();
    if (home == "/") home.clear();
    return home + "/" + fallback + "/";
}

}  // namespace

FsResult FileError(const std::string& path, int error) {
    return {false, error, path + ": " + std::strerror(error)};
}

FsResult FileError(const std::string& path, const std::string& reason) {
    return {false, 0, path + ": " + reason};
}

FsResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& content) {
    content.clear();
    if (HasNul(path)) return FileError(path, EINVAL);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileError(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FileError(path, EISDIR);
    }
    // The size is only a hint (pipes and /proc files say 0); the limit holds on what is read.
    if (S_ISREG(st.st_mode) && st.st_size > 0 && size_t(st.st_size) <= maxBytes)
        content.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            content.clear();
            return FileError(path, error);
        }
        if (got == 0) break;
        if (content.size() + size_t(got) > maxBytes) {
            ::close(fd);
            content.clear();
            return FileError(path, EFBIG);
        }
        content.append(buffer, size_t(got));
    }
    ::close(fd);
    return Ok();
}

FsResult ReadFileTail(const std::string& path, size_t bytes, std::string& tail) {
    tail.clear();
    if (HasNul(path)) return FileError(path, EINVAL);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileError(path, errno);
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    else if (!S_ISREG(st.st_mode)) error = EINVAL;  // a pipe or a device has no end to read
    if (error == 0) {
        const size_t size = size_t(st.st_size);
        const size_t start = size > bytes ? size - bytes : 0;
        tail.resize(size - start);
        size_t got = 0;
        while (got < tail.size()) {
            const ssize_t read = ::pread(fd, tail.data() + got, tail.size() - got,
                                         off_t(start + got));
            if (read < 0 && errno == EINTR) continue;
            if (read < 0) {
                error = errno;
                break;
            }
            if (read == 0) break;  // cut shorter meanwhile
            got += size_t(read);
        }
        tail.resize(error == 0 ? got : 0);
    }
    ::close(fd);
    return error == 0 ? Ok() : FileError(path, error);
}

FsResult ReplaceFile(const std::string& path, std::string_view content, unsigned mode) {
    if (HasNul(path)) return FileError(path, EINVAL);
    static std::mt19937 random{std::random_device{}()};
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x~", unsigned(random()));
        tempPath = path + suffix;
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd < 0 && errno != EEXIST) return FileError(tempPath, errno);
    }
    if (fd < 0) return FileError(tempPath, EEXIST);
    int error = 0;
    bool ok = WriteAll(fd, content, error);
    if (ok && ::fsync(fd) != 0) ok = false, error = errno;
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(tempPath.c_str());
        return FileError(path, renameError);
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return FileError(tempPath, error);
    }
    return SyncFolder(FolderOf(path));
}

FsResult SyncFolder(const std::string& path) {
    if (HasNul(path)) return FileError(path, EINVAL);
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileError(path, errno);
    // Some file systems cannot flush a folder on its own (EINVAL); their entries are then as
    // safe as that file system makes them.
    const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
    const int error = errno;
    ::close(fd);
    return failed ? FileError(path, error) : Ok();
}

FsResult RenameNoReplace(const std::string& from, const std::string& to) {
    if (HasNul(from) || HasNul(to)) return FileError(to, EINVAL);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Ok();
    if (errno != EINVAL && errno != ENOSYS) return FileError(to, errno);
    // Without the flag: a link never replaces its target either.
    if (::link(from.c_str(), to.c_str()) != 0) return FileError(to, errno);
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return FileError(from, error);
    }
    return Ok();
}

FsResult RemoveFile(const std::string& path) {
    if (HasNul(path)) return FileError(path, EINVAL);
    if (::unlink(path.c_str()) != 0) return FileError(path, errno);
    return Ok();
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !HasNul(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FsResult MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return FileError(path, ENOENT);
    if (HasNul(path)) return FileError(path, EINVAL);
    if (IsFolder(path)) return Ok();
    // Each prefix that ends before a "/" is a folder to make, then the whole path.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), mode_t(mode)) != 0) {
            const int error = errno;
            if (error != EEXIST) return FileError(part, error);
            if (!IsFolder(part)) return FileError(part, ENOTDIR);
        }
        if (end == std::string::npos || end + 1 >= path.size()) break;
    }
    return IsFolder(path) ? Ok() : FileError(path, ENOTDIR);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    // Without $HOME (a service, a stripped environment) the password entry still knows it.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr &&
                                                   pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/";
}

std::string XdgDataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }
std::string XdgStateHome() { return XdgHome("XDG_STATE_HOME", ".local/state"); }
std::string XdgConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

}  // namespace quillet
