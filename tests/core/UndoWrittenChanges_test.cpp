// "Undo Last Written Changes": the batch renamed back last to first, with the rename checks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DocFixture.h"

namespace quillet {
namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

class UndoWrittenChanges : public test::DocFixture {};

TEST_F(UndoWrittenChanges, RenamesTheBatchBackAndEmptiesIt) {
    MakeFiles({"a", "Photo.JPG", "c"});
    Load();
    EXPECT_FALSE(UndoEnabled());
    Rename("a", "x");
    Rename("Photo.JPG", "photo.jpg");
    Apply();
    ASSERT_EQ(Contents(), (Files{{"x", "a"}, {"photo.jpg", "Photo.JPG"}, {"c", "c"}}));
    EXPECT_TRUE(UndoEnabled());

    m_Prompt.QueueAnswer(PromptAnswer::No);
    Undo();
    EXPECT_EQ(m_Prompt.Texts(), Texts{test::UNDO_QUESTION});
    EXPECT_EQ(m_Prompt.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(UndoEnabled()) << "No keeps the batch";

    SetLine(0, "an edit");
    EXPECT_TRUE(Doc().OnCommand(ID_UNDO_WRITTEN_CHANGES));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"Photo.JPG", "Photo.JPG"}, {"c", "c"}}));
    EXPECT_FALSE(UndoEnabled());
    EXPECT_TRUE(Doc().m_aWrittenNew.empty());
    EXPECT_EQ(Lines(), (Texts{"a", "c", "Photo.JPG"}));
    EXPECT_FALSE(Doc().m_TextBuffer.CanUndo());
}

TEST_F(UndoWrittenChanges, AChainIsFullyUndoneLastRenameFirst) {
    MakeFiles({"a", "b", "c"});
    Load();
    Rename("a", "x");
    Rename("b", "a");  // takes the name a gave up, as c takes b's
    Rename("c", "b");
    Apply();
    ASSERT_EQ(Contents(), (Files{{"x", "a"}, {"a", "b"}, {"b", "c"}}));
    Undo();
    EXPECT_EQ(m_Prompt.Texts(), Texts{test::UNDO_QUESTION});
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}, {"c", "c"}}));
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(UndoWrittenChanges, FilesChangedSinceTheApplyAreReportedAndKept) {
    MakeFiles({"a", "b"});
    Load();
    Rename("a", "a2");
    Rename("b", "b2");
    Apply();
    ASSERT_EQ(std::remove((m_Folder / "a2").c_str()), 0);
    m_Folder.WriteFile("b", "newcomer");
    Undo();
    // Last rename first, each refusal in Undo's own words.
    EXPECT_EQ(m_Prompt.Texts(), (Texts{test::UNDO_QUESTION, m_Folder / "b" + "\nfile already exist!",
                                       m_Folder / "a2" + "\nfile doesn't exist!"}));
    EXPECT_EQ(Contents(), (Files{{"b", "newcomer"}, {"b2", "b"}}));
}

TEST_F(UndoWrittenChanges, WorksOnTheFolderOfTheApplyAndReloadsTheOneShown) {
    test::TempFolder other;
    other.WriteFile("elsewhere", "e");
    MakeFiles({"a"});
    Load();
    Rename("a", "z");
    Apply();
    ASSERT_TRUE(Doc().LoadFolder(other.Path()));
    EXPECT_TRUE(UndoEnabled()) << "reading another folder keeps the batch";
    m_FileSystem.m_aOpened.clear();
    Undo();
    EXPECT_EQ(m_FileSystem.m_aOpened, Texts{m_Folder.Path()}) << "the apply's folder, once";
    EXPECT_EQ(Contents(), (Files{{"a", "a"}}));
    EXPECT_EQ(m_pPane->m_aLoaded.back(), other.Path());
    EXPECT_EQ(Lines(), Texts{"elsewhere"});
}

TEST_F(UndoWrittenChanges, OnlyRenamesThatTookPlaceAreReversed) {
    MakeFiles({"a", "b"});
    Load();
    Rename("a", "b");  // refused: b is there
    Apply();
    EXPECT_FALSE(UndoEnabled());
    Undo();
    EXPECT_EQ(m_Prompt.Texts(), Texts{test::UNDO_QUESTION});
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}}));
}

}  // namespace
}  // namespace quillet
