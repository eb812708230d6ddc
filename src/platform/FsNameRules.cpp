// File-system naming rules from statfs, the mounts table, udev and the boot sector.
#include "platform/FsNameRules.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillet {

namespace {

constexpr long MAGIC_MSDOS = 0x4d44;
constexpr long MAGIC_EXFAT = 0x2011BAB0;
constexpr long MAGIC_NTFS = 0x5346544e;   // the old read-only driver
constexpr long MAGIC_NTFS3 = 0x7366746e;  // the current kernel driver
constexpr long MAGIC_FUSE = 0x65735546;

/// The mounts table escapes blanks, tabs, line breaks and backslashes as three octal digits.
std::string Unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char* digits = field.data() + i + 1;
            if (digits[0] >= '0' && digits[0] <= '3' && digits[1] >= '0' && digits[1] <= '7' &&
                digits[2] >= '0' && digits[2] <= '7') {
                out += char((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

/// mountPoint contains path: equal, or a folder above it.
bool Contains(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    if (path.substr(0, mountPoint.size()) != mountPoint) return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

std::string ReadSmallFile(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!in) return text;
    text.resize(limit);
    in.read(text.data(), std::streamsize(limit));
    text.resize(size_t(in.gcount()));
    return text;
}

/// The file-system type udev recorded for a block device, or empty.
std::string UdevFsType(dev_t device) {
    char path[64];
    std::snprintf(path, sizeof path, "/run/udev/data/b%u:%u", major(device), minor(device));
    std::istringstream record(ReadSmallFile(path, 1 << 16));
    std::string line;
    const std::string key = "E:ID_FS_TYPE=";
    while (std::getline(record, line))
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return {};
}

/// What a FUSE mount really is.
std::string FuseFsType(const std::string& type, const std::string& source) {
    // "fuse.sshfs", "fuseblk.exfat": the subtype says it.
    size_t dot = type.find('.');
    if (dot != std::string::npos) return type.substr(dot + 1);
    if (type != "fuseblk") return type;
    struct stat info;
    if (stat(source.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return type;
    std::string udev = UdevFsType(info.st_rdev);
    if (!udev.empty()) return udev;
    std::string sector = ReadSmallFile(source, 512);
    std::string found = FsTypeOfBootSector(sector);
    return found.empty() ? type : found;
}

}  // namespace

FsNameRules NameRulesForType(std::string_view type) {
    FsNameRules rules;
    rules.strType = std::string(type);
    if (type == "vfat" || type == "msdos" || type == "exfat") {
        rules.bWindowsNames = true;
        rules.bFoldsCase = true;
    } else if (type == "ntfs" || type == "ntfs3" || type == "ntfs-3g" || type == "fuseblk") {
        // NTFS keeps letter case apart on Linux; the unnamed FUSE block device is taken as a
        // Windows volume, so only the characters are refused.
        rules.bWindowsNames = true;
    }
    return rules;
}

bool FindMount(std::string_view mountsText, std::string_view path, std::string& type,
               std::string& source) {
    size_t bestLength = 0;
    bool found = false;
    size_t start = 0;
    while (start < mountsText.size()) {
        size_t end = mountsText.find('\n', start);
        if (end == std::string_view::npos) end = mountsText.size();
        std::string_view line = mountsText.substr(start, end - start);
        start = end + 1;
        std::string_view fields[3];
        size_t pos = 0;
        int count = 0;
        while (count < 3 && pos < line.size()) {
            size_t blank = line.find(' ', pos);
            if (blank == std::string_view::npos) blank = line.size();
            fields[count++] = line.substr(pos, blank - pos);
            pos = blank + 1;
        }
        if (count < 3) continue;
        std::string mountPoint = Unescape(fields[1]);
        if (!Contains(mountPoint, path)) continue;
        if (found && mountPoint.size() < bestLength) continue;
        bestLength = mountPoint.size();
        source = Unescape(fields[0]);
        type = std::string(fields[2]);
        found = true;
    }
    return found;
}

std::string FsTypeOfBootSector(std::string_view sector) {
    if (sector.size() < 90) return {};
    if (sector.substr(3, 8) == "EXFAT   ") return "exfat";
    if (sector.substr(3, 8) == "NTFS    ") return "ntfs";
    if (sector.substr(54, 5) == "FAT12" || sector.substr(54, 5) == "FAT16" ||
        sector.substr(82, 5) == "FAT32")
        return "vfat";
    return {};
}

FsNameRules NameRulesOfFolder(const std::string& folder) {
    struct statfs info;
    if (statfs(folder.c_str(), &info) != 0) return {};
    switch (long(info.f_type)) {
    case MAGIC_MSDOS: return NameRulesForType("vfat");
    case MAGIC_EXFAT: return NameRulesForType("exfat");
    case MAGIC_NTFS:
    case MAGIC_NTFS3: return NameRulesForType("ntfs");
    case MAGIC_FUSE: break;
    default: return {};
    }
    char* resolved = realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string path = resolved;
    std::free(resolved);
    std::string type, source;
    if (!FindMount(ReadSmallFile("/proc/self/mounts", 16 << 20), path, type, source)) return {};
    return NameRulesForType(FuseFsType(type, source));
}

bool BreaksWindowsNames(std::string_view name, char& bad) {
    for (char c : name) {
        switch (c) {
        case '"': case '*': case ':': case '<': case '>': case '?': case '\\': case '|':
            bad = c;
            return true;
        default: break;
        }
    }
    if (!name.empty() && name != "." && name != ".." && (name.back() == '.' || name.back() == ' ')) {
        bad = 0;
        return true;
    }
    return false;
}

}  // namespace quillet
