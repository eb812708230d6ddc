// Folder paths as bytes: the form the tree and the document share ("/a/b/", root "/").
#include "shell/FolderPath.h"

#include <filesystem>
#include <system_error>

namespace quillet {

std::string NormalizeFolderPath(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::error_code error;
        const std::filesystem::path cwd = std::filesystem::current_path(error);
        full = (error ? std::string("/") : cwd.native()) + "/" + full;
    }
    // Lexical: the user typed this path, so ".." undoes the component typed before it.
    std::vector<std::string> kept;
    for (const std::string& part : SplitFolderPath(full)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string result = "/";
    for (const std::string& part : kept) result += part + "/";
    return result;
}

std::vector<std::string> SplitFolderPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool FolderHoldsPath(const std::string& folder, const std::string& path) {
    std::string withSlash = path;
    if (withSlash.empty() || withSlash.back() != '/') withSlash += '/';
    return withSlash.compare(0, folder.size(), folder) == 0;
}

std::string DisplayFolderPath(const std::string& path) {
    if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

}  // namespace quillet
