// A real temporary folder for tests.
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace quillet::test {

namespace fs = std::filesystem;

namespace {

/// Every test keeps its state (the rename journal) in a folder of its own, so no test reads
/// or writes the state of the user who runs it, nor a batch another test left; programs the
/// tests start inherit it.
class CStateHomeGuard : public testing::EmptyTestEventListener {
public:
    CStateHomeGuard() { Fresh(); }
    ~CStateHomeGuard() override { Remove(); }
    void OnTestStart(const testing::TestInfo&) override { Fresh(); }
    void OnTestEnd(const testing::TestInfo&) override { Remove(); }

private:
    void Fresh() {
        Remove();
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/quillet-test-state-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) std::abort();
        m_strPath = buffer.data();
        setenv("XDG_STATE_HOME", m_strPath.c_str(), 1);
    }
    void Remove() {
        if (m_strPath.empty()) return;
        std::error_code ec;
        fs::remove_all(m_strPath, ec);
        m_strPath.clear();
    }

    std::string m_strPath;
};

/// Made before main() runs; the listeners own it from then on.
const bool g_bStateHomeGuarded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CStateHomeGuard);
    return true;
}();

}  // namespace

TempFolder::TempFolder(const std::string& base) {
    std::string root = base;
    if (root.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        root = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    }
    std::string pattern = root + "/quillet-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp(" + pattern + ")");
    m_strPath = std::string(buffer.data()) + "/";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable so removal works.
    for (auto it = fs::recursive_directory_iterator(m_strPath, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
    }
    chmod(m_strPath.c_str(), 0700);
    fs::remove_all(m_strPath, ec);
}

void TempFolder::WriteFile(const std::string& name, const std::string& content) const {
    fs::path path = m_strPath + name;
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void TempFolder::MakeFolder(const std::string& name) const {
    fs::create_directories(m_strPath + name);
}

std::string TempFolder::ReadFile(const std::string& name) const {
    std::ifstream in(m_strPath + name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempFolder::Exists(const std::string& name) const {
    struct stat st;
    return lstat((m_strPath + name).c_str(), &st) == 0;
}

size_t TempFolder::EntryCount(const std::string& name) const {
    std::error_code ec;
    size_t count = 0;
    for (auto it = fs::directory_iterator(m_strPath + name, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

}  // namespace quillet::test
