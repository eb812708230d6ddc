// "Apply Changes to Folder" on real folders: what is renamed, what is refused with which
// message, what the batch records, and that no file is ever replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DocFixture.h"

namespace quillet {
namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

class ApplyChanges : public test::DocFixture {};

TEST_F(ApplyChanges, RenamesChangedLinesRecordsTheBatchAndReloads) {
    MakeFiles({"a.txt", "b.txt", "c.txt"});
    Load();
    Rename("a.txt", "first.txt");
    Rename("c.txt", "third.txt");
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), Texts{"Do you want to update all changes in the directory?"});
    EXPECT_EQ(m_Prompt.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(m_Prompt.Messages()[0].strCaption, "Quillet");
    EXPECT_EQ(Contents(), (Files{{"first.txt", "a.txt"}, {"b.txt", "b.txt"}, {"third.txt", "c.txt"}}));
    EXPECT_EQ(Doc().m_aWrittenOld, (Texts{m_Folder / "a.txt", m_Folder / "c.txt"}));
    EXPECT_EQ(Doc().m_aWrittenNew, (Texts{m_Folder / "first.txt", m_Folder / "third.txt"}));
    EXPECT_EQ(Lines(), (Texts{"b.txt", "first.txt", "third.txt"}));
    EXPECT_FALSE(Doc().m_TextBuffer.CanUndo());
    EXPECT_EQ(m_pPane->m_aLoaded.back(), m_Folder.Path());
    CommandState state;
    ASSERT_TRUE(Doc().OnUpdateCommand(ID_UNDO_WRITTEN_CHANGES, state));
    EXPECT_TRUE(state.bEnabled);
    // Through the command id as the toolbar sends it: nothing differs now, the batch empties.
    m_Prompt.ClearRecord();
    EXPECT_TRUE(Doc().OnCommand(ID_APPLY_CHANGES));
    EXPECT_TRUE(Doc().m_aWrittenOld.empty());
    ASSERT_TRUE(Doc().OnUpdateCommand(ID_UNDO_WRITTEN_CHANGES, state));
    EXPECT_FALSE(state.bEnabled);
}

TEST_F(ApplyChanges, AnsweringNoOrAWrongLineCountChangesNothing) {
    MakeFiles({"a", "b"});
    Load();
    Rename("a", "x");
    Apply();  // a first batch that must survive what follows
    const Texts batchOld = Doc().m_aWrittenOld;
    ASSERT_EQ(batchOld.size(), 1u);
    Rename("b", "y");

    m_Prompt.QueueAnswer(PromptAnswer::No);
    Apply();
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);

    CTextBuffer& buffer = Doc().m_TextBuffer;
    int endLine, endChar;
    ASSERT_TRUE(buffer.InsertText(nullptr, 1, buffer.LineLength(1), "\r\nextra", endLine, endChar));
    Apply();
    EXPECT_EQ(m_Prompt.Texts().back(),
              "For some reason there are more lines than in original!\nAborting!");
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, buffer.LineLength(0), 2, buffer.LineLength(2)));
    Apply();
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{"Do you want to update all changes in the directory?",
                     "For some reason there are less lines than in original!\nAborting!"}));
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"b", "b"}}));
    EXPECT_EQ(Doc().m_aWrittenOld, batchOld);
}

TEST_F(ApplyChanges, AnEmptyFolderReportsMoreLines) {
    Load();
    Apply();
    EXPECT_EQ(m_Prompt.Texts().back(),
              "For some reason there are more lines than in original!\nAborting!");
}

TEST_F(ApplyChanges, BlankAndEmptyLinesAndBlanksAroundNames) {
    MakeFiles({"blank", "empty", "new-with-blanks", "  padded  ", "   "});
    Load();
    Rename("blank", " \t ");
    Rename("empty", "");
    Rename("new-with-blanks", "  new.txt  ");
    // "  padded  " and "   " stay as they are: lines equal to their names.
    Apply();
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{"Do you want to update all changes in the directory?", "An Empty Line?"}));
    EXPECT_EQ(Contents(), (Files{{"blank", "blank"},
                                 {"empty", "empty"},
                                 {"new.txt", "new-with-blanks"},
                                 {"  padded  ", "  padded  "},
                                 {"   ", "   "}}));
    EXPECT_EQ(Doc().m_aWrittenNew, Texts{m_Folder / "new.txt"});
}

TEST_F(ApplyChanges, AnEditedNameWithBlanksIsTrimmed) {
    MakeFiles({"  padded  "});
    Load();
    Rename("  padded  ", "  padded   ");  // one more blank: edited, so trimmed
    Apply();
    EXPECT_EQ(Contents(), (Files{{"padded", "  padded  "}}));
}

TEST_F(ApplyChanges, TwoNamesSwappedAreBothRefusedAndNothingIsLost) {
    MakeFiles({"a", "b"});
    Load();
    Rename("a", "b");
    Rename("b", "a");
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                       m_Folder / "b" + "\nfile already exist!",
                                       m_Folder / "a" + "\nfile already exist!"}));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}}));
    EXPECT_TRUE(Doc().m_aWrittenOld.empty()) << "nothing moved, nothing to undo";
}

TEST_F(ApplyChanges, ATargetFreedEarlierInTheListIsTaken) {
    MakeFiles({"a", "b"});
    Load();
    Rename("a", "x");
    Rename("b", "a");
    Apply();
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"a", "b"}}));
    EXPECT_EQ(Doc().m_aWrittenOld, (Texts{m_Folder / "a", m_Folder / "b"}));
    EXPECT_EQ(Doc().m_aWrittenNew, (Texts{m_Folder / "x", m_Folder / "a"}));
}

TEST_F(ApplyChanges, MissingFilesAndTakenNamesAreReportedAndNotRecorded) {
    MakeFiles({"gone", "keep", "mine"});
    m_Folder.MakeFolder("folder");
    Load();
    ASSERT_EQ(std::remove((m_Folder / "gone").c_str()), 0);
    Rename("gone", "keep");  // both wrong: the missing file is what is reported
    Rename("mine", "keep");
    Rename("keep", "folder");  // a sub-folder's name is taken too
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                       m_Folder / "gone" + "\nfile doesn't exist!",
                                       m_Folder / "folder" + "\nfile already exist!",
                                       m_Folder / "keep" + "\nfile already exist!"}));
    EXPECT_EQ(Contents(), (Files{{"keep", "keep"}, {"mine", "mine"}}));
    EXPECT_TRUE(Doc().m_aWrittenOld.empty());
}

TEST_F(ApplyChanges, ALineWithASlashMovesTheFileIntoAnExistingSubFolder) {
    MakeFiles({"a", "b"});
    m_Folder.MakeFolder("sub");
    Load();
    Rename("a", "sub/a-moved");
    Rename("b", "nosub/b");
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                       m_Folder / "nosub/b" + "\n" + std::strerror(ENOENT)}));
    EXPECT_EQ(Contents(), (Files{{"sub/a-moved", "a"}, {"b", "b"}}));
    EXPECT_EQ(Doc().m_aWrittenNew, Texts{m_Folder / "sub/a-moved"});
    EXPECT_EQ(Lines(), Texts{"b"});
}

TEST_F(ApplyChanges, ACaseOnlyRenameWorksAndAnotherFileOfThatSpellingIsKept) {
    MakeFiles({"photo.JPG", "Other.txt", "other.TXT"});
    Load();
    Rename("photo.JPG", "photo.jpg");
    Rename("Other.txt", "other.TXT");  // a second file here, since this folder keeps case
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                       m_Folder / "other.TXT" + "\nfile already exist!"}));
    EXPECT_EQ(Contents(), (Files{{"photo.jpg", "photo.JPG"},
                                 {"Other.txt", "Other.txt"},
                                 {"other.TXT", "other.TXT"}}));
    EXPECT_EQ(Doc().m_aWrittenOld, Texts{m_Folder / "photo.JPG"});
    EXPECT_EQ(Doc().m_aWrittenNew, Texts{m_Folder / "photo.jpg"});
}

TEST_F(ApplyChanges, EveryFailedMoveIsSaidWithTheSystemsReasonInTheOrderOfTheMoves) {
    // Each file's move fails with its own errno (0: it works); reasons beyond the two that
    // Apply checks by hand (missing file, name taken) must be said as well.
    const std::map<std::string, int> failures{{"a", 0},      {"b", EIO},   {"c", EACCES},
                                              {"d", EROFS},  {"e", 0},     {"f", ENOSPC},
                                              {"g", EXDEV},  {"h", EBUSY}, {"i", EPERM}};
    for (const auto& [name, error] : failures) m_Folder.WriteFile(name, name);
    Load();
    for (const auto& [name, error] : failures) Rename(name, name + "2");
    m_FileSystem.m_fnFailMove = [&](const std::string& oldPath, const std::string&) {
        return failures.at(oldPath.substr(m_Folder.Path().size()));
    };
    Apply();
    Texts expected{"Do you want to update all changes in the directory?"};
    Files files;
    Texts batchNew;
    for (const auto& [name, error] : failures) {
        if (error != 0) {
            expected.push_back(m_Folder / (name + "2") + "\n" + std::strerror(error));
            files[name] = name;
        } else {
            files[name + "2"] = name;
            batchNew.push_back(m_Folder / (name + "2"));
        }
    }
    EXPECT_EQ(m_Prompt.Texts(), expected);
    EXPECT_EQ(Contents(), files);
    EXPECT_EQ(Doc().m_aWrittenNew, batchNew) << "only what moved is recorded";

    // The same in Undo Last Written Changes; the other entries go on.
    m_FileSystem.m_fnFailMove = [&](const std::string& oldPath, const std::string&) {
        return oldPath == m_Folder / "e2" ? EIO : 0;
    };
    Undo();
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{"This will Undo the last changes written to disk.\nDo you wan't to continue? ",
                     m_Folder / "e" + "\n" + std::strerror(EIO)}));
    EXPECT_TRUE(m_Folder.Exists("a"));
    EXPECT_TRUE(m_Folder.Exists("e2"));
}

// Another program took the folder's search permission away after it was read: its files are
// there but neither a move nor a look-up reaches them. That is said as the system's reason,
// not as a file that "doesn't exist".
TEST_F(ApplyChanges, AFolderThatLostItsSearchPermissionIsSaidAsSuch) {
    struct Case {
        const char* name;
        const char* file;
        const char* line;
    };
    const std::vector<Case> cases{
        {"a rename", "a", "a2"},
        {"a change of letter case", "Photo.JPG", "photo.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, content] : Contents()) std::filesystem::remove(m_Folder / name);
        MakeFiles({c.file});
        Load();
        Rename(c.file, c.line);
        const std::string folder = m_Folder.Path();
        m_FileSystem.m_fnFailMove = [](const std::string&, const std::string&) { return EACCES; };
        m_FileSystem.m_fnFailLookup = [&](const std::string& path) {
            return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
                       ? EACCES
                       : 0;
        };
        Apply();
        m_FileSystem.m_fnFailMove = nullptr;
        m_FileSystem.m_fnFailLookup = nullptr;
        EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                           m_Folder / c.line + "\n" + std::strerror(EACCES)}));
        EXPECT_EQ(Contents(), (Files{{c.file, c.file}}));
        EXPECT_TRUE(Doc().m_aWrittenOld.empty());
    }
}

TEST_F(ApplyChanges, ANameTheFileSystemRefusesIsSaidAndTheOtherLinesGoOn) {
    MakeFiles({"a", "b"});
    Load();
    const std::string tooLong(300, 'x');  // longer than any Linux file system allows
    Rename("a", tooLong);
    Rename("b", "b2");
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                       m_Folder / tooLong + "\n" + std::strerror(ENAMETOOLONG)}));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b2", "b"}}));
}

TEST_F(ApplyChanges, ANameHoldingANulByteIsRefusedAndTheOtherLinesGoOn) {
    MakeFiles({"a", "b", "c"});
    Load();
    const std::string withNul("b2\0zz", 5);
    Rename("a", "a2");
    Rename("b", withNul);  // cut at the NUL it would be "b2"
    Rename("c", "c2");
    Apply();
    EXPECT_EQ(m_Prompt.Texts(), (Texts{"Do you want to update all changes in the directory?",
                                       m_Folder / withNul + "\nThe new name holds a NUL byte"}));
    EXPECT_EQ(Contents(), (Files{{"a2", "a"}, {"b", "b"}, {"c2", "c"}}));
}

TEST_F(ApplyChanges, ACaseChangeWhoseSecondStepFailsGoesBackAndSaysSo) {
    MakeFiles({"Photo.JPG"});
    Load();
    Rename("Photo.JPG", "photo.jpg");
    m_FileSystem.m_fnFailMove = [](const std::string&, const std::string& newPath) {
        return newPath.ends_with("photo.jpg") ? EIO : 0;
    };
    Apply();
    EXPECT_EQ(m_Prompt.Texts().back(), m_Folder / "photo.jpg" + "\n" + std::strerror(EIO));
    EXPECT_EQ(Contents(), (Files{{"Photo.JPG", "Photo.JPG"}}));
    EXPECT_TRUE(Doc().m_aWrittenOld.empty());
}

TEST_F(ApplyChanges, ACaseChangeLeftUnderItsTemporaryNameIsSaidAndCanBeUndone) {
    MakeFiles({"Photo.JPG"});
    Load();
    Rename("Photo.JPG", "photo.jpg");
    m_FileSystem.m_fnFailMove = [](const std::string& oldPath, const std::string&) {
        return oldPath.find(".quillet-case-") != std::string::npos ? EIO : 0;
    };
    Apply();
    Files files = Contents();
    ASSERT_EQ(files.size(), 1u);
    const std::string tempName = files.begin()->first;
    EXPECT_EQ(files.begin()->second, "Photo.JPG");
    EXPECT_TRUE(tempName.starts_with(".quillet-case-")) << tempName;
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{"Do you want to update all changes in the directory?",
                     m_Folder / "Photo.JPG" + "\nwas left as " + m_Folder / tempName}));
    ASSERT_EQ(Doc().m_aWrittenNew.size(), 1u);
    EXPECT_EQ(Doc().m_aWrittenNew[0], m_Folder / tempName);
    m_FileSystem.m_fnFailMove = nullptr;
    Undo();
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(Contents(), (Files{{"Photo.JPG", "Photo.JPG"}}));
}

TEST_F(ApplyChanges, OneMoveAndNoListingPerRenameThatWorks) {
    MakeFiles({"a", "b", "c", "d"});
    Load();
    for (const char* name : {"a", "b", "c", "d"}) Rename(name, std::string(name) + "-new");
    int listings = m_FileSystem.m_nListings;
    Apply();
    EXPECT_EQ(m_FileSystem.m_nMoves, 4);
    EXPECT_EQ(m_FileSystem.m_nListings, listings + 1) << "only the reload lists the folder";
    EXPECT_EQ(m_FileSystem.m_aOpened, Texts{m_Folder.Path()}) << "the folder is opened once";
}

TEST_F(ApplyChanges, ApplyUndoAndReadingTellTheirProgressFromStartToEndAlsoPastAFailure) {
    MakeFiles({"a", "b", "c", "d"});
    Load();
    for (const char* name : {"a", "b", "d"}) Rename(name, std::string(name) + "-new");
    m_FileSystem.m_fnFailMove = [](const std::string& oldPath, const std::string&) {
        return oldPath.back() == 'b' ? EACCES : 0;
    };
    using Report = std::pair<size_t, size_t>;
    std::vector<Report> reports;
    Doc().SetProgressCallback([&](size_t nDone, size_t nTotal) { reports.emplace_back(nDone, nTotal); });
    Apply();
    // Every move is a step; the reload at the end reads the folder as work of its own.
    EXPECT_EQ(reports, (std::vector<Report>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 1}, {1, 1}}));
    EXPECT_EQ(Doc().m_aWrittenOld.size(), 2u);

    reports.clear();
    m_FileSystem.m_fnFailMove = nullptr;
    Undo();
    EXPECT_EQ(reports, (std::vector<Report>{{0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}}));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}}));

    // A folder that cannot be read still ends its report.
    reports.clear();
    EXPECT_FALSE(Doc().LoadFolder(m_Folder / "missing"));
    EXPECT_EQ(reports, (std::vector<Report>{{0, 1}, {1, 1}}));
}

}  // namespace
}  // namespace quillet
