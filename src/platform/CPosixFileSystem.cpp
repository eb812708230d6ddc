// IFileSystem over the POSIX calls. No move here ever replaces a file: POSIX rename() would.
#include "platform/CPosixFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIo.h"

namespace quillet {

namespace {

bool HasNul(const std::string& path) { return path.find('\0') != std::string::npos; }


/// A path as the *at calls take it: below an open folder, its descriptor and the rest.
struct AtPath {
    int nDir;
    const char* szName;
};

AtPath Resolve(const std::string& path, const CFolderHandle* folder) {
    if (folder != nullptr && folder->Descriptor() >= 0) {
        const std::string& base = folder->Path();
        if (path.size() > base.size() && path.compare(0, base.size(), base) == 0)
            return {folder->Descriptor(), path.c_str() + base.size()};
    }
    return {AT_FDCWD, path.c_str()};
}

FsResult Moved(const std::string& oldPath, const std::string& newPath, CFolderNameIndex* names) {
    if (names != nullptr) names->NoteMoved(oldPath, newPath);
    return {true, 0};
}

}  // namespace

FsResult CPosixFileSystem::ListFolder(const std::string& path, std::vector<DirEntry>& entries) {
    entries.clear();
    return quillet::ForEachEntry(path, [&entries](DirEntry& entry) {
        entries.push_back(std::move(entry));
        return true;
    });
}

FsResult CPosixFileSystem::ForEachEntry(const std::string& path,
                                        const std::function<bool(DirEntry& entry)>& visit) {
    return quillet::ForEachEntry(path, visit);
}

FsResult CPosixFileSystem::ForEachBatch(const std::string& path, const DirBatchVisitor& visit) {
    return quillet::ForEachBatch(path, visit);
}

bool CPosixFileSystem::Exists(const std::string& path) {
    if (HasNul(path)) return false;
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

int CPosixFileSystem::Call(MoveCall call, int fromDir, const char* from, int toDir,
                           const char* to) {
    int result = -1;
    switch (call) {
    case MoveCall::RenameNoReplace:
        result = renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE);
        break;
    case MoveCall::Link:
        result = linkat(fromDir, from, toDir, to, 0);
        break;
    case MoveCall::Unlink:
        result = unlinkat(fromDir, from, 0);
        break;
    case MoveCall::ClaimTarget: {
        const int fd = openat(fromDir, from, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0600);
        if (fd >= 0) result = close(fd);
        break;
    }
    case MoveCall::RenameOver:
        result = renameat(fromDir, from, toDir, to);
        break;
    }
    return result == 0 ? 0 : errno;
}

FsResult CPosixFileSystem::Move(const std::string& oldPath, const std::string& newPath,
                                CFolderNameIndex* names) {
    return MoveFrom(nullptr, oldPath, newPath, names);
}

FsResult CPosixFileSystem::MoveInFolder(const CFolderHandle& folder, const std::string& oldPath,
                                        const std::string& newPath, CFolderNameIndex* names) {
    return MoveFrom(&folder, oldPath, newPath, names);
}

FsResult CPosixFileSystem::MoveNameInFolder(const CFolderHandle& folder, const char* oldName,
                                            const char* newName, CFolderNameIndex* names) {
    // What Resolve would not take relative to the folder goes as full paths.
    if (folder.Descriptor() < 0 || *oldName == '\0' || *newName == '\0')
        return IFileSystem::MoveNameInFolder(folder, oldName, newName, names);
    const int error =
        Call(MoveCall::RenameNoReplace, folder.Descriptor(), oldName, folder.Descriptor(), newName);
    if (error == 0) {
        if (names != nullptr && names->HasListed())
            names->NoteMoved(folder.Path() + oldName, folder.Path() + newName);
        return {true, 0};
    }
    const std::string oldPath = folder.Path() + oldName, newPath = folder.Path() + newName;
    if (error == EINVAL || error == ENOSYS) return MoveByLink(oldPath, newPath, names, &folder);
    return FileError(newPath, error);
}

int CPosixFileSystem::OpenFolder(const std::string& path) {
    if (HasNul(path)) return -1;
    return open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void CPosixFileSystem::CloseFolder(int descriptor) { close(descriptor); }

FsResult CPosixFileSystem::MoveFrom(const CFolderHandle* folder, const std::string& oldPath,
                                    const std::string& newPath, CFolderNameIndex* names) {
    if (HasNul(oldPath) || HasNul(newPath)) return FileError(newPath, EINVAL);
    const AtPath from = Resolve(oldPath, folder), to = Resolve(newPath, folder);
    const int error = Call(MoveCall::RenameNoReplace, from.nDir, from.szName, to.nDir, to.szName);
    if (error == 0) return Moved(oldPath, newPath, names);
    if (error == EINVAL || error == ENOSYS) return MoveByLink(oldPath, newPath, names, folder);
    return FileError(newPath, error);
}

FsResult CPosixFileSystem::MoveByLink(const std::string& oldPath, const std::string& newPath,
                                      CFolderNameIndex* names, const CFolderHandle* folder) {
    if (HasNul(oldPath) || HasNul(newPath)) return FileError(newPath, EINVAL);
    const AtPath from = Resolve(oldPath, folder), to = Resolve(newPath, folder);
    int error = Call(MoveCall::Link, from.nDir, from.szName, to.nDir, to.szName);
    if (error != 0) {
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK)
            return MoveChecked(oldPath, newPath, names, folder);
        return FileError(newPath, error);
    }
    error = Call(MoveCall::Unlink, from.nDir, from.szName, AT_FDCWD, nullptr);
    if (error != 0) {
        // The file keeps its old name only, and the failure is the move's.
        Call(MoveCall::Unlink, to.nDir, to.szName, AT_FDCWD, nullptr);
        return FileError(oldPath, error);
    }
    return Moved(oldPath, newPath, names);
}

FsResult CPosixFileSystem::MoveChecked(const std::string& oldPath, const std::string& newPath,
                                       CFolderNameIndex* names, const CFolderHandle* folder) {
    if (HasNul(oldPath) || HasNul(newPath)) return FileError(newPath, EINVAL);
    bool listed = names != nullptr ? names->Contains(newPath) : HasExactEntry(*this, newPath);
    if (listed) return FileError(newPath, EEXIST);
    const AtPath from = Resolve(oldPath, folder), to = Resolve(newPath, folder);
    // A check followed by a plain rename would leave a gap in which a file created at the
    // target is replaced; holding the name first closes it.
    int error = Call(MoveCall::ClaimTarget, to.nDir, to.szName, AT_FDCWD, nullptr);
    if (error != 0) return FileError(newPath, error);
    error = Call(MoveCall::RenameOver, from.nDir, from.szName, to.nDir, to.szName);
    if (error != 0) {
        Call(MoveCall::Unlink, to.nDir, to.szName, AT_FDCWD, nullptr);
        return FileError(newPath, error);
    }
    return Moved(oldPath, newPath, names);
}

FsResult CPosixFileSystem::Status(const std::string& path, FileStatus& status) {
    status = FileStatus();
    if (path.find('\0') != std::string::npos) return FileError(path, EINVAL);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0)
        return FileError(path, errno);
    status.nSize = uint64_t(st.st_size);
    status.nModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return FsResult{true, 0};
}

std::string CPosixFileSystem::ProgramPath() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        if (size_t(length) < path.size()) {
            path.resize(size_t(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace quillet
