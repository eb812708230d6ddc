// The POSIX file layer on real folders: listing, existence, and moves that never replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "platform/CPosixFileSystem.h"
#include "platform/ExfatVolume.h"
#include "platform/InjectingFileSystem.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using test::ExfatVolume;
using test::TempFolder;

std::vector<std::string> RawReaddirOrder(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

TEST(PosixFileSystem, ListsEveryEntryInFileSystemOrderWithTheFolderFlag) {
    TempFolder folder;
    folder.WriteFile("plain.txt", "p");
    folder.WriteFile(".hidden", "h");
    folder.WriteFile("bytes \xff\xfe\n name", "b");  // not UTF-8, with a line break
    folder.MakeFolder("sub");
    ASSERT_EQ(symlink("sub", (folder / "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("plain.txt", (folder / "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder / "dangling").c_str()), 0);

    CPosixFileSystem fileSystem;
    std::vector<DirEntry> entries{{"stale", true}};
    ASSERT_TRUE(fileSystem.ListFolder(folder.Path(), entries));

    std::vector<std::string> names;
    for (const DirEntry& entry : entries) names.push_back(entry.strName);
    EXPECT_EQ(names, RawReaddirOrder(folder.Path()));

    auto isFolder = [&](const std::string& name) {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const DirEntry& e) { return e.strName == name; });
        EXPECT_NE(it, entries.end()) << name;
        return it != entries.end() && it->bDirectory;
    };
    EXPECT_TRUE(isFolder("."));
    EXPECT_TRUE(isFolder(".."));
    EXPECT_TRUE(isFolder("sub"));
    EXPECT_TRUE(isFolder("link-to-folder"));
    EXPECT_FALSE(isFolder("plain.txt"));
    EXPECT_FALSE(isFolder(".hidden"));
    EXPECT_FALSE(isFolder("bytes \xff\xfe\n name"));
    EXPECT_FALSE(isFolder("link-to-file"));
    EXPECT_FALSE(isFolder("dangling"));
    EXPECT_EQ(entries.size(), 9u);
}

TEST(PosixFileSystem, ListingAMissingOrUnreadableFolderFails) {
    TempFolder folder;
    folder.WriteFile("file");
    CPosixFileSystem fileSystem;
    std::vector<DirEntry> entries{{"stale", false}};
    FsResult result = fileSystem.ListFolder(folder / "missing/", entries);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.nError, ENOENT);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(fileSystem.ListFolder(folder / "file", entries).nError, ENOTDIR);
}

TEST(PosixFileSystem, ExistsIsTrueForFilesFoldersAndDanglingLinks) {
    TempFolder folder;
    folder.WriteFile("file");
    folder.MakeFolder("sub");
    ASSERT_EQ(symlink("nowhere", (folder / "dangling").c_str()), 0);
    CPosixFileSystem fileSystem;
    EXPECT_TRUE(fileSystem.Exists(folder / "file"));
    EXPECT_TRUE(fileSystem.Exists(folder / "sub"));
    EXPECT_TRUE(fileSystem.Exists(folder / "dangling"));
    EXPECT_FALSE(fileSystem.Exists(folder / "missing"));
    EXPECT_FALSE(fileSystem.Exists(folder / "FILE"));  // tmp folders are case-sensitive
    EXPECT_FALSE(fileSystem.Exists(folder / std::string("file\0x", 6)));
}

TEST(PosixFileSystem, ExactEntryTellsSpellingsApart) {
    TempFolder folder;
    folder.WriteFile("Photo.JPG");
    CPosixFileSystem fileSystem;
    EXPECT_TRUE(HasExactEntry(fileSystem, folder / "Photo.JPG"));
    EXPECT_FALSE(HasExactEntry(fileSystem, folder / "photo.jpg"));
    EXPECT_FALSE(HasExactEntry(fileSystem, folder / "missing/Photo.JPG"));
}

TEST(PosixFileSystem, SplitPathKeepsTheSlashOnTheFolder) {
    std::string folderPart, name;
    SplitPath("/a/b/c.txt", folderPart, name);
    EXPECT_EQ(folderPart, "/a/b/");
    EXPECT_EQ(name, "c.txt");
    SplitPath("c.txt", folderPart, name);
    EXPECT_EQ(folderPart, "./");
    EXPECT_EQ(name, "c.txt");
    SplitPath("/a/", folderPart, name);
    EXPECT_EQ(folderPart, "/a/");
    EXPECT_EQ(name, "");
}

TEST(PosixFileSystem, ProgramPathNamesThisTestProgram) {
    CPosixFileSystem fileSystem;
    std::string path = fileSystem.ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("quillet_platform_tests"), std::string::npos) << path;
    EXPECT_TRUE(fileSystem.Exists(path));
}

/// Counts the listings, so a test sees how often a folder is read.
class CCountingFileSystem : public CPosixFileSystem {
public:
    FsResult ListFolder(const std::string& path, std::vector<DirEntry>& entries) override {
        ++m_nListings;
        return CPosixFileSystem::ListFolder(path, entries);
    }
    int m_nListings = 0;
};

TEST(FolderNameIndex, ListsEachFolderOnceAndFollowsTheMovesItIsTold) {
    TempFolder folder;
    folder.WriteFile("Photo.JPG");
    folder.MakeFolder("sub");
    CCountingFileSystem fileSystem;
    CFolderNameIndex names(fileSystem);
    names.NoteMoved(folder / "x", folder / "y");  // nothing listed yet: nothing to note
    EXPECT_TRUE(names.Contains(folder / "Photo.JPG"));
    EXPECT_FALSE(names.Contains(folder / "photo.jpg"));
    EXPECT_TRUE(names.Contains(folder / "sub"));
    EXPECT_EQ(fileSystem.m_nListings, 1);

    ASSERT_TRUE(fileSystem.Move(folder / "Photo.JPG", folder / "sub/photo.jpg", &names));
    EXPECT_FALSE(names.Contains(folder / "Photo.JPG"));
    EXPECT_TRUE(names.Contains(folder / "sub/photo.jpg"));
    EXPECT_EQ(fileSystem.m_nListings, 2) << "sub was listed once, after the move";
    ASSERT_TRUE(fileSystem.Move(folder / "sub/photo.jpg", folder / "back.jpg", &names));
    EXPECT_TRUE(names.Contains(folder / "back.jpg"));
    EXPECT_FALSE(names.Contains(folder / "sub/photo.jpg"));
    EXPECT_FALSE(names.Contains(folder / "missing/x"));
    EXPECT_EQ(fileSystem.m_nListings, 3);
}

TEST(FolderNameIndex, TheCheckedMoveRefusesANameTheListingHolds) {
    TempFolder folder;
    folder.WriteFile("a", "a");
    folder.WriteFile("listed", "l");
    CCountingFileSystem fileSystem;
    CFolderNameIndex names(fileSystem);
    ASSERT_TRUE(names.Contains(folder / "listed"));
    // Gone from disk but still in the listing: the listing is trusted, nothing moves.
    ASSERT_EQ(std::remove((folder / "listed").c_str()), 0);
    EXPECT_EQ(fileSystem.MoveChecked(folder / "a", folder / "listed", &names).nError, EEXIST);
    EXPECT_EQ(folder.ReadFile("a"), "a");
    ASSERT_TRUE(fileSystem.MoveChecked(folder / "a", folder / "b", &names));
    EXPECT_TRUE(names.Contains(folder / "b"));
    EXPECT_EQ(fileSystem.m_nListings, 1);
}

// Move and each of its fallbacks must behave the same wherever they run: by full paths,
// relative to an open folder, and by the names below an open folder.
enum class Route { Direct, ByLink, Checked };
enum class Via { Paths, Folder, Names };

struct MoveCase {
    const char* szLabel;
    Route route;
    Via via;
};

class PosixMove : public testing::TestWithParam<MoveCase> {
protected:
    PosixMove() {
        // The file system of the test folder knows all three; refusals force the fallbacks.
        m_FileSystem.m_fnBefore = [this](test::CInjectingFileSystem::MoveCall call, const char*,
                                         const char*) {
            using Call = test::CInjectingFileSystem::MoveCall;
            if (GetParam().route != Route::Direct && call == Call::RenameNoReplace) return EINVAL;
            if (GetParam().route == Route::Checked && call == Call::Link) return EPERM;
            return 0;
        };
    }
    FsResult DoMove(const std::string& oldPath, const std::string& newPath) {
        if (GetParam().via == Via::Paths) return m_FileSystem.Move(oldPath, newPath);
        const CFolderHandle folder(m_FileSystem, m_Folder.Path());
        EXPECT_GE(folder.Descriptor(), 0);
        if (GetParam().via == Via::Folder)
            return m_FileSystem.MoveInFolder(folder, oldPath, newPath, nullptr);
        const size_t below = folder.Path().size();
        return m_FileSystem.MoveNameInFolder(folder, oldPath.c_str() + below,
                                             newPath.c_str() + below, nullptr);
    }
    test::CInjectingFileSystem m_FileSystem;
    TempFolder m_Folder;
};

TEST_P(PosixMove, RenamesAndKeepsTheContent) {
    m_Folder.WriteFile("old.txt", "content");
    m_Folder.MakeFolder("sub");
    ASSERT_TRUE(DoMove(m_Folder / "old.txt", m_Folder / "new.txt"));
    EXPECT_FALSE(m_Folder.Exists("old.txt"));
    EXPECT_EQ(m_Folder.ReadFile("new.txt"), "content");
    ASSERT_TRUE(DoMove(m_Folder / "new.txt", m_Folder / "sub/moved.txt"));
    EXPECT_EQ(m_Folder.ReadFile("sub/moved.txt"), "content");
}

TEST_P(PosixMove, NeverReplacesAnExistingTarget) {
    m_Folder.WriteFile("a", "first");
    m_Folder.WriteFile("b", "second");
    m_Folder.MakeFolder("sub");
    ASSERT_EQ(symlink("nowhere", (m_Folder / "dangling").c_str()), 0);
    for (const char* target : {"b", "sub", "dangling"}) {
        FsResult result = DoMove(m_Folder / "a", m_Folder / target);
        EXPECT_FALSE(result) << target;
        EXPECT_EQ(result.nError, EEXIST) << target;
    }
    EXPECT_EQ(m_Folder.ReadFile("a"), "first");
    EXPECT_EQ(m_Folder.ReadFile("b"), "second");
}

TEST_P(PosixMove, FailsForAMissingFileOrFolderAndForANulByte) {
    m_Folder.WriteFile("a", "first");
    const FsResult missing = DoMove(m_Folder / "missing", m_Folder / "x");
    EXPECT_EQ(missing.nError, ENOENT);
    EXPECT_EQ(missing.strMessage, m_Folder / "x" + ": " + std::strerror(ENOENT));
    EXPECT_EQ(DoMove(m_Folder / "a", m_Folder / "nosub/x").nError, ENOENT);
    if (GetParam().via == Via::Names) return;  // its caller keeps NUL bytes out of the names
    // A truncated path would rename "a" to "x"; the move must fail instead.
    FsResult result = DoMove(m_Folder / "a", m_Folder / std::string("x\0y", 3));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.nError, EINVAL);
    EXPECT_FALSE(m_Folder.Exists("x"));
    EXPECT_EQ(m_Folder.ReadFile("a"), "first");
}

INSTANTIATE_TEST_SUITE_P(EveryPath, PosixMove,
                         testing::Values(MoveCase{"Move", Route::Direct, Via::Paths},
                                         MoveCase{"ByLink", Route::ByLink, Via::Paths},
                                         MoveCase{"Checked", Route::Checked, Via::Paths},
                                         MoveCase{"MoveInFolder", Route::Direct, Via::Folder},
                                         MoveCase{"ByLinkInFolder", Route::ByLink, Via::Folder},
                                         MoveCase{"CheckedInFolder", Route::Checked, Via::Folder},
                                         MoveCase{"MoveNameInFolder", Route::Direct, Via::Names},
                                         MoveCase{"ByLinkByName", Route::ByLink, Via::Names},
                                         MoveCase{"CheckedByName", Route::Checked, Via::Names}),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                             return std::string(info.param.szLabel);
                         });

TEST(PosixFileSystem, MovesInAnOpenFolderAreRelativeToItsDescriptor) {
    TempFolder parent;
    parent.MakeFolder("photos");
    parent.WriteFile("photos/a.jpg", "a");
    CPosixFileSystem fileSystem;
    const std::string photos = parent / "photos/";
    const CFolderHandle folder(fileSystem, photos);
    ASSERT_GE(folder.Descriptor(), 0);
    // The folder moves away after it was opened: its moves still happen inside it.
    ASSERT_EQ(std::rename(photos.c_str(), (parent / "moved").c_str()), 0);
    ASSERT_TRUE(fileSystem.MoveInFolder(folder, photos + "a.jpg", photos + "b.jpg", nullptr));
    EXPECT_EQ(parent.ReadFile("moved/b.jpg"), "a");
    // A path outside the folder is taken as it is.
    parent.WriteFile("outside", "o");
    ASSERT_TRUE(fileSystem.MoveInFolder(folder, parent / "outside", parent / "out2", nullptr));
    EXPECT_EQ(parent.ReadFile("out2"), "o");
    // A folder that cannot be opened leaves every move to its full paths.
    const CFolderHandle missing(fileSystem, parent / "missing/");
    EXPECT_EQ(missing.Descriptor(), -1);
    EXPECT_TRUE(fileSystem.MoveInFolder(missing, parent / "out2", parent / "out3", nullptr));
}

// exFAT folds case, knows neither RENAME_NOREPLACE nor hard links: every fallback runs.
class PosixFileSystemOnExfat : public testing::Test {
protected:
    void SetUp() override {
        if (!m_Volume.IsMounted()) GTEST_SKIP() << m_Volume.Reason();
        m_strRoot = m_Volume.Path();
    }
    void Write(const std::string& name, const std::string& content) {
        test::WriteFileAt(m_strRoot + name, content);
    }
    std::string Read(const std::string& name) { return test::ReadFileAt(m_strRoot + name); }

    ExfatVolume m_Volume;
    CPosixFileSystem m_FileSystem;
    std::string m_strRoot;
};

TEST_F(PosixFileSystemOnExfat, ExistsFoldsCaseButTheListingKeepsTheSpelling) {
    Write("Photo.JPG", "photo");
    EXPECT_TRUE(m_FileSystem.Exists(m_strRoot + "photo.jpg"));
    EXPECT_TRUE(HasExactEntry(m_FileSystem, m_strRoot + "Photo.JPG"));
    EXPECT_FALSE(HasExactEntry(m_FileSystem, m_strRoot + "photo.jpg"));
}

TEST_F(PosixFileSystemOnExfat, MovesThroughTheFallbacksWithoutReplacing) {
    Write("Photo.JPG", "photo");
    Write("a.txt", "a");
    ASSERT_TRUE(m_FileSystem.Move(m_strRoot + "a.txt", m_strRoot + "b.txt"));
    EXPECT_EQ(Read("b.txt"), "a");
    EXPECT_FALSE(m_FileSystem.Exists(m_strRoot + "a.txt"));
    // Another file's name in other letters is taken: the move must not replace it.
    FsResult result = m_FileSystem.Move(m_strRoot + "b.txt", m_strRoot + "PHOTO.jpg");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.nError, EEXIST);
    EXPECT_EQ(Read("Photo.JPG"), "photo");
    EXPECT_EQ(Read("b.txt"), "a");
    // Even the file's own other spelling counts as taken for a single move.
    EXPECT_EQ(m_FileSystem.Move(m_strRoot + "Photo.JPG", m_strRoot + "photo.jpg").nError, EEXIST);
    EXPECT_TRUE(HasExactEntry(m_FileSystem, m_strRoot + "Photo.JPG"));
    EXPECT_EQ(m_FileSystem.Move(m_strRoot + "missing", m_strRoot + "x").nError, ENOENT);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST_F(PosixFileSystemOnExfat, AFileCreatedAtTheTargetDuringTheMoveIsNeverReplaced) {
    // exFAT leaves only the checked move; another program creates the target, in other
    // letters, right before the move claims it.
    Write("a.txt", "a");
    test::CInjectingFileSystem racing;
    racing.m_fnBefore = [&](test::CInjectingFileSystem::MoveCall call, const char*, const char*) {
        if (call == test::CInjectingFileSystem::MoveCall::ClaimTarget) Write("B.TXT", "racer");
        return 0;
    };
    FsResult result = racing.Move(m_strRoot + "a.txt", m_strRoot + "b.txt");
    EXPECT_EQ(result.nError, EEXIST);
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_EQ(Read("B.TXT"), "racer");
    std::vector<DirEntry> entries;
    ASSERT_TRUE(m_FileSystem.ListFolder(m_strRoot, entries));
    EXPECT_EQ(entries.size(), 4u) << "., .., a.txt and B.TXT: no placeholder left";
    // Without the other program the same move goes through.
    racing.m_fnBefore = nullptr;
    ASSERT_TRUE(racing.Move(m_strRoot + "a.txt", m_strRoot + "c.txt"));
    EXPECT_EQ(Read("c.txt"), "a");
}

}  // namespace
}  // namespace quillet
