// IFileSystem over the POSIX calls: getdents64, lstat, renameat2 with RENAME_NOREPLACE.
#pragma once

#include "platform/IFileSystem.h"

namespace quillet {

class CPosixFileSystem : public IFileSystem {
public:
    FsResult ListFolder(const std::string& path, std::vector<DirEntry>& entries) override;
    FsResult ForEachEntry(const std::string& path,
                          const std::function<bool(DirEntry& entry)>& visit) override;
    FsResult ForEachBatch(const std::string& path, const DirBatchVisitor& visit) override;
    bool Exists(const std::string& path) override;
    using IFileSystem::Move;
    /// renameat2(RENAME_NOREPLACE); where the file system does not know the flag (EINVAL),
    /// MoveByLink.
    FsResult Move(const std::string& oldPath, const std::string& newPath,
                  CFolderNameIndex* names) override;
    FsResult MoveInFolder(const CFolderHandle& folder, const std::string& oldPath,
                          const std::string& newPath, CFolderNameIndex* names) override;
    /// One renameat2 on the two names relative to the folder's descriptor; the paths are made
    /// only for what a failure or a listed folder needs.
    FsResult MoveNameInFolder(const CFolderHandle& folder, const char* oldName,
                              const char* newName, CFolderNameIndex* names) override;
    int OpenFolder(const std::string& path) override;
    void CloseFolder(int descriptor) override;
    std::string ProgramPath() override;
    FsResult Status(const std::string& path, FileStatus& status) override;

    // The fallbacks of Move, public so that each can be tested on any file system.

    /// link + unlink: atomic about the target, since link never replaces. Where the file
    /// system has no hard links (EPERM, as FAT), MoveChecked. When the old name cannot be
    /// removed, the new link goes again: one file never stays under two names.
    FsResult MoveByLink(const std::string& oldPath, const std::string& newPath,
                        CFolderNameIndex* names = nullptr,
                        const CFolderHandle* folder = nullptr);
    /// The last resort: claims the target with an exclusive create, which fails if anything
    /// holds the name (in any letter case where the file system folds it), then renames over
    /// its own placeholder, so nothing created at the target meanwhile is replaced. The
    /// exact-name listing (names, or a listing of its own without) is asked first.
    FsResult MoveChecked(const std::string& oldPath, const std::string& newPath,
                         CFolderNameIndex* names = nullptr,
                         const CFolderHandle* folder = nullptr);

    /// The system calls the moves are made of. Unlink and ClaimTarget act on the first name.
    enum class MoveCall { RenameNoReplace, Link, Unlink, ClaimTarget, RenameOver };

protected:
    /// Makes one call on names relative to folder descriptors (or AT_FDCWD); gives 0 or the
    /// errno. One door, so that a test can make any step fail or act between two steps.
    virtual int Call(MoveCall call, int fromDir, const char* from, int toDir, const char* to);

private:
    FsResult MoveFrom(const CFolderHandle* folder, const std::string& oldPath,
                      const std::string& newPath, CFolderNameIndex* names);
};

}  // namespace quillet
