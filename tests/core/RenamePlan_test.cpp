// The rename plan on small real folders: each changed line's outcome in list order and in the
// resolved order, the moves the resolved order makes, and incremental updates that always
// agree with a plan computed from scratch.
#include <gtest/gtest.h>

#include <climits>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "core/CRenamePlan.h"
#include "core/NameCase.h"
#include "platform/ExfatVolume.h"

namespace quillet {
namespace {

using Outcome = PlanOutcome;

/// What one changed file's line should come to: the outcome and the file the outcome names.
struct Expect {
    Outcome nOutcome;
    std::string strOther;
};

struct PlanCase {
    const char* szName;
    std::vector<std::string> aFiles;  ///< "name/" makes a sub-folder
    std::map<std::string, std::string> mapEdits;  ///< file name -> its new line
    std::map<std::string, Expect> mapList;   ///< list order
    std::map<std::string, Expect> mapPlan;   ///< resolved order; empty: as in list order
    std::vector<std::string> aAfterLoad = {};  ///< files made after the folder was read
};

const std::string LONG_255(255, 'n');
const std::string LONG_256(256, 'n');

const std::vector<PlanCase>& Cases() {
    static const std::vector<PlanCase> cases = {
        {"swap", {"a", "b"}, {{"a", "b"}, {"b", "a"}},
         {{"a", {Outcome::TARGET_LATER, "b"}}, {"b", {Outcome::TARGET_STAYS, "a"}}},
         {{"a", {Outcome::RENAME, ""}}, {"b", {Outcome::RENAME, ""}}}},
        {"three-cycle", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {{"a", {Outcome::TARGET_LATER, "b"}},
          {"b", {Outcome::TARGET_LATER, "c"}},
          {"c", {Outcome::TARGET_STAYS, "a"}}},
         {{"a", {Outcome::RENAME, ""}}, {"b", {Outcome::RENAME, ""}}, {"c", {Outcome::RENAME, ""}}}},
        {"shift by three",
         {"file4", "file5", "file6", "file7", "file8", "file9", "file10", "file11", "file12",
          "file13"},
         {{"file4", "file1"}, {"file5", "file2"}, {"file6", "file3"}, {"file7", "file4"},
          {"file8", "file5"}, {"file9", "file6"}, {"file10", "file7"}, {"file11", "file8"},
          {"file12", "file9"}, {"file13", "file10"}},
         // Sorted by name, file10 to file13 come first: six renames and four refusals.
         {{"file4", {Outcome::RENAME, ""}}, {"file5", {Outcome::RENAME, ""}},
          {"file6", {Outcome::RENAME, ""}}, {"file7", {Outcome::RENAME, ""}},
          {"file8", {Outcome::RENAME, ""}}, {"file9", {Outcome::RENAME, ""}},
          {"file10", {Outcome::TARGET_LATER, "file7"}},
          {"file11", {Outcome::TARGET_LATER, "file8"}},
          {"file12", {Outcome::TARGET_LATER, "file9"}},
          {"file13", {Outcome::TARGET_STAYS, "file10"}}},
         {{"file4", {Outcome::RENAME, ""}}, {"file5", {Outcome::RENAME, ""}},
          {"file6", {Outcome::RENAME, ""}}, {"file7", {Outcome::RENAME, ""}},
          {"file8", {Outcome::RENAME, ""}}, {"file9", {Outcome::RENAME, ""}},
          {"file10", {Outcome::RENAME, ""}}, {"file11", {Outcome::RENAME, ""}},
          {"file12", {Outcome::RENAME, ""}}, {"file13", {Outcome::RENAME, ""}}}},
        {"duplicate targets", {"a", "b", "c"}, {{"a", "x"}, {"c", "x"}},
         {{"a", {Outcome::RENAME, ""}}, {"c", {Outcome::DUPLICATE, "a"}}},
         {{"a", {Outcome::DUPLICATE, "c"}}, {"c", {Outcome::DUPLICATE, "a"}}}},
        {"target that stays", {"a", "b"}, {{"a", "b"}},
         {{"a", {Outcome::TARGET_STAYS, "b"}}}, {}},
        {"target refused in turn", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", " "}},
         {{"a", {Outcome::TARGET_LATER, "b"}}, {"b", {Outcome::TARGET_STAYS, "c"}},
          {"c", {Outcome::EMPTY_LINE, ""}}},
         {{"a", {Outcome::TARGET_STAYS, "b"}}, {"b", {Outcome::TARGET_STAYS, "c"}},
          {"c", {Outcome::EMPTY_LINE, ""}}}},
        {"sub-folder", {"a", "b", "c", "d", "sub/"},
         {{"a", "sub"}, {"b", "sub/b"}, {"c", "nowhere/c"}, {"d", "../d"}},
         {{"a", {Outcome::TARGET_FOLDER, ""}}, {"b", {Outcome::INTO_FOLDER, ""}},
          {"c", {Outcome::NO_FOLDER, ""}}, {"d", {Outcome::INTO_FOLDER, ""}}},
         {}},
        // What the sub-folder holds is no part of the listing; the move would be refused all
        // the same, and so is the line waiting for the name it would free.
        {"name taken in the sub-folder", {"a", "b", "c", "sub/", "sub/q", "sub/deep/"},
         {{"a", "sub/q"}, {"b", "a"}, {"c", "sub/deep"}},
         {{"a", {Outcome::TARGET_STAYS, ""}}, {"b", {Outcome::TARGET_STAYS, "a"}},
          {"c", {Outcome::TARGET_FOLDER, ""}}},
         {}},
        // The system resolves "." and ".." and drops a trailing "/": what such a line names
        // in this folder decides, as it does for Apply.
        {"paths through . and ..", {"a", "b", "c", "d", "e", "f", "g", "h", "sub/"},
         {{"a", "./b"}, {"c", "sub/../d"}, {"e", "."}, {"f", ".."}, {"g", "sub/"}, {"h", "./h2"}},
         {{"a", {Outcome::TARGET_STAYS, "b"}}, {"c", {Outcome::TARGET_STAYS, "d"}},
          {"e", {Outcome::TARGET_FOLDER, ""}}, {"f", {Outcome::TARGET_FOLDER, ""}},
          {"g", {Outcome::TARGET_FOLDER, ""}}, {"h", {Outcome::RENAME, ""}}},
         {}},
        // A path back to the file's own name asks the system to move it onto itself, which a
        // move that never replaces refuses.
        {"a path back to the file itself", {"a", "b", "sub/"}, {{"a", "./a"}, {"b", "sub/../b"}},
         {{"a", {Outcome::TARGET_STAYS, "a"}}, {"b", {Outcome::TARGET_STAYS, "b"}}},
         {}},
        // The system walks the path as written: each folder before the last part must be
        // there ("nosub/.." is not), and a name ending in "/" or "." is a folder's, which a
        // file cannot take.
        {"paths through folders that are not there", {"a", "b", "c", "d", "e", "sub/"},
         {{"a", "a/"}, {"b", "x/"}, {"c", "nosub/../c2"}, {"d", "sub/none/d"}, {"e", "a/."}},
         {{"a", {Outcome::NO_FOLDER, ""}}, {"b", {Outcome::NO_FOLDER, ""}},
          {"c", {Outcome::NO_FOLDER, ""}}, {"d", {Outcome::NO_FOLDER, ""}},
          {"e", {Outcome::NO_FOLDER, ""}}},
         {}},
        {"swap written with dots", {"a", "b"}, {{"a", "./b"}, {"b", "./a"}},
         {{"a", {Outcome::TARGET_LATER, "b"}}, {"b", {Outcome::TARGET_STAYS, "a"}}},
         {{"a", {Outcome::RENAME, ""}}, {"b", {Outcome::RENAME, ""}}}},
        {"files made after reading", {"a", "b"}, {{"a", ".late"}, {"b", "late"}},
         {{"a", {Outcome::TARGET_HIDDEN, ""}}, {"b", {Outcome::TARGET_STAYS, ""}}}, {},
         {".late", "late"}},
        {"lengths and blanks", {"a", "b", "c", "d", "e"},
         {{"a", LONG_255}, {"b", LONG_256}, {"c", "  "}, {"d", ""}, {"e", "sub/" + LONG_256}},
         {{"a", {Outcome::RENAME, ""}}, {"b", {Outcome::TOO_LONG, ""}},
          {"c", {Outcome::EMPTY_LINE, ""}}, {"e", {Outcome::TOO_LONG, ""}}},
         {}},
        {"unchanged and trimmed lines", {"a", "b"}, {{"a", " a "}, {"b", "  x\t"}},
         {{"b", {Outcome::RENAME, ""}}}, {}},
        {"Windows characters are names here", {"a"}, {{"a", "a:b?"}},
         {{"a", {Outcome::RENAME, ""}}}, {}},
    };
    return cases;
}

class RenamePlanTest : public test::DocFixture {
protected:
    /// Loads the folder, edits the lines, and computes the plan as the document would.
    void Prepare(const std::string& root, const PlanCase& c, const FsNameRules& rules) {
        for (const std::string& file : c.aFiles) {
            if (file.back() == '/') {
                ASSERT_EQ(mkdir((root + file).c_str(), 0755), 0);
            } else {
                test::WriteFileAt(root + file, file);
            }
        }
        ASSERT_TRUE(Doc().LoadFolder(root));
        for (const auto& [file, line] : c.mapEdits) Rename(file, line);
        for (const std::string& file : c.aAfterLoad) test::WriteFileAt(root + file, file);
        m_aLines = Lines();
        std::vector<std::string_view> views(m_aLines.begin(), m_aLines.end());
        std::vector<DirEntry> listing;
        ASSERT_TRUE(m_FileSystem.ListFolder(root, listing));
        m_Plan.Compute(root, Doc().m_aOriginalNames,
                       CRenamePlan::EntriesNotIn(listing, Doc().m_aOriginalNames), views, rules,
                       ApplyOrder::LIST);
    }

    /// Every line's outcome against the table; unlisted files stay unchanged.
    void ExpectOutcomes(const std::map<std::string, Expect>& expected) {
        const auto& names = Doc().m_aOriginalNames;
        size_t conflicts = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE("file " + names[i]);
            auto it = expected.find(names[i]);
            const CRenamePlan::LineState& state = m_Plan.State(i);
            const Expect want = it != expected.end() ? it->second : Expect{Outcome::UNCHANGED, ""};
            EXPECT_EQ(int(state.nOutcome), int(want.nOutcome)) << m_Plan.Reason(i);
            EXPECT_EQ(state.nOther < 0 ? std::string() : names[size_t(state.nOther)], want.strOther);
            if (IsRefusal(want.nOutcome)) ++conflicts;
        }
        EXPECT_EQ(m_Plan.ConflictCount(), conflicts);
    }

    std::vector<std::string> m_aLines;
    CRenamePlan m_Plan;
};

TEST_F(RenamePlanTest, EachCaseInListOrderAndInTheResolvedOrder) {
    int round = 0;
    for (const PlanCase& c : Cases()) {
        SCOPED_TRACE(c.szName);
        std::string root = m_Folder.Path() + "case" + std::to_string(round++) + "/";
        ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
        Prepare(root, c, FsNameRules());
        ExpectOutcomes(c.mapList);
        m_Plan.SetOrder(ApplyOrder::PLAN);
        ExpectOutcomes(c.mapPlan.empty() ? c.mapList : c.mapPlan);
    }
}

TEST_F(RenamePlanTest, RefusalsSayWhyInWords) {
    Prepare(m_Folder.Path(), Cases()[0], FsNameRules());  // the swap
    EXPECT_EQ(m_Plan.Reason(0), "\"b\" is still taken when this line's turn comes: the file of "
                                "line 2 is due to move only after it (Resolve Swaps and Chains "
                                "orders the moves).");
    EXPECT_EQ(m_Plan.Reason(1), "\"a\" is taken by the file of line 1, which keeps its name.");
    EXPECT_EQ(m_Plan.NextConflict(-1), 0);
    EXPECT_EQ(m_Plan.NextConflict(0), 1);
    EXPECT_EQ(m_Plan.NextConflict(1), 0) << "wraps to the top";
    m_Plan.SetOrder(ApplyOrder::PLAN);
    EXPECT_EQ(m_Plan.Reason(0), "Will be renamed to \"b\".");
    EXPECT_EQ(m_Plan.NextConflict(-1), -1);
}

// The marks tell line by line whether Apply moves the file: random edits (paths into
// sub-folders, names taken there, paths back through "." and "..", blank and emptied lines)
// in both orders, each checked against the folder after Apply.
TEST_F(RenamePlanTest, TheMarksSayWhichFilesApplyMoves) {
    const std::vector<std::string> pool{"a",     "b",        "c",        "A",       "ab",
                                        "x",     "sub",      "sub/a",    "sub/q",   "sub/deep",
                                        "no/a",  "./a",      "sub/../b", "../up",   " b",
                                        "a ",    "  ",       "",         "a/",      "x/",
                                        "no/../b", "sub/none/a", "sub/deep/", "a/."};
    for (ApplyOrder order : {ApplyOrder::LIST, ApplyOrder::PLAN}) {
        Doc().SetApplyOrder(order);
        std::mt19937 random(order == ApplyOrder::LIST ? 11u : 12u);
        auto pick = [&](size_t n) { return size_t(random() % n); };
        for (int round = 0; round < 300; ++round) {
            const std::string folder =
                m_Folder / ("o" + std::to_string(int(order)) + "r" + std::to_string(round) + "/");
            SCOPED_TRACE(folder);
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            ASSERT_EQ(mkdir((folder + "sub").c_str(), 0755), 0);
            ASSERT_EQ(mkdir((folder + "sub/deep").c_str(), 0755), 0);
            test::WriteFileAt(folder + "sub/q", "q");
            for (size_t n = 2 + pick(5); n > 0; --n) {
                const std::string& name = pool[pick(6)];  // plain names only
                test::WriteFileAt(folder + name, name);
            }
            ASSERT_TRUE(Doc().LoadFolder(folder));
            const std::vector<std::string> names = Doc().m_aOriginalNames;
            for (size_t i = 0; i < names.size(); ++i) {
                const size_t kind = pick(10);
                if (kind < 3) continue;
                SetLine(int(i), kind < 9 ? pool[pick(pool.size())] : names[pick(names.size())]);
            }
            const std::vector<std::string> lines = Lines();
            std::vector<bool> moves(names.size());
            std::vector<std::string> reasons(names.size());
            for (size_t i = 0; i < names.size(); ++i) {
                moves[i] = IsMove(Doc().m_Plan.Plan().Outcome(i));
                reasons[i] = Doc().m_Plan.Plan().Reason(i);
            }
            Apply();
            for (size_t i = 0; i < names.size(); ++i) {
                const bool stayed = ReadAt(folder + names[i]) == names[i];
                EXPECT_EQ(stayed, !moves[i]) << names[i] << " -> \"" << lines[i] << "\": "
                                             << reasons[i];
            }
        }
    }
}

TEST(RenamePlanLines, ANulByteOrAnOverlongPathIsRefused) {
    // The buffer takes a NUL only from a script's result, so the lines are given directly.
    const std::vector<std::string> names{"a", "b", "c"};
    const std::string nul("x\0y", 3);
    const std::string deep = "sub/" + std::string(PATH_MAX, 'd');
    const std::vector<std::string_view> lines{nul, deep, "c"};
    CRenamePlan plan;
    plan.Compute("/f/", names, {{"a", false}, {"b", false}, {"c", false}, {"sub", true}}, lines,
                 FsNameRules(), ApplyOrder::PLAN);
    EXPECT_EQ(int(plan.Outcome(0)), int(Outcome::HOLDS_NUL));
    EXPECT_EQ(int(plan.Outcome(1)), int(Outcome::TOO_LONG));
    EXPECT_EQ(int(plan.Outcome(2)), int(Outcome::UNCHANGED));
    EXPECT_EQ(plan.ConflictCount(), 2u);
    EXPECT_TRUE(plan.OrderedMoves().empty());
}

TEST_F(RenamePlanTest, OnExfatTheVolumesCharactersAndCaseFoldingCount) {
    test::ExfatVolume volume;
    if (!volume.IsMounted()) GTEST_SKIP() << volume.Reason();
    const FsNameRules rules = NameRulesOfFolder(volume.Path());
    EXPECT_EQ(rules.strType, "exfat");
    EXPECT_TRUE(rules.bWindowsNames);
    EXPECT_TRUE(rules.bFoldsCase);
    const PlanCase c{"exFAT",
                     {"a", "b", "c", "d", "e"},
                     {{"a", "a:b"}, {"b", "b."}, {"c", "A"}, {"d", "D"}, {"e", "x|y/z"}},
                     {{"a", {Outcome::BAD_CHARACTER, ""}},
                      {"b", {Outcome::BAD_CHARACTER, ""}},
                      {"c", {Outcome::TARGET_STAYS, "a"}},
                      {"d", {Outcome::RENAME, ""}},
                      {"e", {Outcome::BAD_CHARACTER, ""}}},
                     {}};
    Prepare(volume.Path(), c, rules);
    ExpectOutcomes(c.mapList);
    EXPECT_EQ(m_Plan.State(0).cBad, ':');
    EXPECT_EQ(m_Plan.State(1).cBad, 0);
    EXPECT_EQ(m_Plan.Reason(0),
              "The new name holds \":\", which the exfat file system does not allow.");
    EXPECT_EQ(m_Plan.Reason(1),
              "The new name ends in a dot or a blank, which the exfat file system does not "
              "allow.");
    // The move itself is refused by the volume, as the plan said.
    EXPECT_FALSE(m_FileSystem.Move(volume.Path() + "a", volume.Path() + "a:b"));
}

/// Applies the resolved order's steps to a model folder of folded names: every move needs a
/// free target.
std::set<std::string> ApplySteps(const CRenamePlan& plan, const std::vector<std::string>& names,
                                 std::set<std::string> folder, bool foldsCase) {
    auto fold = [&](std::string name) { return foldsCase ? LowerCaseName(name) : name; };
    std::map<int, std::string> temps;
    for (const CRenamePlan::Step& step : plan.OrderedMoves()) {
        const size_t i = size_t(step.nLine);
        const std::string from = step.bFromTemp ? temps[step.nLine] : names[i];
        const std::string to =
            step.bToTemp ? "~temp" + std::to_string(step.nLine) : plan.Target(i);
        EXPECT_EQ(folder.count(fold(from)), 1u) << "moving " << from;
        if (fold(from) != fold(to)) {
            EXPECT_EQ(folder.count(fold(to)), 0u) << to << " is taken";
        }
        folder.erase(fold(from));
        folder.insert(fold(to));
        if (step.bToTemp) temps[step.nLine] = to;
    }
    return folder;
}

TEST(RenamePlanModel, IncrementalUpdatesAgreeWithAFreshPlanAndTheOrderedMovesWork) {
    std::mt19937 random(20261224u);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    const std::vector<std::string> pool{"a", "b", "c", "d", "e", "f", "g", "h",
                                        "x", "y", "A", "B", " ", ""};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ApplyOrder order = round % 2 == 0 ? ApplyOrder::LIST : ApplyOrder::PLAN;
        FsNameRules rules;
        rules.bFoldsCase = round % 4 >= 2;
        auto fold = [&](const std::string& name) {
            return rules.bFoldsCase ? LowerCaseName(name) : name;
        };
        std::vector<std::string> names;
        for (size_t n = 2 + pick(7); names.size() < n;) names.push_back(pool[names.size()]);
        std::vector<DirEntry> listing;
        for (const std::string& name : names) listing.push_back({name, false});
        if (pick(3) == 0) listing.push_back({"x", pick(2) == 0});
        std::vector<std::string> lines = names;
        CRenamePlan plan;
        auto views = [&] { return std::vector<std::string_view>(lines.begin(), lines.end()); };
        const std::vector<DirEntry> others = CRenamePlan::EntriesNotIn(listing, names);
        plan.Compute("/f/", names, others, views(), rules, order);
        for (int edit = 0; edit < 30; ++edit) {
            const size_t line = pick(names.size());
            lines[line] = pick(4) == 0 ? names[line] : pool[pick(pool.size())];
            plan.UpdateLine(line, lines[line]);
            CRenamePlan fresh;
            fresh.Compute("/f/", names, others, views(), rules, order);
            for (size_t i = 0; i < names.size(); ++i) {
                ASSERT_EQ(int(plan.Outcome(i)), int(fresh.Outcome(i))) << "line " << i;
                ASSERT_EQ(plan.State(i).nOther, fresh.State(i).nOther) << "line " << i;
            }
            ASSERT_EQ(plan.ConflictCount(), fresh.ConflictCount());
            if (order != ApplyOrder::PLAN) continue;
            std::set<std::string> before, expected;
            for (const DirEntry& entry : listing) before.insert(fold(entry.strName));
            expected = before;
            for (size_t i = 0; i < names.size(); ++i)
                if (IsMove(plan.Outcome(i))) expected.erase(fold(names[i]));
            for (size_t i = 0; i < names.size(); ++i)
                if (IsMove(plan.Outcome(i))) expected.insert(fold(plan.Target(i)));
            EXPECT_EQ(ApplySteps(plan, names, before, rules.bFoldsCase), expected);
        }
    }
}

TEST(RenamePlanModel, EditsThatGiveThousandsOfLinesOneNameStayLineByLine) {
    // Replace All taking the digits out of every name, then its undo: each edit joins or leaves
    // a name that thousands of other lines ask for, and a file in the middle of the list holds
    // that name. Worked out again for every asker at every edit, this took hours on a large
    // folder.
    const int count = 20000;
    const int owner = count / 2;
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n)
        names.push_back(n == owner ? "p" : "p" + std::to_string(100000 + n));
    for (const ApplyOrder order : {ApplyOrder::LIST, ApplyOrder::PLAN}) {
        SCOPED_TRACE(order == ApplyOrder::LIST ? "list order" : "resolved order");
        std::vector<std::string> lines = names;
        auto views = [&] { return std::vector<std::string_view>(lines.begin(), lines.end()); };
        CRenamePlan plan;
        plan.Compute("/f/", names, {}, views(), FsNameRules(), order);
        auto edit = [&](int line, const std::string& text) {
            lines[size_t(line)] = text;
            plan.UpdateLine(size_t(line), text);
        };
        auto agreesWithAFreshPlan = [&] {
            CRenamePlan fresh;
            fresh.Compute("/f/", names, {}, views(), FsNameRules(), order);
            for (size_t i = 0; i < names.size(); ++i) {
                ASSERT_EQ(int(plan.Outcome(i)), int(fresh.Outcome(i))) << "line " << i;
                ASSERT_EQ(plan.State(i).nOther, fresh.State(i).nOther) << "line " << i;
            }
            EXPECT_EQ(plan.ConflictCount(), fresh.ConflictCount());
        };
        for (int n = 0; n < count; ++n)
            if (n != owner) edit(n, "p");
        EXPECT_EQ(plan.ConflictCount(), size_t(count - 1));  // the file "p" stays
        agreesWithAFreshPlan();
        edit(owner, "q");  // now the first line after it gets the name in list order
        EXPECT_EQ(int(plan.Outcome(owner + 1)),
                  int(order == ApplyOrder::LIST ? Outcome::RENAME : Outcome::DUPLICATE));
        EXPECT_EQ(plan.State(count - 1).nOther, order == ApplyOrder::LIST ? owner + 1 : 0);
        agreesWithAFreshPlan();
        edit(0, names[0]);
        for (int n = count - 1; n > 0; n -= 2) edit(n, names[size_t(n)]);
        agreesWithAFreshPlan();
    }
}

TEST(FsNameRules, MountsTableBootSectorAndWindowsNames) {
    const std::string mounts =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sdb1 /media/my\\040stick vfat rw 0 0\n"
        "/dev/loop0 /mnt/x fuseblk rw 0 0\n"
        "/dev/loop1 /mnt/x fuseblk.exfat rw 0 0\n"
        "tmpfs /mnt/xy tmpfs rw 0 0\n";
    struct Row {
        const char* szPath;
        const char* szType;
        const char* szSource;
    };
    for (const Row& row : {Row{"/home/me", "ext4", "/dev/sda1"},
                           Row{"/media/my stick/photos", "vfat", "/dev/sdb1"},
                           Row{"/media/my", "ext4", "/dev/sda1"},
                           Row{"/mnt/x/a", "fuseblk.exfat", "/dev/loop1"},  // the later entry
                           Row{"/mnt/xy", "tmpfs", "tmpfs"}}) {
        std::string type, source;
        ASSERT_TRUE(FindMount(mounts, row.szPath, type, source)) << row.szPath;
        EXPECT_EQ(type, row.szType) << row.szPath;
        EXPECT_EQ(source, row.szSource) << row.szPath;
    }

    std::string sector(512, '\0');
    EXPECT_EQ(FsTypeOfBootSector(sector), "");
    EXPECT_EQ(FsTypeOfBootSector(sector.replace(3, 8, "EXFAT   ")), "exfat");
    EXPECT_EQ(FsTypeOfBootSector(std::string(512, '\0').replace(3, 8, "NTFS    ")), "ntfs");
    EXPECT_EQ(FsTypeOfBootSector(std::string(512, '\0').replace(82, 8, "FAT32   ")), "vfat");

    for (const char* type : {"vfat", "exfat"}) {
        EXPECT_TRUE(NameRulesForType(type).bWindowsNames) << type;
        EXPECT_TRUE(NameRulesForType(type).bFoldsCase) << type;
    }
    EXPECT_TRUE(NameRulesForType("ntfs").bWindowsNames);
    EXPECT_FALSE(NameRulesForType("ntfs").bFoldsCase);
    EXPECT_FALSE(NameRulesForType("ext4").bWindowsNames);

    struct NameRow {
        const char* szName;
        bool bBreaks;
        char cBad;
    };
    for (const NameRow& row : {NameRow{"plain.txt", false, 0}, NameRow{"a\"b", true, '"'},
                               NameRow{"a*b", true, '*'}, NameRow{"a<b", true, '<'},
                               NameRow{"a>b", true, '>'}, NameRow{"a\\b", true, '\\'},
                               NameRow{"a|b", true, '|'}, NameRow{"dot.", true, 0},
                               NameRow{"blank ", true, 0}, NameRow{"..", false, 0},
                               NameRow{".hidden", false, 0}}) {
        char bad = 'x';
        EXPECT_EQ(BreaksWindowsNames(row.szName, bad), row.bBreaks) << row.szName;
        if (row.bBreaks) {
            EXPECT_EQ(bad, row.cBad) << row.szName;
        }
    }
}

}  // namespace
}  // namespace quillet
