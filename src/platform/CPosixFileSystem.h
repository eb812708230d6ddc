// IFileSystem over the POSIX calls: readdir, lstat, renameat2 with RENAME_NOREPLACE.
#pragma once

#include "platform/IFileSystem.h"

namespace quillet {

class CPosixFileSystem : public IFileSystem {
public:
    FsResult ListFolder(const std::string& path, std::vector<DirEntry>& entries) override;
    bool Exists(const std::string& path) override;
    using IFileSystem::Move;
    /// renameat2(RENAME_NOREPLACE); where the file system does not know the flag (EINVAL),
    /// MoveByLink.
    FsResult Move(const std::string& oldPath, const std::string& newPath,
                  CFolderNameIndex* names) override;
    std::string ProgramPath() override;

    // The fallbacks of Move, public so that each can be tested on any file system.

    /// link + unlink: atomic about the target, since link never replaces. Where the file
    /// system has no hard links (EPERM, as FAT), MoveChecked.
    FsResult MoveByLink(const std::string& oldPath, const std::string& newPath,
                        CFolderNameIndex* names = nullptr);
    /// A plain rename right after checking that the target is free (lstat and the exact-name
    /// listing: names, or a listing of its own without), as "mv -n" does; the last resort.
    FsResult MoveChecked(const std::string& oldPath, const std::string& newPath,
                         CFolderNameIndex* names = nullptr);
};

}  // namespace quillet
