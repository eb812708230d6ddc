// Apply and undo on a mounted exFAT volume, which folds letter case: a change of case only
// must work there, and another spelling of a taken name must be refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "DocFixture.h"
#include "platform/ExfatVolume.h"

namespace quillet {
namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

class ExfatRename : public test::DocFixture {
protected:
    void SetUp() override {
        if (!m_Volume.IsMounted()) GTEST_SKIP() << m_Volume.Reason();
        m_strRoot = m_Volume.Path() + "names/";
        ASSERT_EQ(mkdir(m_strRoot.c_str(), 0755), 0);
    }
    void MakeFiles(std::initializer_list<const char*> names) {
        for (const char* name : names) test::WriteFileAt(m_strRoot + name, name);
    }
    void LoadVolume() { ASSERT_TRUE(Doc().LoadFolder(m_strRoot)); }
    Files VolumeContents() { return Contents(m_strRoot); }

    test::ExfatVolume m_Volume;
    std::string m_strRoot;
};

TEST_F(ExfatRename, ACaseOnlyRenameGivesTheNewSpellingAndUndoGivesTheOldOne) {
    MakeFiles({"Photo.JPG", "Notes.TXT", "\xc3\x84rger"});
    LoadVolume();
    Rename("Photo.JPG", "photo.jpg");
    Rename("Notes.TXT", "NOTES.txt");
    Rename("\xc3\x84rger", "\xc3\xa4rger");  // Ä to ä: the volume folds these too
    int listings = m_FileSystem.m_nListings;
    Apply();
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(VolumeContents(), (Files{{"photo.jpg", "Photo.JPG"},
                                       {"NOTES.txt", "Notes.TXT"},
                                       {"\xc3\xa4rger", "\xc3\x84rger"}}));
    EXPECT_EQ(m_FileSystem.m_nListings, listings + 2) << "one exact-name listing, one reload";
    EXPECT_EQ(Doc().m_aWrittenNew, (Texts{m_strRoot + "NOTES.txt", m_strRoot + "photo.jpg",
                                          m_strRoot + "\xc3\xa4rger"}));
    Undo();
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(VolumeContents(), (Files{{"Photo.JPG", "Photo.JPG"},
                                       {"Notes.TXT", "Notes.TXT"},
                                       {"\xc3\x84rger", "\xc3\x84rger"}}));
}

TEST_F(ExfatRename, AnotherSpellingOfATakenNameIsRefused) {
    MakeFiles({"Photo.JPG", "a.txt"});
    LoadVolume();
    Rename("a.txt", "PHOTO.jpg");
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                       m_strRoot + "PHOTO.jpg" + "\nfile already exist!"}));
    EXPECT_EQ(VolumeContents(), (Files{{"Photo.JPG", "Photo.JPG"}, {"a.txt", "a.txt"}}));
    EXPECT_TRUE(Doc().m_aWrittenOld.empty());
}

TEST_F(ExfatRename, SwappedNamesAreRefusedAndAChainInOtherLettersWorks) {
    MakeFiles({"a", "b", "c"});
    LoadVolume();
    Rename("a", "B");
    Rename("b", "A");
    Apply();
    EXPECT_EQ(m_Prompt.Texts().size(), 3u);
    EXPECT_EQ(VolumeContents(), (Files{{"a", "a"}, {"b", "b"}, {"c", "c"}}));

    Rename("a", "x");
    Rename("b", "A");  // a was freed by the line before
    Rename("c", "C");
    Apply();
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(VolumeContents(), (Files{{"x", "a"}, {"A", "b"}, {"C", "c"}}));
    Undo();
    // Last rename first: A gives up the name in other letters before x takes it back.
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(VolumeContents(), (Files{{"a", "a"}, {"b", "b"}, {"c", "c"}}));
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The preview's dry run on a volume that folds case: another spelling of a sub-folder leads
// into it, and another spelling of a name an earlier line takes there is taken.
TEST_F(ExfatRename, TheDryRunFindsOtherSpellingsOfSubFoldersAndOfTheNamesTakenThere) {
    MakeFiles({"a", "b", "c"});
    ASSERT_EQ(mkdir((m_strRoot + "sub").c_str(), 0755), 0);
    LoadVolume();
    Rename("a", "SUB/x");
    Rename("b", "sub/X");  // the name a just took
    Rename("c", "Sub/y");
    m_Prompt.ClearRecord();
    std::vector<std::pair<std::string, std::string>> moves;
    EXPECT_TRUE(Doc().DryRunApply([&](size_t line, std::string_view newName) {
        moves.emplace_back(Doc().m_aOriginalNames[line], std::string(newName));
    }));
    const Texts said = m_Prompt.Texts();
    EXPECT_EQ(moves, (std::vector<std::pair<std::string, std::string>>{{"a", "SUB/x"},
                                                                        {"c", "Sub/y"}}));
    EXPECT_EQ(said, (Texts{m_strRoot + "sub/X\nfile already exist!"}));
    Apply();
    Texts applied = m_Prompt.Texts();
    ASSERT_FALSE(applied.empty());
    applied.erase(applied.begin());  // the question
    EXPECT_EQ(applied, said);
    EXPECT_EQ(VolumeContents(), (Files{{"b", "b"}, {"sub/x", "a"}, {"sub/y", "c"}}));
}

}  // namespace
}  // namespace quillet
