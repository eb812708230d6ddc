// Folder paths as bytes: the form the tree and the document share ("/a/b/", root "/").
#pragma once

#include <string>
#include <vector>

namespace quillet {

/// True when path names a folder (or a link to one).
bool DirectoryExists(const std::string& path);
/// True when path names a folder whose entries can be read.
bool FolderCanBeListed(const std::string& path);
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
