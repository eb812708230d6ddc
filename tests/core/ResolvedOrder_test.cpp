// Apply with "Resolve Swaps and Chains": swaps, cycles and shifts rename fully, each move
// once its target is free, and Undo gives every name back; without it they are refused as
// in list order. A randomized part checks every plan against the disk.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "DocFixture.h"
#include "core/NameCase.h"
#include "platform/ExfatVolume.h"

namespace quillet {
namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

struct OrderCase {
    const char* szName;
    std::vector<std::string> aFiles;
    std::map<std::string, std::string> mapEdits;
    Files mapListResult;                 ///< the folder after a list-order apply
    std::vector<std::string> aListMessages;  ///< its messages, after the question; "" = folder
};

const std::vector<OrderCase>& OrderCases() {
    static const std::vector<OrderCase> cases = {
        {"swap", {"a", "b"}, {{"a", "b"}, {"b", "a"}},
         {{"a", "a"}, {"b", "b"}},
         {"b\nfile already exist!", "a\nfile already exist!"}},
        {"three-cycle", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {{"a", "a"}, {"b", "b"}, {"c", "c"}},
         {"b\nfile already exist!", "c\nfile already exist!", "a\nfile already exist!"}},
        {"shift by three",
         {"file4", "file5", "file6", "file7", "file8", "file9", "file10", "file11", "file12",
          "file13"},
         {{"file4", "file1"}, {"file5", "file2"}, {"file6", "file3"}, {"file7", "file4"},
          {"file8", "file5"}, {"file9", "file6"}, {"file10", "file7"}, {"file11", "file8"},
          {"file12", "file9"}, {"file13", "file10"}},
         // file10 to file13 come first by name: six renames, four refusals.
         {{"file1", "file4"}, {"file2", "file5"}, {"file3", "file6"}, {"file4", "file7"},
          {"file5", "file8"}, {"file6", "file9"}, {"file10", "file10"}, {"file11", "file11"},
          {"file12", "file12"}, {"file13", "file13"}},
         {"file7\nfile already exist!", "file8\nfile already exist!",
          "file9\nfile already exist!", "file10\nfile already exist!"}},
        {"chain into a new name", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "d"}},
         {{"a", "a"}, {"b", "b"}, {"d", "c"}},
         {"b\nfile already exist!", "c\nfile already exist!"}},
    };
    return cases;
}

class ResolvedOrder : public test::DocFixture {
protected:
    std::string MakeFolder(const std::string& root, const std::vector<std::string>& files) {
        const std::string folder = root + "f" + std::to_string(m_nFolders++) + "/";
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        for (const std::string& file : files) test::WriteFileAt(folder + file, file);
        return folder;
    }
    void Edit(const std::map<std::string, std::string>& edits) {
        for (const auto& [file, line] : edits) Rename(file, line);
    }
    Texts MessagesAfterQuestion() {
        Texts shown = m_Prompt.Texts();
        if (!shown.empty()) shown.erase(shown.begin());
        return shown;
    }
    int m_nFolders = 0;
};

TEST_F(ResolvedOrder, SwapsCyclesAndShiftsApplyFullyAndUndoFully) {
    UseJournal();
    for (const OrderCase& c : OrderCases()) {
        SCOPED_TRACE(c.szName);
        Files original;
        for (const std::string& file : c.aFiles) original[file] = file;

        // Off: list order, refused exactly as before.
        Doc().SetApplyOrder(ApplyOrder::LIST);
        std::string folder = MakeFolder(m_Folder.Path(), c.aFiles);
        ASSERT_TRUE(Doc().LoadFolder(folder));
        Edit(c.mapEdits);
        EXPECT_EQ(Doc().m_Plan.ConflictCount(), c.aListMessages.size());
        Apply();
        Texts expected;
        for (const std::string& text : c.aListMessages) expected.push_back(folder + text);
        EXPECT_EQ(MessagesAfterQuestion(), expected);
        EXPECT_EQ(Contents(folder), c.mapListResult);

        // On: every line renamed, without a message, and the undo gives every name back.
        Doc().SetApplyOrder(ApplyOrder::PLAN);
        folder = MakeFolder(m_Folder.Path(), c.aFiles);
        ASSERT_TRUE(Doc().LoadFolder(folder));
        Edit(c.mapEdits);
        EXPECT_EQ(Doc().m_Plan.ConflictCount(), 0u);
        Apply();
        EXPECT_EQ(MessagesAfterQuestion(), Texts());
        Files renamed;
        for (const auto& [file, line] : c.mapEdits) renamed[line] = file;
        for (const std::string& file : c.aFiles)
            if (!c.mapEdits.count(file)) renamed[file] = file;
        EXPECT_EQ(Contents(folder), renamed);
        Undo();
        EXPECT_EQ(MessagesAfterQuestion(), Texts());
        EXPECT_EQ(Contents(folder), original);
    }
}

TEST_F(ResolvedOrder, ACycleGoesThroughOneTemporaryNameAndTheBatchHoldsTheRealMoves) {
    Doc().SetApplyOrder(ApplyOrder::PLAN);
    m_Folder.WriteFile("a", "a");
    m_Folder.WriteFile("b", "b");
    Load();
    Rename("a", "b");
    Rename("b", "a");
    Apply();
    EXPECT_EQ(Contents(), (Files{{"a", "b"}, {"b", "a"}}));
    // a parked, b into a's place, a from the parking place into b's.
    const Texts& from = Doc().m_aWrittenOld;
    const Texts& to = Doc().m_aWrittenNew;
    ASSERT_EQ(from.size(), 3u);
    const std::string temp = to[0];
    EXPECT_EQ(from[0], m_Folder / "a");
    EXPECT_EQ(temp.rfind(m_Folder / ".quillet-cycle-", 0), 0u) << temp;
    EXPECT_EQ(from[1], m_Folder / "b");
    EXPECT_EQ(to[1], m_Folder / "a");
    EXPECT_EQ(from[2], temp);
    EXPECT_EQ(to[2], m_Folder / "b");
}

TEST_F(ResolvedOrder, RefusedLinesKeepTheirMessagesAndTheOthersStillMove) {
    Doc().SetApplyOrder(ApplyOrder::PLAN);
    for (const char* name : {"a", "b", "c", "d", "e"}) m_Folder.WriteFile(name, name);
    m_Folder.MakeFolder("sub");
    Load();
    Rename("a", "b");   // a swap that works
    Rename("b", "a");
    Rename("c", "x");   // two lines, one name: neither moves
    Rename("d", "x");
    Rename("e", "sub");  // a sub-folder's name
    Apply();
    EXPECT_EQ(MessagesAfterQuestion(),
              (Texts{m_Folder / "x" + "\nfile already exist!", m_Folder / "x" + "\nfile already exist!",
                     m_Folder / "sub" + "\nfile already exist!"}));
    EXPECT_EQ(Contents(), (Files{{"a", "b"}, {"b", "a"}, {"c", "c"}, {"d", "d"}, {"e", "e"}}));
}

// What a sub-folder holds was looked up while the lines were edited; Apply asks the disk again,
// so a name freed since then is taken and one still held is refused with the system's answer.
TEST_F(ResolvedOrder, ANameTakenInASubFolderIsAskedOfTheDiskWhenTheApplyRuns) {
    Doc().SetApplyOrder(ApplyOrder::PLAN);
    for (const char* name : {"a", "b", "c"}) m_Folder.WriteFile(name, name);
    m_Folder.WriteFile("sub/a", "kept");
    m_Folder.WriteFile("sub/q", "removed");
    Load();
    Rename("a", "sub/a");  // taken there
    Rename("b", "sub/q");  // taken while the margin showed it, free by the time of Apply
    Rename("c", "a");      // waits for a's name, which stays
    ASSERT_TRUE(IsRefusal(Doc().m_Plan.Plan().Outcome(1)));
    std::filesystem::remove(m_Folder / "sub/q");
    Apply();
    EXPECT_EQ(MessagesAfterQuestion(), (Texts{m_Folder / "sub/a" + "\nfile already exist!",
                                              m_Folder / "a" + "\nfile already exist!"}));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"c", "c"}, {"sub/a", "kept"}, {"sub/q", "b"}}));
}

// A move of a cycle that fails leaves the parked file under the temporary name unless it is
// put back: under its own name where that is free, else said with where it is.
TEST_F(ResolvedOrder, ACycleThatCannotCloseDoesNotLeaveItsParkedFileUnsaid) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> edits;
        std::string failedFrom, failedTo;  ///< this move fails with EPERM, as another
                                           ///< user's file in a sticky folder does
        Files after;           ///< the folder after the apply, the parked file by content
        bool parkedSaid;       ///< the last message says where the parked file was left
    };
    const std::vector<Case> cases{
        {"a swap whose second move fails", {{"a", "b"}, {"b", "a"}}, "b", "a",
         {{"a", "a"}, {"b", "b"}, {"c", "c"}}, false},
        {"a cycle of three whose third move fails", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, "b",
         "c",
         {{"a", "c"}, {"b", "b"}, {"parked", "a"}}, true},
    };
    UseJournal();
    Doc().SetApplyOrder(ApplyOrder::PLAN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Files original;
        for (const auto& [file, line] : c.edits) original[file] = file;
        const std::string folder = MakeFolder(m_Folder.Path(), {"a", "b", "c"});
        original["c"] = "c";
        ASSERT_TRUE(Doc().LoadFolder(folder));
        Edit(c.edits);
        m_FileSystem.m_fnFailMove = [&](const std::string& oldPath, const std::string& newPath) {
            return oldPath == folder + c.failedFrom && newPath == folder + c.failedTo ? EPERM : 0;
        };
        m_Prompt.ClearRecord();
        Apply();
        m_FileSystem.m_fnFailMove = nullptr;
        Files after;
        std::string parked;
        for (const auto& [name, content] : Contents(folder)) {
            if (name.rfind(".quillet-cycle-", 0) == 0) {
                parked = folder + name;
                after["parked"] = content;
            } else {
                after[name] = content;
            }
        }
        EXPECT_EQ(after, c.after);
        const Texts shown = m_Prompt.Texts();
        ASSERT_FALSE(shown.empty());
        if (c.parkedSaid)
            EXPECT_EQ(shown.back(), folder + "a\nwas left as " + parked);
        else
            EXPECT_EQ(shown.back().find("was left as"), std::string::npos) << shown.back();
        // Undo puts back whatever did move.
        if (UndoEnabled()) Undo();
        EXPECT_EQ(Contents(folder), original);
    }
}

// Another program renamed away the file a cycle parks first, after the folder was read: that
// line is refused with the Part's message, the others still move, and nothing is said of the
// temporary name, which never held a file. Undo gives back what moved.
TEST_F(ResolvedOrder, ACycleWhoseParkedFileWentAwaySaysOnlyThatFile) {
    using Edits = std::map<std::string, std::string>;
    const std::vector<Edits> cycles{
        {{"a", "b"}, {"b", "a"}},
        {{"a", "b"}, {"b", "c"}, {"c", "a"}},
    };
    UseJournal();
    Doc().SetApplyOrder(ApplyOrder::PLAN);
    // A folder of the cycle's files, read and edited; its path.
    auto loadCycle = [&](const Edits& edits) {
        std::vector<std::string> names;
        for (const auto& [file, line] : edits) names.push_back(file);
        const std::string folder = MakeFolder(m_Folder.Path(), names);
        EXPECT_TRUE(Doc().LoadFolder(folder));
        Edit(edits);
        return folder;
    };
    // Every file under its own name but the one taken "elsewhere".
    auto backHome = [](const Edits& edits, const std::string& away) {
        Files files{{"elsewhere", away}};
        for (const auto& [file, line] : edits)
            if (file != away) files[file] = file;
        return files;
    };
    for (const Edits& edits : cycles) {
        SCOPED_TRACE(edits.size());
        const std::string folder = loadCycle(edits);
        const std::vector<CRenamePlan::Step> moves = Doc().m_Plan.Plan().OrderedMoves();
        ASSERT_FALSE(moves.empty());
        ASSERT_TRUE(moves.front().bToTemp);
        const std::string parked = Doc().m_aOriginalNames[size_t(moves.front().nLine)];
        std::filesystem::rename(folder + parked, folder + "elsewhere");

        m_Prompt.ClearRecord();
        Apply();
        EXPECT_EQ(MessagesAfterQuestion(), Texts{folder + parked + "\nfile doesn't exist!"});
        Files expected{{"elsewhere", parked}};
        for (const auto& [file, line] : edits)
            if (file != parked) expected[line] = file;
        EXPECT_EQ(Contents(folder), expected);
        Undo();
        EXPECT_EQ(Contents(folder), backHome(edits, parked));
    }

    // The same in the undo of a whole cycle: it parks first the file the apply's last move put
    // in place.
    for (const Edits& edits : cycles) {
        SCOPED_TRACE("undo of " + std::to_string(edits.size()));
        const std::string folder = loadCycle(edits);
        Apply();
        ASSERT_EQ(MessagesAfterQuestion(), Texts{});
        const std::string parkedPath = Doc().m_aWrittenNew.back();
        const std::string content = ReadAt(parkedPath);
        std::filesystem::rename(parkedPath, folder + "elsewhere");

        Undo();
        EXPECT_EQ(MessagesAfterQuestion(), Texts{parkedPath + "\nfile doesn't exist!"});
        EXPECT_EQ(Contents(folder), backHome(edits, content));
    }
}

TEST_F(ResolvedOrder, TheChoiceIsAFileMenuCommandKeptInTheSettings) {
    CommandState state;
    ASSERT_TRUE(Doc().OnUpdateCommand(ID_APPLY_ORDER, state));
    EXPECT_FALSE(state.bChecked) << "off by default";
    ASSERT_TRUE(Doc().OnCommand(ID_APPLY_ORDER));
    ASSERT_TRUE(Doc().OnUpdateCommand(ID_APPLY_ORDER, state));
    EXPECT_TRUE(state.bChecked);
    Recreate();  // the old document writes the settings, the new one reads them
    EXPECT_EQ(m_Settings.GetInt("Settings", "ApplyOrder", -1), 1);
    EXPECT_EQ(Doc().GetApplyOrder(), ApplyOrder::PLAN);
    Doc().OnCommand(ID_APPLY_ORDER);
    Recreate();
    EXPECT_EQ(m_Settings.GetInt("Settings", "ApplyOrder", -1), 0);
    EXPECT_EQ(Doc().GetApplyOrder(), ApplyOrder::LIST);
}

/// Random plans in the resolved order: a plan without a refusal applies fully and undoes
/// fully; in any plan, the lines it refuses keep their files, the others move, and no
/// content is ever lost.
class RandomResolvedPlans : public ResolvedOrder {
protected:
    void RunPlans(const std::string& root, bool foldsCase, int rounds, unsigned seed) {
        std::mt19937 random(seed);
        auto pick = [&](size_t n) { return size_t(random() % n); };
        const Texts pool{"a", "b", "c", "d", "e", "f", "A", "B", "x", "y"};
        auto fold = [&](const std::string& name) { return foldsCase ? LowerCaseName(name) : name; };
        Doc().SetApplyOrder(ApplyOrder::PLAN);
        int clean = 0;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
            if (round == rounds / 2) UseJournal();
            Texts files;
            for (size_t n = 2 + pick(6); files.size() < n;) {
                const std::string name = pool[pick(pool.size())];
                bool taken = false;
                for (const std::string& file : files) taken = taken || fold(file) == fold(name);
                if (!taken) files.push_back(name);
            }
            const std::string folder = MakeFolder(root, files);
            ASSERT_TRUE(Doc().LoadFolder(folder));
            const Texts names = Doc().m_aOriginalNames;
            // Mostly permutations of the names (swaps, cycles, shifts), sometimes a new name.
            Texts targets = names;
            std::shuffle(targets.begin(), targets.end(), random);
            for (size_t i = 0; i < names.size(); ++i) {
                const size_t kind = pick(10);
                if (kind < 2) continue;  // unchanged
                SetLine(int(i), kind < 8 ? targets[i] : pool[pick(pool.size())]);
            }
            const CRenamePlan& plan = Doc().m_Plan.Plan();
            Files before = Contents(folder), expected;
            for (size_t i = 0; i < names.size(); ++i) {
                const bool moves = IsMove(plan.Outcome(i));
                expected[moves ? plan.Target(i) : names[i]] = before[names[i]];
            }
            const bool refusals = plan.ConflictCount() > 0;
            Apply();
            if (!refusals) {
                ++clean;
                EXPECT_EQ(MessagesAfterQuestion(), Texts());
            }
            EXPECT_EQ(Contents(folder), expected);
            Undo();
            EXPECT_EQ(MessagesAfterQuestion(), Texts());
            EXPECT_EQ(Contents(folder), before) << "undo gives every name back";
        }
        EXPECT_GT(clean, rounds / 4) << "enough plans without a refusal were tried";
    }
};

TEST_F(RandomResolvedPlans, OnAFolderThatKeepsCase) { RunPlans(m_Folder.Path(), false, 200, 7u); }

TEST_F(RandomResolvedPlans, OnExfatWhichFoldsCase) {
    test::ExfatVolume volume;
    if (!volume.IsMounted()) GTEST_SKIP() << volume.Reason();
    RunPlans(volume.Path(), true, 60, 8u);
}

}  // namespace
}  // namespace quillet
