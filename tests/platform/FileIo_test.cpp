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
#include <sys/types.h>
#include <unistd.h>

#include "platform/CAppendFile.h"
#include "platform/CReadFile.h"
#include "platform/CSaveFile.h"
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

/// The umask for the life of the object.
class CScopedUmask {
public:
    explicit CScopedUmask(mode_t mask) : m_Old(::umask(mask)) {}
    ~CScopedUmask() { ::umask(m_Old); }

private:
    mode_t m_Old;
};

mode_t BitsOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FileIo, EachKindOfSaveGivesTheBitsItPromises) {
    TempFolder folder;
    CScopedUmask mask(077);
    folder.WriteFile("kept");
    ASSERT_EQ(chmod((folder / "kept").c_str(), 0754), 0);
    struct Case {
        const char* name;
        SaveKind kind;
        unsigned mode;
        mode_t bits;
    };
    const std::vector<Case> cases{
        {"new", SaveKind::Replace, 0644, 0600},         // the umask narrows it
        {"launcher", SaveKind::ReplaceExact, 0755, 0755},  // whatever the umask
        {"kept", SaveKind::UserFile, 0666, 0754},       // an existing file keeps its bits
        {"fresh", SaveKind::UserFile, 0666, 0600},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ReplaceFile(folder / c.name, "text", c.mode, c.kind)) << c.name;
        EXPECT_EQ(folder.ReadFile(c.name), "text") << c.name;
        EXPECT_EQ(BitsOf(folder / c.name), c.bits) << c.name;
    }
    EXPECT_EQ(folder.EntryCount(), cases.size());
}

TEST(FileIo, AUserFileThatCannotBeReplacedIsWrittenInPlace) {
    TempFolder folder;
    folder.WriteFile("target", "old text that is longer");
    ASSERT_EQ(symlink("target", (folder / "link").c_str()), 0);
    ASSERT_TRUE(ReplaceFile(folder / "link", "via link", 0666, SaveKind::UserFile));
    struct stat st {};
    ASSERT_EQ(lstat((folder / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(folder.ReadFile("target"), "via link");
    // A plain replace puts a file where the link was.
    ASSERT_TRUE(ReplaceFile(folder / "link", "own file"));
    ASSERT_EQ(lstat((folder / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(folder.ReadFile("target"), "via link");

    // A folder that takes no new entries still holds a file that may be written.
    folder.WriteFile("locked/script", "old");
    ASSERT_EQ(chmod((folder / "locked").c_str(), 0500), 0);
    if (::access((folder / "locked").c_str(), W_OK) == 0) {
        chmod((folder / "locked").c_str(), 0700);
        GTEST_SKIP() << "folder permissions do not bind this user";
    }
    const FsResult inPlace = ReplaceFile(folder / "locked/script", "new", 0666, SaveKind::UserFile);
    const FsResult replaced = ReplaceFile(folder / "locked/script", "newer");
    chmod((folder / "locked").c_str(), 0700);
    EXPECT_TRUE(inPlace) << inPlace.strMessage;
    EXPECT_EQ(replaced.nError, EACCES);
    EXPECT_EQ(replaced.strMessage, folder / "locked/script" + ": " + std::strerror(EACCES));
    EXPECT_EQ(folder.ReadFile("locked/script"), "new");
    EXPECT_EQ(folder.EntryCount("locked"), 1u);
}

TEST(FileIo, ASaveTellsAFileThatCannotBeOpenedFromOneThatCannotBeWritten) {
    TempFolder folder;
    folder.MakeFolder("sub");
    struct Case {
        std::string path;
        int openError;   // 0: opens
        int writeError;  // from Write or Commit
    };
    std::vector<Case> cases{{folder / "missing/file", ENOENT, 0},
                            {folder / "sub", EISDIR, 0}};
    struct stat st {};
    if (::stat("/dev/full", &st) == 0) cases.push_back({"/dev/full", 0, ENOSPC});
    // A file the user may not write is not replaced behind its back.
    folder.WriteFile("read-only", "kept");
    ASSERT_EQ(chmod((folder / "read-only").c_str(), 0444), 0);
    if (::access((folder / "read-only").c_str(), W_OK) != 0)
        cases.push_back({folder / "read-only", EACCES, 0});
    for (const Case& c : cases) {
        CSaveFile file;
        const FsResult opened = file.Open(c.path, SaveKind::UserFile, 0666);
        EXPECT_EQ(opened.nError, c.openError) << c.path;
        if (!opened) {
            EXPECT_EQ(opened.strMessage, c.path + ": " + std::strerror(c.openError));
            continue;
        }
        FsResult written = file.Write("text");
        if (written) written = file.Commit();
        EXPECT_EQ(written.nError, c.writeError) << c.path;
        EXPECT_EQ(written.strMessage, c.path + ": " + std::strerror(c.writeError));
    }
    // A save given up before its commit leaves the old file and no temporary one.
    folder.WriteFile("sub/old", "old");
    {
        CSaveFile file;
        ASSERT_TRUE(file.Open(folder / "sub/old", SaveKind::Replace, 0644));
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(folder.ReadFile("sub/old"), "old");
    EXPECT_EQ(folder.EntryCount("sub"), 1u);
    EXPECT_EQ(folder.ReadFile("read-only"), "kept");
}

TEST(FileIo, AFileReadInStepsReportsItsOpeningApartAndReadsOnlyWhatIsWanted) {
    TempFolder folder;
    folder.WriteFile("file", "0123456789");
    folder.MakeFolder("sub");
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);

    CReadFile file;
    ASSERT_TRUE(file.Open(folder / "file", CReadFile::Kind::RegularOnly));
    EXPECT_EQ(file.SizeHint(), 10u);
    std::string out;
    ASSERT_TRUE(file.ReadUpTo(out, 4));
    EXPECT_EQ(out, "0123");
    ASSERT_TRUE(file.ReadUpTo(out, 100));
    EXPECT_EQ(out, "0123456789");

    struct Case {
        std::string path;
        CReadFile::Kind kind;
        int openError;
        int readError;
    };
    const std::vector<Case> cases{
        {folder / "missing", CReadFile::Kind::Any, ENOENT, 0},
        {folder / "sub", CReadFile::Kind::Any, 0, EISDIR},  // opens, then cannot be read
        {folder / "sub", CReadFile::Kind::RegularOnly, EISDIR, 0},
        {folder / "pipe", CReadFile::Kind::RegularOnly, EINVAL, 0},  // at once, no writer awaited
    };
    for (const Case& c : cases) {
        const FsResult opened = file.Open(c.path, c.kind);
        EXPECT_EQ(opened.nError, c.openError) << c.path;
        if (!opened) continue;
        out = "kept";
        const FsResult read = file.ReadUpTo(out, 100);
        EXPECT_EQ(read.nError, c.readError) << c.path;
        EXPECT_EQ(read.strMessage, c.path + ": " + std::strerror(c.readError));
        EXPECT_EQ(out, "kept");
    }
}

TEST(FileIo, AFolderWalkStopsWhenAskedAndAnUnreadableFolderCannotBeListed) {
    TempFolder folder;
    for (const char* name : {"a", "b", "c"}) folder.WriteFile(name);
    size_t visited = 0;
    EXPECT_TRUE(ForEachEntry(folder.Path(), [&](DirEntry&) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2u);

    folder.MakeFolder("closed");
    ASSERT_EQ(chmod((folder / "closed").c_str(), 0), 0);
    const bool closedListed = CanListFolder(folder / "closed");
    const bool bypassed = ::access((folder / "closed").c_str(), R_OK) == 0;
    chmod((folder / "closed").c_str(), 0700);
    EXPECT_TRUE(CanListFolder(folder.Path()));
    EXPECT_FALSE(CanListFolder(folder / "a"));
    EXPECT_FALSE(CanListFolder(folder / "missing"));
    if (!bypassed) {
        EXPECT_FALSE(closedListed);
    }
    const FsResult missing = ForEachEntry(folder / "missing", [](DirEntry&) { return true; });
    EXPECT_EQ(missing.strMessage, folder / "missing" + ": " + std::strerror(ENOENT));
}

TEST(FileIo, AFolderIsReadInBatchesThatTogetherHoldEveryEntryOnce) {
    TempFolder folder;
    // Enough long names for several reads of the folder.
    const std::string pad(100, 'n');
    for (int i = 0; i < 2000; ++i) folder.WriteFile(pad + std::to_string(i));
    folder.MakeFolder("sub");
    ASSERT_EQ(symlink("sub", (folder / "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder / "dangling").c_str()), 0);

    std::vector<DirEntry> walked;
    ASSERT_TRUE(ForEachEntry(folder.Path(), [&](DirEntry& entry) {
        walked.push_back(entry);
        return true;
    }));
    size_t batches = 0;
    std::vector<DirEntry> batched;
    ASSERT_TRUE(ForEachBatch(folder.Path(), [&](std::span<const DirName> batch) {
        ++batches;
        for (const DirName& entry : batch)
            batched.push_back({std::string(entry.strName), entry.bDirectory});
        return true;
    }));
    EXPECT_GT(batches, 1u);
    ASSERT_EQ(batched.size(), 2000u + 5u);  // with ".", "..", the folder and both links
    ASSERT_EQ(walked.size(), batched.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(batched[i].strName, walked[i].strName) << i;
        const bool isFolder = batched[i].strName == "." || batched[i].strName == ".." ||
                              batched[i].strName == "sub" || batched[i].strName == "link-to-folder";
        EXPECT_EQ(batched[i].bDirectory, isFolder) << batched[i].strName;
        EXPECT_EQ(walked[i].bDirectory, isFolder) << walked[i].strName;
    }

    batches = 0;
    EXPECT_TRUE(ForEachBatch(folder.Path(), [&](std::span<const DirName>) {
        return ++batches < 1;
    }));
    EXPECT_EQ(batches, 1u) << "stops when asked";
    const FsResult missing = ForEachBatch(folder / "missing", [](std::span<const DirName>) {
        return true;
    });
    EXPECT_EQ(missing.nError, ENOENT);
    EXPECT_EQ(missing.strMessage, folder / "missing" + ": " + std::strerror(ENOENT));
    EXPECT_EQ(ForEachBatch(folder / (pad + "1"), [](std::span<const DirName>) {
                  return true;
              }).nError,
              ENOTDIR);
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
