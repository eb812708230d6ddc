// A fresh temporary folder for a benchmark's files: under $QUILLET_BENCH_DIR when set, else
// /dev/shm (memory, so the disk does not time itself), else /tmp; removed with its files.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quillet::bench {

class BenchDir {
public:
    explicit BenchDir(const std::string& tag) {
        std::string root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        if (const char* chosen = std::getenv("QUILLET_BENCH_DIR")) root = chosen;
        std::string pattern = root + "/quillet-" + tag + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) std::abort();
        m_strPath = std::string(name.data()) + "/";
    }
    ~BenchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_strPath, ignored);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    /// Ends in "/".
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

}  // namespace quillet::bench
