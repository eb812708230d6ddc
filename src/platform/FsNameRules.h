// Which names a folder's file system takes: the Windows volumes (FAT, exFAT, NTFS, natively or
// through FUSE) refuse some characters and fold letter case, and a rename plan must know that
// before any move is tried.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

struct FsNameRules {
    std::string strType;          ///< "vfat", "exfat", "ntfs", ...; empty when not known
    bool bWindowsNames = false;   ///< refuses " * : < > ? \ | and names ending in a dot or blank
    bool bFoldsCase = false;      ///< "A" and "a" are one name
};

/// The rules of a file-system type as /proc/self/mounts or a boot sector names it.
FsNameRules NameRulesForType(std::string_view type);

/// The type of the mount that holds path (an absolute, resolved path) in a mounts table in the
/// format of /proc/self/mounts: the entry with the longest mount point that contains path, the
/// last one listed when several share it. Also gives that entry's source (the device).
bool FindMount(std::string_view mountsText, std::string_view path, std::string& type,
               std::string& source);

/// The file system of a volume's first sector, read from its boot sector's signature: "exfat",
/// "ntfs", "vfat", or empty.
std::string FsTypeOfBootSector(std::string_view sector);

/// The rules of the folder's file system: statfs tells the native Windows types; a FUSE mount
/// is named by its subtype, by the udev record of its device or by the device's boot sector.
/// A FUSE block device that none of them names is taken as a Windows volume, the only kind
/// mounted that way in practice. Anything unknown gets the POSIX rules.
FsNameRules NameRulesOfFolder(const std::string& folder);

/// True when name (one path component) breaks the Windows naming rules; bad receives the
/// refused character, or 0 when the name ends in a dot or a blank.
bool BreaksWindowsNames(std::string_view name, char& bad);

}  // namespace quillet
