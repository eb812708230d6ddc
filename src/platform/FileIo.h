// The platform's small file API: whole-file reads, safe replacement, folder walks, folders and
// the per-user base folders. Every call that can fail gives an FsResult whose message reads
// "PATH: reason".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/CSaveFile.h"
#include "platform/IFileSystem.h"

namespace quillet {

/// A failure at path with the system's errno: "PATH: strerror(error)".
FsResult FileError(const std::string& path, int error);
/// A failure at path with a reason of the caller's own: "PATH: reason" (nError stays 0).
FsResult FileError(const std::string& path, const std::string& reason);

/// Reads the whole file into content. A file longer than maxBytes is refused ("PATH: File
/// too large", EFBIG) without reading it to its end, so a device or a huge file cannot fill
/// memory; a folder is refused (EISDIR).
FsResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& content);
/// Reads the last bytes of a regular file (all of it when it is shorter) into tail, so that
/// what a file ends with is known without reading it all; anything but a regular file is
/// refused (EISDIR for a folder, EINVAL for the rest).
FsResult ReadFileTail(const std::string& path, size_t bytes, std::string& tail);

/// Writes content to a temporary file beside path, flushes it to disk and renames it over
/// path, then flushes the folder: afterwards path holds either the old or the whole new text,
/// also after a crash. The new file is made with mode (before the umask); kind says how else
/// its bits are set and what is written in place instead (CSaveFile).
FsResult ReplaceFile(const std::string& path, std::string_view content, unsigned mode = 0644,
                     SaveKind kind = SaveKind::Replace);

/// Flushes a folder's entries (a file created, renamed or removed in it) to disk.
FsResult SyncFolder(const std::string& path);

/// Renames from to to; fails with EEXIST instead of replacing anything at to.
FsResult RenameNoReplace(const std::string& from, const std::string& to);

/// Removes a file (not a folder).
FsResult RemoveFile(const std::string& path);

/// True when path is a folder or a link to one.
bool IsFolder(const std::string& path);

enum class FileKind { Regular, Folder, Link, Other };
/// Whether a link at the end of a path is looked through (Follow) or is what is asked about.
enum class Links { Follow, Stop };
/// The kind of what lies at path (never Link when links are followed); fails where nothing
/// is (ENOENT) or the path cannot be looked at.
FsResult KindOfFile(const std::string& path, FileKind& kind, Links links = Links::Follow);

/// Calls visit with every entry of the folder, "." and ".." included, in the order the file
/// system gives them, until visit returns false. An entry is a folder when it is one or links
/// to one (a dangling link is none); the listing's own type spares a status call for most.
FsResult ForEachEntry(const std::string& path, const std::function<bool(DirEntry&)>& visit);
/// The same entries in batches, one per read of the folder, their names viewed in the read's
/// buffer; nothing is copied or allocated per entry.
FsResult ForEachBatch(const std::string& path, const DirBatchVisitor& visit);

/// True when path is a folder whose entries can be read.
bool CanListFolder(const std::string& path);

/// Makes path and every missing folder above it with mode (before the umask); success when
/// path is a folder already.
FsResult MakeFolders(const std::string& path, unsigned mode = 0755);

/// path as the current folder reads it now, made absolute by putting that folder before it
/// when it is relative; fails when the current folder cannot be told (it was removed).
FsResult AbsolutePath(const std::string& path, std::string& absolute);

/// The user's home folder: $HOME when it is an absolute path, else the password database's
/// entry for the user; no "/" at the end ("/" itself excepted).
std::string HomeFolder();

/// The per-user base folders of the XDG rules, each ending in "/": the variable when it holds
/// an absolute path (relative values are ignored, as the rules say), else the default below
/// the home folder (~/.local/share, ~/.local/state, ~/.config).
std::string XdgDataHome();
std::string XdgStateHome();
std::string XdgConfigHome();

}  // namespace quillet
