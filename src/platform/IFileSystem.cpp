// Helpers shared by every IFileSystem: splitting a path and the exact-name check.
#include "platform/IFileSystem.h"

namespace quillet {

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = "./";
        name = path;
        return;
    }
    folder.assign(path, 0, slash + 1);
    name.assign(path, slash + 1, std::string::npos);
}

bool HasExactEntry(IFileSystem& fileSystem, const std::string& path) {
    std::string folder, name;
    SplitPath(path, folder, name);
    std::vector<DirEntry> entries;
    if (!fileSystem.ListFolder(folder, entries)) return false;
    for (const DirEntry& entry : entries) {
        if (entry.strName == name) return true;
    }
    return false;
}

}  // namespace quillet
