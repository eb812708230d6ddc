// Folder paths as bytes: the form the tree and the document share ("/a/b/", root "/").
#pragma once

#include <string>
#include <vector>

namespace quillet {

/// An absolute path without ".", ".." or empty components, ending in "/"; a relative path
/// is taken from the current folder.
std::string NormalizeFolderPath(const std::string& path);
/// The components of an absolute path: "/a/b/" gives {"a", "b"}.
std::vector<std::string> SplitFolderPath(const std::string& path);
/// True when folder (ending in "/") is path or holds it, component by component.
bool FolderHoldsPath(const std::string& folder, const std::string& path);
/// The folder's path for people: without the trailing "/", except for "/" itself.
std::string DisplayFolderPath(const std::string& path);

}  // namespace quillet
