// The preview's dry run of an apply: it says what Apply will say, also about a folder that
// changed on disk after it was read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DocFixture.h"

namespace quillet {
namespace {

class DryRunApply : public test::DocFixture {
protected:
    using Moves = std::vector<std::pair<std::string, std::string>>;

    /// The dry run's messages and the renames it lists (old name, new name).
    std::pair<std::vector<std::string>, Moves> DryRun() {
        m_Prompt.ClearRecord();
        Moves moves;
        EXPECT_TRUE(Doc().DryRunApply([&](size_t line, std::string_view newName) {
            moves.emplace_back(Doc().m_aOriginalNames[line], std::string(newName));
        }));
        return {m_Prompt.Texts(), moves};
    }
    /// What the apply itself says, after its question.
    std::vector<std::string> ApplyMessages() {
        Apply();
        std::vector<std::string> shown = m_Prompt.Texts();
        EXPECT_FALSE(shown.empty()) << "the apply asks first";
        if (!shown.empty()) shown.erase(shown.begin());
        return shown;
    }
};

TEST_F(DryRunApply, SaysWhatApplySaysAboutAFolderThatChangedSinceItWasRead) {
    for (const char* name : {"a", "b", "c", "e", "f", "h"}) m_Folder.WriteFile(name, name);
    Load();
    const std::vector<std::pair<const char*, const char*>> edits = {
        {"a", "x"},    // x is made after the folder was read
        {"b", "y"},    // b is gone by then
        {"c", "sub"},  // a sub-folder made after the read
        {"e", "a"},    // a stays, as its own move is refused
        {"f", "g"},    // free
        {"h", "f"},    // free once f moved
    };
    for (const auto& [from, to] : edits) Rename(from, to);
    m_Folder.WriteFile("x", "x");
    m_Folder.MakeFolder("sub");
    ASSERT_EQ(std::remove((m_Folder / "b").c_str()), 0);

    const auto [messages, moves] = DryRun();
    EXPECT_EQ(moves, (Moves{{"f", "g"}, {"h", "f"}}));
    EXPECT_EQ(Contents().size(), 6u) << "the dry run moves nothing";

    EXPECT_EQ(messages, ApplyMessages());
    EXPECT_EQ(messages.size(), 4u);
    ASSERT_EQ(Doc().m_aWrittenOld.size(), moves.size());
    for (size_t k = 0; k < moves.size(); ++k)
        EXPECT_EQ(Doc().m_aWrittenNew[k], m_Folder / moves[k].second);
}

// A path that leads back into the folder ("./x", "sub/../a") names a file of the folder: one
// that an earlier line freed or took counts as it does for Apply.
TEST_F(DryRunApply, SaysWhatApplySaysAboutPathsBackIntoTheFolder) {
    for (const char* name : {"a", "b", "c", "d", "p", "q"}) m_Folder.WriteFile(name, name);
    m_Folder.MakeFolder("sub");
    Load();
    const std::vector<std::pair<const char*, const char*>> edits = {
        {"a", "z"},            // frees a
        {"b", "sub/../a"},     // takes it
        {"c", "x"},            //
        {"d", "./x"},          // taken by c's move
        {"p", "./p"},          // its own name
        {"q", "nosub/../q2"},  // the system walks through nosub, which is not there
    };
    for (const auto& [from, to] : edits) Rename(from, to);

    const auto [messages, moves] = DryRun();
    EXPECT_EQ(moves, (Moves{{"a", "z"}, {"b", "sub/../a"}, {"c", "x"}}));
    EXPECT_EQ(messages, ApplyMessages());
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(Contents(), (std::map<std::string, std::string>{
                              {"z", "a"}, {"a", "b"}, {"x", "c"}, {"d", "d"}, {"p", "p"}, {"q", "q"}}));
}

TEST_F(DryRunApply, SaysWhatApplySaysAboutNamesTooLongForTheSystem) {
    const std::string longest(255, 'n'), tooLong(256, 'n');
    std::string longPath;  // parts that each fit, too long as a whole
    while (longPath.size() < 4096) longPath += "sub/" + std::string(200, 'p');
    const std::vector<std::pair<const char*, std::string>> edits = {
        {"a", longest},              // fits: moves
        {"b", tooLong},              //
        {"c", "sub/" + tooLong},     // too long below a folder that is there
        {"d", "none/" + tooLong},    // the missing folder is met first
        {"e", tooLong + "/x"},       // a folder part too long
        {"f", longPath},             //
    };
    for (const auto& [from, to] : edits) m_Folder.WriteFile(from, from);
    m_Folder.MakeFolder("sub");
    Load();
    for (const auto& [from, to] : edits) Rename(from, to);

    const auto [messages, moves] = DryRun();
    EXPECT_EQ(moves, (Moves{{"a", longest}}));

    EXPECT_EQ(messages, ApplyMessages());
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_NE(messages[0].find(tooLong + "\n"), std::string::npos) << messages[0];
    EXPECT_NE(messages[2].find("none/" + tooLong + "\n"), std::string::npos) << messages[2];
    EXPECT_TRUE(Contents().count(longest));
}

TEST_F(DryRunApply, InTheResolvedOrderANameTakenInASubFolderIsSaidAsApplySaysIt) {
    for (const char* name : {"a", "b"}) m_Folder.WriteFile(name, name);
    m_Folder.MakeFolder("sub");
    m_Folder.WriteFile("sub/x", "kept");
    Load();
    Doc().SetApplyOrder(ApplyOrder::PLAN);
    Rename("a", "sub/x");  // taken inside the sub-folder, which the listing does not show
    Rename("b", "sub/y");

    m_Prompt.ClearRecord();
    Moves moves;
    EXPECT_TRUE(Doc().DryRunPlan([&](size_t line, std::string_view newName) {
        moves.emplace_back(Doc().m_aOriginalNames[line], std::string(newName));
    }));
    const std::vector<std::string> messages = m_Prompt.Texts();
    EXPECT_EQ(moves, (Moves{{"b", "sub/y"}}));
    EXPECT_EQ(messages, std::vector<std::string>{m_Folder / "sub/x" + "\nfile already exist!"});

    EXPECT_EQ(messages, ApplyMessages());
    EXPECT_EQ(m_Folder.ReadFile("sub/x"), "kept");
    EXPECT_EQ(m_Folder.ReadFile("sub/y"), "b");
}

// Where Apply tries a refused line's move and passes on the system's answer (in the resolved
// order, last of all), the dry run says that answer too, in either order.
TEST_F(DryRunApply, RefusalsThatTheSystemAnswersAreSaidAsApplySaysThem) {
    const std::string tooLong(256, 'n');
    const std::vector<std::pair<const char*, std::string>> edits = {
        {"a", "f/x"},                   // f is a file: the way there is no folder
        {"b", "nosub/x"},               //
        {"c", tooLong},                 //
        {"d", std::string("d\0x", 3)},  //
        {"e", "g/"},                    // a free name, but no file can be a folder
        {"h", "f/"},                    // a taken name, though given as a folder
        {"i", "j/x"},                   // j is a file until it moves, later in the list
        {"j", "k"},                     //
        {"q", "r"},                     // r is free in time only in the resolved order,
        {"r", "z"},                     //
        {"s", "r/"},                    // so s meets r taken there, and free in list order
    };
    for (const ApplyOrder order : {ApplyOrder::LIST, ApplyOrder::PLAN}) {
        SCOPED_TRACE(order == ApplyOrder::PLAN ? "plan" : "list");
        std::filesystem::remove_all(m_Folder.Path());
        std::filesystem::create_directory(m_Folder.Path());
        for (const auto& [from, to] : edits) m_Folder.WriteFile(from, from);
        m_Folder.WriteFile("f", "f");
        Load();
        Doc().SetApplyOrder(order);
        for (const auto& [from, to] : edits) Rename(from, to);
        m_Prompt.ClearRecord();
        const auto dryRun = order == ApplyOrder::PLAN ? &CQuilletDoc::DryRunPlan
                                                      : &CQuilletDoc::DryRunApply;
        Moves moves;
        EXPECT_TRUE((Doc().*dryRun)([&](size_t line, std::string_view newName) {
            moves.emplace_back(Doc().m_aOriginalNames[line], std::string(newName));
        }));
        const bool plan = order == ApplyOrder::PLAN;
        EXPECT_EQ(moves, plan ? (Moves{{"j", "k"}, {"q", "r"}, {"r", "z"}})
                              : (Moves{{"j", "k"}, {"r", "z"}}));
        const std::vector<std::string> messages = m_Prompt.Texts();
        ASSERT_EQ(messages.size(), plan ? 8u : 9u);
        EXPECT_EQ(messages[0], m_Folder / "f/x\n" + std::strerror(ENOTDIR));
        EXPECT_EQ(messages.back(), m_Folder / "r/\n" +
                                       (plan ? "file already exist!" : std::strerror(ENOTDIR)));
        EXPECT_EQ(messages, ApplyMessages());
    }
}

TEST_F(DryRunApply, AFolderThatCannotBeListedAnyMoreHoldsNothing) {
    m_Folder.MakeFolder("gone");
    const std::string folder = m_Folder / "gone/";
    std::FILE* file = std::fopen((folder + "a").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_TRUE(Doc().LoadFolder(folder));
    SetLine(0, "b");
    ASSERT_EQ(std::remove((folder + "a").c_str()), 0);
    ASSERT_EQ(std::remove(folder.c_str()), 0);

    const auto [messages, moves] = DryRun();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(messages, std::vector<std::string>{folder + "a\nfile doesn't exist!"});
}

}  // namespace
}  // namespace quillet
