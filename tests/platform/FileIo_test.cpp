// The small file API on real folders: limits, safe replacement, folders, the per-user base
// folders and the append file's lock; every failure says "PATH: reason".
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CAppendFile.h"
#include "platform/FileIo.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using test::TempFolder;

/// Sets an environment variable (or removes it, for nullopt) for the life of the object.
class CScopedEnv {
public:
    CScopedEnv(const char* name, std::optional<std::string> value) : m_pszName(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~CScopedEnv() {
        if (m_Old) setenv(m_pszName, m_Old->c_str(), 1);
        else unsetenv(m_pszName);
    }

private:
    const char* m_pszName;
    std::optional<std::string> m_Old;
};

TEST(FileIo, ReadsAWholeFileUpToItsLimit) {
    TempFolder folder;
    const std::string bytes("a\0b\xff\n", 5);
    folder.WriteFile("file", bytes);
    folder.MakeFolder("sub");
    std::string content = "stale";
    ASSERT_TRUE(ReadWholeFile(folder / "file", 5, content));
    EXPECT_EQ(content, bytes);

    struct Case {
        std::string path;
        size_t limit;
        int error;
    };
    const std::vector<Case> cases{{folder / "file", 4, EFBIG},
                                  {folder / "missing", 100, ENOENT},
                                  {folder / "sub", 100, EISDIR}};
    for (const Case& c : cases) {
        content = "stale";
        FsResult result = ReadWholeFile(c.path, c.limit, content);
        EXPECT_FALSE(result) << c.path;
        EXPECT_EQ(result.nError, c.error) << c.path;
        EXPECT_EQ(result.strMessage, c.path + ": " + std::strerror(c.error));
        EXPECT_EQ(content, "");
    }
    // A device without end is stopped at the limit, not read until memory runs out.
    EXPECT_EQ(ReadWholeFile("/dev/zero", 1 << 20, content).nError, EFBIG);
}

TEST(FileIo, ReadsTheLastBytesOfAFile) {
    TempFolder folder;
    folder.WriteFile("file", std::string("head\0\xff tail\n", 12));
    folder.WriteFile("empty");
    folder.MakeFolder("sub");
    struct Case {
        std::string path;
        size_t bytes;
        FsResult result;
        std::string tail;
    };
    const std::vector<Case> cases{
        {folder / "file", 6, {true, 0}, " tail\n"},
        {folder / "file", 100, {true, 0}, std::string("head\0\xff tail\n", 12)},
        {folder / "empty", 6, {true, 0}, ""},
        {folder / "missing", 6, {false, ENOENT}, ""},
        {folder / "sub", 6, {false, EISDIR}, ""},
        {"/dev/zero", 6, {false, EINVAL}, ""},  // no end to read
    };
    for (const Case& c : cases) {
        std::string tail = "stale";
        const FsResult result = ReadFileTail(c.path, c.bytes, tail);
        EXPECT_EQ(result.bOk, c.result.bOk) << c.path;
        EXPECT_EQ(result.nError, c.result.nError) << c.path;
        if (!result) {
            EXPECT_EQ(result.strMessage, c.path + ": " + std::strerror(c.result.nError));
        }
        EXPECT_EQ(tail, c.tail) << c.path;
    }
}

TEST(FileIo, ReplacesAFileWholeAndLeavesNothingBeside) {
    TempFolder folder;
    folder.WriteFile("settings", "old text");
    ASSERT_TRUE(ReplaceFile(folder / "settings", "new text", 0600));
    EXPECT_EQ(folder.ReadFile("settings"), "new text");
    struct stat st {};
    ASSERT_EQ(stat((folder / "settings").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(ReplaceFile(folder / "fresh", ""));
    EXPECT_TRUE(folder.Exists("fresh"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh", "settings"}));
}

TEST(FileIo, AReplaceThatCannotFinishKeepsWhatWasThereAndNoTemporaryFile) {
    TempFolder folder;
    folder.WriteFile("busy/inside", "kept");  // a folder cannot be replaced by a file
    folder.WriteFile("plain", "file");
    struct Case {
        std::string path;
        std::string failingPath;
        int error;
    };
    const std::vector<Case> cases{{folder / "busy", folder / "busy", EISDIR},
                                  {folder / "plain/inside", "", ENOTDIR}};
    for (const Case& c : cases) {
        FsResult result = ReplaceFile(c.path, "new text");
        EXPECT_FALSE(result) << c.path;
        EXPECT_EQ(result.nError, c.error) << c.path;
        // The message names the path that failed: the file itself, or its temporary name.
        const std::string prefix = c.failingPath.empty() ? c.path : c.failingPath;
        EXPECT_EQ(result.strMessage.rfind(prefix, 0), 0u) << result.strMessage;
        EXPECT_NE(result.strMessage.find(std::string(": ") + std::strerror(c.error)),
                  std::string::npos) << result.strMessage;
    }
    EXPECT_EQ(folder.ReadFile("busy/inside"), "kept");
    EXPECT_EQ(folder.ReadFile("plain"), "file");
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

TEST(FileIo, MakesEveryMissingFolderAndRefusesAFileInTheWay) {
    TempFolder folder;
    ASSERT_TRUE(MakeFolders(folder / "a/b/c/", 0700));
    EXPECT_TRUE(IsFolder(folder / "a/b/c"));
    struct stat st {};
    ASSERT_EQ(stat((folder / "a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "made with the mode asked for";
    EXPECT_TRUE(MakeFolders(folder / "a/b"));  // already there
    folder.WriteFile("file");
    FsResult result = MakeFolders(folder / "file/sub");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.strMessage, folder / "file" + ": " + std::strerror(ENOTDIR));
    EXPECT_FALSE(IsFolder(folder / "file"));
    EXPECT_FALSE(MakeFolders(""));
}

TEST(FileIo, BaseFoldersFollowTheXdgRules) {
    CScopedEnv home("HOME", "/home/tester");
    struct Case {
        std::optional<std::string> value;
        std::string expected;
    };
    const std::vector<Case> cases{{"/var/state", "/var/state/"},
                                  {"/var/state/", "/var/state/"},
                                  {"relative/state", "/home/tester/.local/state/"},
                                  {"", "/home/tester/.local/state/"},
                                  {std::nullopt, "/home/tester/.local/state/"}};
    for (const Case& c : cases) {
        CScopedEnv state("XDG_STATE_HOME", c.value);
        EXPECT_EQ(XdgStateHome(), c.expected) << c.value.value_or("(unset)");
    }
    CScopedEnv data("XDG_DATA_HOME", std::nullopt);
    CScopedEnv config("XDG_CONFIG_HOME", "/etc/user");
    EXPECT_EQ(XdgDataHome(), "/home/tester/.local/share/");
    EXPECT_EQ(XdgConfigHome(), "/etc/user/");
}

TEST(FileIo, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
    std::string fromDatabase;
    {
        CScopedEnv home("HOME", std::nullopt);
        fromDatabase = HomeFolder();
    }
    CScopedEnv relative("HOME", "not/absolute");
    EXPECT_EQ(HomeFolder(), fromDatabase);
    ASSERT_FALSE(fromDatabase.empty());
    EXPECT_EQ(fromDatabase[0], '/');
}

TEST(AppendFile, AppendsToANewFileThatHoldsOneLock) {
    TempFolder folder;
    CAppendFile file;
    ASSERT_TRUE(file.Create(folder / "log"));
    ASSERT_TRUE(file.Lock(false));
    ASSERT_TRUE(file.Append("one\n"));
    ASSERT_TRUE(file.Append(std::string("t\0o\n", 4)));
    ASSERT_TRUE(file.Sync());
    EXPECT_EQ(folder.ReadFile("log"), std::string("one\nt\0o\n", 8));

    CAppendFile second;
    EXPECT_EQ(second.Create(folder / "log").nError, EEXIST);
    ASSERT_TRUE(second.Open(folder / "log"));
    EXPECT_FALSE(second.Lock(false)) << "the first file holds the lock";
    ASSERT_TRUE(file.MoveTo(folder / "moved"));
    EXPECT_EQ(file.Path(), folder / "moved");
    file.Close();
    EXPECT_TRUE(second.Lock(false)) << "closing gave the lock up";
    ASSERT_TRUE(second.Append("three\n"));
    EXPECT_EQ(folder.ReadFile("moved"), std::string("one\nt\0o\nthree\n", 14));

    folder.WriteFile("taken");
    CAppendFile third;
    ASSERT_TRUE(third.Create(folder / "new"));
    FsResult moved = third.MoveTo(folder / "taken");
    EXPECT_EQ(moved.nError, EEXIST);
    EXPECT_EQ(folder.ReadFile("taken"), "");
    EXPECT_EQ(third.Path(), folder / "new");
}

}  // namespace
}  // namespace quillet
