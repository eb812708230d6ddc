// The benchmarks' temporary folders: an empty one, or one of many empty files with commands run
// inside it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace quillet::bench {

/// A new empty folder, removed with everything in it when this goes: under QUILLET_BENCH_DIR
/// when it is set, else in /dev/shm where there is one (so the disk is not measured), else /tmp.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        if (const char* dir = std::getenv("QUILLET_BENCH_DIR"); dir != nullptr && *dir != '\0')
            base = dir;
        std::string pattern = base + "/quillet-" + tag + "-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) std::abort();
        m_strPath = std::string(buffer.data()) + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_strPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }  ///< ends in "/"

private:
    std::string m_strPath;
};

/// count empty files named by nameFormat (one %06d, filled with the numbers 0 .. count - 1 in
/// shuffled order), in a TempFolder; removed at exit together with the files written beside it.
struct NameFolder {
    TempFolder folder{"cli"};
    const std::string strPath = folder.Path();  ///< ends in "/"
    std::vector<std::string> aBeside;

    NameFolder(const char* nameFormat, int count) {
        char name[64];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, nameFormat, int((i * 7919LL) % count));
            std::ofstream(strPath + name);
        }
    }
    ~NameFolder() {
        std::error_code ec;
        for (const std::string& path : aBeside) std::filesystem::remove(path, ec);
    }
    NameFolder(const NameFolder&) = delete;
    NameFolder& operator=(const NameFolder&) = delete;

    /// Writes text to a file beside the folder (its name plus suffix) and gives its path.
    std::string WriteBeside(const std::string& suffix, const std::string& text) {
        // Not through the folder ("folder/../x"): that path is gone once the folder is.
        const std::string path = std::filesystem::path(strPath).parent_path().string() + suffix;
        std::ofstream(path) << text;
        aBeside.push_back(path);
        return path;
    }

    /// Runs a shell command in the folder with the given arguments ($0, $1, ...), output
    /// thrown away by the command itself; false when it could not run or failed.
    bool Run(const char* command, std::initializer_list<const char*> args) const {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(strPath.c_str()) != 0) _exit(127);
            std::vector<const char*> argv = {"sh", "-c", command};
            argv.insert(argv.end(), args);
            argv.push_back(nullptr);
            execvp("sh", const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    /// Debian's perl rename in its dry run with expression, the folder's names sorted and
    /// handed over on standard input as its own fast form (-0) reads them.
    bool PerlRenameDryRun(const char* expression) const {
        return Run("find . -maxdepth 1 -type f -printf '%f\\0' | LC_ALL=C sort -z | "
                   "rename -0 -n \"$0\" >/dev/null",
                   {expression});
    }
};

}  // namespace quillet::bench
