// Reading a folder into the name list and the buffer, the sort modes, the document's
// commands and its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <unistd.h>

#include "core/NameCase.h"
#include "DocFixture.h"

namespace quillet {
namespace {

using test::DocFixture;

std::vector<std::string> PlainFilesInReaddirOrder(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    while (dirent* entry = readdir(dir)) {
        if (entry->d_type != DT_DIR) names.push_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

class LoadFolder : public DocFixture {};

TEST_F(LoadFolder, ListsPlainFilesHiddenOnesAndLinksButNoFolders) {
    m_Folder.WriteFile("b.txt", "b");
    m_Folder.WriteFile(".hidden", "h");
    m_Folder.MakeFolder("sub");
    m_Folder.WriteFile("sub/inner.txt", "i");
    ASSERT_EQ(symlink("sub", (m_Folder / "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("b.txt", (m_Folder / "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (m_Folder / "dangling").c_str()), 0);

    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    const std::vector<std::string> expected{".hidden", "b.txt", "dangling", "link-to-file"};
    EXPECT_EQ(Doc().m_aOriginalNames, expected);
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(Doc().m_TextBuffer.ReferenceLines, expected);
    EXPECT_EQ(Doc().m_strText, ".hidden\r\nb.txt\r\ndangling\r\nlink-to-file");
    EXPECT_EQ(Doc().m_strFolder, m_Folder.Path());
    for (int i = 0; i < Doc().m_TextBuffer.LineCount(); ++i)
        EXPECT_FALSE(Doc().m_TextBuffer.IsLineChanged(i)) << i;
}

TEST_F(LoadFolder, SortsByLowerCasedNameKeepingEqualNamesInDiskOrder) {
    for (const char* name : {"b.TXT", "A.txt", "a.doc", "a.txt", "Zebra", "\xc3\x84rger",
                             "\xc3\xa4pfel", "apfel", "\xff-raw"})
        m_Folder.WriteFile(name);
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    const auto& names = Doc().m_aOriginalNames;
    // "A.txt" and "a.txt" compare equal: they keep the order in which the folder lists them.
    std::vector<std::string> disk = PlainFilesInReaddirOrder(m_Folder.Path());
    bool upperFirst = std::find(disk.begin(), disk.end(), "A.txt") <
                      std::find(disk.begin(), disk.end(), "a.txt");
    std::vector<std::string> expected{"a.doc", upperFirst ? "A.txt" : "a.txt",
                                      upperFirst ? "a.txt" : "A.txt", "apfel", "b.TXT", "Zebra",
                                      // U+00E4 sorts after ASCII; "Ä" lowers to it
                                      "\xc3\xa4pfel", "\xc3\x84rger", "\xff-raw"};
    EXPECT_EQ(names, expected);
}

TEST_F(LoadFolder, TheSystemsListingAndAListingThroughListFolderGiveTheSameLists) {
    // More names than one read of the folder returns, a link to a folder and a dangling one.
    for (int i = 0; i < 3000; ++i)
        m_Folder.WriteFile((i % 2 ? "Photo " : "photo ") + std::to_string(i * 7919 % 3000));
    m_Folder.MakeFolder("sub");
    ASSERT_EQ(symlink("sub", (m_Folder / "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (m_Folder / "dangling").c_str()), 0);
    CPosixFileSystem system;
    CQuilletDoc direct(system, m_Prompt, m_Settings);
    direct.OnNewDocument();
    for (int mode : {SORT_BY_NAME, SORT_AS_ON_DISK}) {
        Doc().m_nSortMode = direct.m_nSortMode = mode;
        const int listings = m_FileSystem.m_nListings;
        ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
        EXPECT_EQ(m_FileSystem.m_nListings, listings + 1) << "the wrapper sees the listing";
        ASSERT_TRUE(direct.LoadFolder(m_Folder.Path()));
        ASSERT_EQ(direct.m_aOriginalNames.size(), 3001u) << mode;
        EXPECT_EQ(direct.m_aOriginalNames, Doc().m_aOriginalNames) << mode;
        ASSERT_EQ(direct.m_aSubFolders.size(), 2u);
        EXPECT_EQ(direct.m_aSubFolders[0].strName, Doc().m_aSubFolders[0].strName);
        EXPECT_EQ(direct.m_aSubFolders[1].strName, Doc().m_aSubFolders[1].strName);
    }
    std::vector<std::string> plain = PlainFilesInReaddirOrder(m_Folder.Path());
    std::erase(plain, "link-to-folder");
    EXPECT_EQ(direct.m_aOriginalNames, plain);
}

TEST_F(LoadFolder, SortAsOnDiskKeepsTheFileSystemOrder) {
    for (int i = 0; i < 40; ++i) m_Folder.WriteFile("file" + std::to_string(i * 7919 % 40));
    m_Folder.MakeFolder("sub");
    Doc().OnCommand(ID_SORT_AS_ON_DISK);  // no folder yet: nothing to reload
    EXPECT_EQ(Doc().m_nSortMode, SORT_AS_ON_DISK);
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    EXPECT_EQ(Doc().m_aOriginalNames, PlainFilesInReaddirOrder(m_Folder.Path()));
}

TEST_F(LoadFolder, StoresThePathWithATrailingSlash) {
    m_Folder.WriteFile("a");
    std::string path = m_Folder.Path();
    path.pop_back();
    ASSERT_TRUE(Doc().LoadFolder(path));
    EXPECT_EQ(Doc().m_strFolder, m_Folder.Path());
    EXPECT_EQ(Doc().m_strFolder.back(), '/');
}

TEST_F(LoadFolder, AFolderWithOnlySubFoldersGivesOneEmptyLine) {
    m_Folder.MakeFolder("one");
    m_Folder.MakeFolder("two");
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    EXPECT_TRUE(Doc().m_aOriginalNames.empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{""});
}

TEST_F(LoadFolder, AFolderThatCannotBeListedEmptiesTheListButKeepsTheBuffer) {
    m_Folder.WriteFile("a");
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    EXPECT_FALSE(Doc().LoadFolder(m_Folder / "missing"));
    EXPECT_TRUE(Doc().m_aOriginalNames.empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{"a"});
    EXPECT_EQ(Doc().m_strFolder, m_Folder / "missing/");
}

TEST_F(LoadFolder, TheMarginReadsTheNameListInPlaceAndKeepsItsNamesWhenTheListEmpties) {
    m_Folder.WriteFile("a");
    m_Folder.WriteFile("b");
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    const CTextBuffer& buffer = Doc().m_TextBuffer;
    EXPECT_TRUE(buffer.ReferenceLines.Shares(Doc().m_aOriginalNames)) << "no second copy";
    for (const std::string& missing : {m_Folder / "missing", std::string()}) {
        ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
        EXPECT_FALSE(Doc().LoadFolder(missing));
        EXPECT_TRUE(Doc().m_aOriginalNames.empty());
        // The lines still shown keep the names they were read with.
        EXPECT_EQ(buffer.ReferenceLines, (std::vector<std::string>{"a", "b"})) << missing;
        EXPECT_FALSE(buffer.IsLineChanged(0));
    }
    m_Folder.WriteFile("c");
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    EXPECT_EQ(buffer.ReferenceLines, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(buffer.ReferenceLines.Shares(Doc().m_aOriginalNames));
}

TEST_F(LoadFolder, AnEmptyPathIsNoFolderAndNeverTheRoot) {
    m_Folder.WriteFile("a");
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    const int listings = m_FileSystem.m_nListings;
    EXPECT_FALSE(Doc().LoadFolder(""));
    EXPECT_EQ(m_FileSystem.m_nListings, listings) << "nothing is read";
    EXPECT_TRUE(Doc().m_aOriginalNames.empty());
    EXPECT_EQ(Doc().m_strFolder, "");
    EXPECT_EQ(Lines(), std::vector<std::string>{"a"});
    // Nothing to apply to: the line count refuses it, and nothing is renamed anywhere.
    SetLine(0, "b");
    Apply();
    EXPECT_EQ(m_Prompt.Texts().back(),
              "For some reason there are more lines than in original!\nAborting!");
    EXPECT_TRUE(m_Folder.Exists("a"));
}

TEST_F(LoadFolder, NamesOfAnyBytesComeBackUnchanged) {
    const std::vector<std::string> names{"  padded  ", "a\nb", "tab\tin", "\xfe\xff", "x\ry"};
    for (const std::string& name : names) m_Folder.WriteFile(name, name);
    Doc().m_nSortMode = SORT_AS_ON_DISK;
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    std::vector<std::string> sorted = Lines();
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(Lines(), Doc().m_aOriginalNames);
    for (int i = 0; i < Doc().m_TextBuffer.LineCount(); ++i) {
        EXPECT_FALSE(Doc().m_TextBuffer.IsLineChanged(i)) << Lines()[size_t(i)];
        EXPECT_FALSE(Doc().m_TextBuffer.LineFlags(i) & LINE_CHANGED);
    }
}

TEST_F(LoadFolder, SortCommandsReloadAndCarryTheirCheckMarks) {
    m_Folder.WriteFile("b");
    m_Folder.WriteFile("a");
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    SetLine(0, "edited");

    struct Step {
        int nCommand;
        int nMode;
    };
    for (Step step : {Step{ID_SORT_AS_ON_DISK, SORT_AS_ON_DISK}, Step{ID_SORT_BY_NAME, SORT_BY_NAME},
                      Step{ID_RELOAD, SORT_BY_NAME}}) {
        SetLine(0, "edited");
        size_t loads = m_pPane->m_aLoaded.size();
        EXPECT_TRUE(Doc().OnCommand(step.nCommand));
        EXPECT_EQ(Doc().m_nSortMode, step.nMode);
        ASSERT_EQ(m_pPane->m_aLoaded.size(), loads + 1);
        EXPECT_EQ(m_pPane->m_aLoaded.back(), m_Folder.Path());
        EXPECT_EQ(Lines(), Doc().m_aOriginalNames) << "edits are dropped";
        CommandState byName, onDisk, reload;
        EXPECT_TRUE(Doc().OnUpdateCommand(ID_SORT_BY_NAME, byName));
        EXPECT_TRUE(Doc().OnUpdateCommand(ID_SORT_AS_ON_DISK, onDisk));
        EXPECT_TRUE(Doc().OnUpdateCommand(ID_RELOAD, reload));
        EXPECT_EQ(byName.bChecked, step.nMode == SORT_BY_NAME);
        EXPECT_EQ(onDisk.bChecked, step.nMode == SORT_AS_ON_DISK);
        EXPECT_TRUE(byName.bEnabled && onDisk.bEnabled && reload.bEnabled);
        EXPECT_FALSE(reload.bChecked);
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(Doc().OnCommand(ID_REGISTER_SHELL_EXT));  // the main window's business
    CommandState state;
    EXPECT_FALSE(Doc().OnUpdateCommand(ID_UNREGISTER_SHELL_EXT, state));
}

TEST_F(LoadFolder, ReloadWithoutPaneOrFolderDoesNothing) {
    m_Folder.WriteFile("a");
    Doc().OnCommand(ID_RELOAD);
    EXPECT_TRUE(m_pPane->m_aLoaded.empty());
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    Doc().m_pFolderPane = nullptr;
    SetLine(0, "edited");
    Doc().ReloadFolder();
    EXPECT_EQ(Lines(), std::vector<std::string>{"edited"});
}

TEST_F(LoadFolder, TheDocumentNeverCountsAsModified) {
    m_Folder.WriteFile("a");
    ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
    SetLine(0, "changed");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_FALSE(Doc().m_TextBuffer.IsModified());
}

TEST_F(LoadFolder, SettingsAreReadAtStartAndWrittenAtTheEnd) {
    m_pPane.reset();
    m_pDoc.reset();  // writes its own "Sort" first
    m_Settings.SetInt("Settings", "Sort", SORT_AS_ON_DISK);
    Recreate();
    EXPECT_EQ(Doc().m_nSortMode, SORT_AS_ON_DISK);
    EXPECT_EQ(Lines(), std::vector<std::string>{""}) << "a new document holds one empty line";

    // No folder read: "LastPath" is left alone.
    m_Settings.SetString("Settings", "LastPath", "/kept/");
    Doc().OnCommand(ID_SORT_BY_NAME);
    Recreate();
    EXPECT_EQ(m_Settings.GetString("Settings", "LastPath"), "/kept/");
    EXPECT_EQ(m_Settings.GetInt("Settings", "Sort", -1), SORT_BY_NAME);

    std::string path = m_Folder.Path();
    path.pop_back();
    Doc().LoadFolder(path);
    Doc().m_nSortMode = SORT_AS_ON_DISK;
    m_pPane.reset();
    m_pDoc.reset();
    EXPECT_EQ(m_Settings.GetString("Settings", "LastPath"), m_Folder.Path());
    EXPECT_EQ(m_Settings.GetInt("Settings", "Sort", -1), SORT_AS_ON_DISK);
    Recreate();
}

TEST(NameCase, LowersAsciiAndSameLengthUtf8Letters) {
    struct Case {
        const char* szName;
        const char* szLower;
    };
    for (Case c : {Case{"Photo.JPG", "photo.jpg"},
                   Case{"\xc3\x84RGER", "\xc3\xa4rger"},        // Ä
                   Case{"\xce\xa3\xce\x9f", "\xcf\x83\xce\xbf"},  // Greek ΣΟ
                   Case{"\xd0\x96", "\xd0\xb6"},                  // Cyrillic Ж
                   Case{"\xe1\xba\x9e", "\xe1\xba\x9e"},  // capital sharp s: lowers to 2 bytes
                   Case{"\xc4\xb0x", "\xc4\xb0x"},        // dotted I: lowers to 1 byte
                   Case{"\xff\xc3(A", "\xff\xc3(a"},      // invalid bytes stay
                   Case{"\xef\xbc\xa1", "\xef\xbd\x81"}}) {  // fullwidth A
        EXPECT_EQ(LowerCaseName(c.szName), c.szLower) << c.szName;
    }
}

}  // namespace
}  // namespace quillet
