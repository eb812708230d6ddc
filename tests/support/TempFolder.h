// A real temporary folder for tests, removed with everything in it at the end of the test.
#pragma once

#include <cstddef>
#include <string>

namespace quillet::test {

class TempFolder {
public:
    /// Creates a fresh folder under $TMPDIR (or /tmp); base, when given, is used instead.
    explicit TempFolder(const std::string& base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder's path, ending in "/".
    const std::string& Path() const { return m_strPath; }
    /// Path() + name.
    std::string operator/(const std::string& name) const { return m_strPath + name; }
    /// Writes a file below the folder (creating its parent folders) with the given content.
    void WriteFile(const std::string& name, const std::string& content = {}) const;
    void MakeFolder(const std::string& name) const;
    /// Content of a file below the folder; empty when it cannot be read.
    std::string ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;
    /// How many entries the folder (or its sub-folder name) holds: what a test counts to see
    /// that no temporary file was left behind.
    size_t EntryCount(const std::string& name = {}) const;

private:
    std::string m_strPath;
};

}  // namespace quillet::test
