// The platform's small file API over the POSIX calls.
#include "platform/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CReadFile.h"
#include "platform/Descriptor.h"

namespace quillet {

namespace {

bool HasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

FsResult Ok() { return {true, 0, {}}; }

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string XdgHome(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return WithSlash(value);
    std::string home = HomeFolder();
    if (home == "/") home.clear();
    return home + "/" + fallback + "/";
}

/// Whether a folder's record is a folder or a link to one (a dangling link is none); the
/// record's own type spares the status call for all but links and file systems without it.
bool IsFolderRecord(int folderFd, const dirent64& record) {
    if (record.d_type == DT_DIR) return true;
    if (record.d_type != DT_LNK && record.d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(folderFd, record.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

/// Reads the folder's records straight from getdents64, a buffer at a time, and hands each
/// buffer's records to onRecords(folder descriptor, records) until it returns false. readdir
/// would hand them over one call at a time, with a lock around each.
template <typename OnRecords>
FsResult ReadFolderRecords(const std::string& path, OnRecords onRecords) {
    if (HasNul(path)) return FileError(path, EINVAL);
    const int fd = ::open(path.empty() ? "." : path.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileError(path, errno);
    // 64 KiB holds about 2,000 records and stays below the size from which malloc maps (and
    // unmaps) fresh pages for every listing.
    constexpr size_t BUFFER_BYTES = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[BUFFER_BYTES]);
    std::vector<const dirent64*> records;
    int error = 0;
    for (bool more = true; more;) {
        const ssize_t got = ::getdents64(fd, buffer.get(), BUFFER_BYTES);
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        // The kernel aligns each record to 8 bytes in the buffer, which new[] aligns further.
        records.clear();
        for (size_t at = 0; at < size_t(got);) {
            const auto* record = reinterpret_cast<const dirent64*>(buffer.get() + at);
            records.push_back(record);
            at += record->d_reclen;
        }
        more = onRecords(fd, std::span<const dirent64*>(records));
    }
    ::close(fd);
    return error != 0 ? FileError(path, error) : Ok();
}

}  // namespace

FsResult FileError(const std::string& path, int error) {
    return {false, error, path + ": " + std::strerror(error)};
}

FsResult FileError(const std::string& path, const std::string& reason) {
    return {false, 0, path + ": " + reason};
}

FsResult WriteAll(int fd, std::string_view data, const std::string& path) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return FileError(path, errno);
        }
        data.remove_prefix(size_t(written));
    }
    return Ok();
}

FsResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& content) {
    content.clear();
    CReadFile file;
    if (FsResult opened = file.Open(path); !opened) return opened;
    // The size is only a hint (pipes and /proc files say 0); the limit holds on what is read.
    if (file.SizeHint() <= maxBytes) content.reserve(file.SizeHint());
    const size_t want = maxBytes == std::numeric_limits<size_t>::max() ? maxBytes : maxBytes + 1;
    FsResult read = file.ReadUpTo(content, want);
    if (read && content.size() > maxBytes) read = FileError(path, EFBIG);
    if (!read) content.clear();
    return read;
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

FsResult ReplaceFile(const std::string& path, std::string_view content, unsigned mode,
                     SaveKind kind) {
    CSaveFile file;
    FsResult result = file.Open(path, kind, mode);
    if (result) result = file.Write(content);
    if (result) result = file.Commit();
    return result;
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

FsResult KindOfFile(const std::string& path, FileKind& kind, Links links) {
    kind = FileKind::Other;
    if (HasNul(path)) return FileError(path, EINVAL);
    struct stat st {};
    const int status = links == Links::Follow ? ::stat(path.c_str(), &st)
                                              : ::lstat(path.c_str(), &st);
    if (status != 0) return FileError(path, errno);
    if (S_ISREG(st.st_mode)) kind = FileKind::Regular;
    else if (S_ISDIR(st.st_mode)) kind = FileKind::Folder;
    else if (S_ISLNK(st.st_mode)) kind = FileKind::Link;
    return Ok();
}

FsResult ForEachBatch(const std::string& path, const DirBatchVisitor& visit) {
    std::vector<DirName> batch;
    return ReadFolderRecords(path, [&](int fd, std::span<const dirent64*> records) {
        batch.clear();
        for (const dirent64* record : records)
            batch.push_back({record->d_name, IsFolderRecord(fd, *record)});
        return visit(batch);
    });
}

FsResult ForEachEntry(const std::string& path, const std::function<bool(DirEntry&)>& visit) {
    DirEntry item;
    return ReadFolderRecords(path, [&](int fd, std::span<const dirent64*> records) {
        // One entry at a time, so that a walk that stops early looks at no link beyond it.
        for (const dirent64* record : records) {
            item.strName = record->d_name;
            item.bDirectory = IsFolderRecord(fd, *record);
            if (!visit(item)) return false;
        }
        return true;
    });
}

bool CanListFolder(const std::string& path) {
    return IsFolder(path) && ForEachEntry(path, [](DirEntry&) { return false; });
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

FsResult AbsolutePath(const std::string& path, std::string& absolute) {
    if (!path.empty() && path[0] == '/') {
        absolute = path;
        return Ok();
    }
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (cwd == nullptr) return FileError(path, errno);
    absolute = cwd.get();
    if (absolute.back() != '/') absolute += '/';
    absolute += path;
    return Ok();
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
