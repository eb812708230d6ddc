// Many random rename plans (collisions, swaps, cycles, changes of case, blank lines, NUL bytes,
// moves that fail) applied and undone on real folders, each checked against a model of the
// rules: after every apply and every undo each original file's content exists under exactly
// one name. The batches go through the journal, and in some rounds the program "restarts" (a
// new document reads the batch back from the journal) between the apply and the undo.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "DocFixture.h"
#include "core/NameCase.h"
#include "platform/ExfatVolume.h"

namespace quillet {
namespace {

using Files = std::map<std::string, std::string>;

/// The folder as the rules see it: names to contents, with or without folded case.
class FolderModel {
public:
    FolderModel(Files files, std::string folder, bool foldsCase)
        : m_Files(std::move(files)), m_strFolder(std::move(folder)), m_bFoldsCase(foldsCase) {}

    const Files& FilesNow() const { return m_Files; }
    const std::vector<std::string>& Messages() const { return m_aMessages; }
    void ClearMessages() { m_aMessages.clear(); }

    /// What OnApplyChanges does with these lines, when the move of every file in failing
    /// fails with EIO; returns the batch (old, new names).
    std::vector<std::pair<std::string, std::string>> Apply(
        const std::vector<std::string>& names, const std::vector<std::string>& lines,
        const std::set<std::string>& failing) {
        std::vector<std::pair<std::string, std::string>> batch;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& line = lines[i];
            if (line.empty() || line == names[i]) continue;
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos) {
                m_aMessages.push_back("An Empty Line?");
                continue;
            }
            std::string trimmed = line.substr(start, line.find_last_not_of(" \t") - start + 1);
            if (trimmed == names[i]) continue;
            if (trimmed.find('\0') != std::string::npos) {
                m_aMessages.push_back(m_strFolder + trimmed + "\nThe new name holds a NUL byte");
                continue;
            }
            if (Rename(names[i], trimmed, failing.count(names[i]) != 0))
                batch.emplace_back(names[i], trimmed);
        }
        return batch;
    }

    void Undo(const std::vector<std::pair<std::string, std::string>>& batch) {
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
            Rename(it->second, it->first, false);
    }

private:
    bool Exists(const std::string& name) const {
        if (!m_bFoldsCase) return m_Files.count(name) != 0;
        for (const auto& entry : m_Files) {
            if (LowerCaseName(entry.first) == LowerCaseName(name)) return true;
        }
        return false;
    }

    bool Rename(const std::string& from, const std::string& to, bool fails) {
        bool caseOnly = LowerCaseName(from) == LowerCaseName(to);
        if (!Exists(from)) {
            m_aMessages.push_back(m_strFolder + from + "\nfile doesn't exist!");
            return false;
        }
        // A plain move fails before the target is looked at; a case change checks it first.
        const std::string failed = m_strFolder + to + "\n" + std::strerror(EIO);
        if (fails && !caseOnly) {
            m_aMessages.push_back(failed);
            return false;
        }
        if (Exists(to) && (!caseOnly || m_Files.count(to) != 0)) {
            m_aMessages.push_back(m_strFolder + to + "\nfile already exist!");
            return false;
        }
        if (fails) {
            m_aMessages.push_back(failed);
            return false;
        }
        auto node = m_Files.extract(from);
        node.key() = to;
        m_Files.insert(std::move(node));
        return true;
    }

    Files m_Files;
    std::string m_strFolder;
    bool m_bFoldsCase;
    std::vector<std::string> m_aMessages;
};

class RandomRenamePlans : public test::DocFixture {
protected:
    /// Runs rounds of: fresh files, a random plan, apply, check, and in most rounds an undo.
    void RunPlans(const std::string& root, bool foldsCase, int rounds, unsigned seed) {
        UseJournal();
        std::mt19937 random(seed);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        // Short names out of few letters, so plans collide, swap, cycle and change case.
        const std::vector<std::string> pool{"a", "b", "c", "A", "B", "C", "ab", "Ab", "aB",
                                            "ba", "a.t", "A.T", "b.t", "x", "X"};
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
            std::string folder = root + "r" + std::to_string(round) + "/";
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            Files files;
            for (int n = 2 + pick(6); n > 0; --n) {
                std::string name = pool[size_t(pick(int(pool.size())))];
                bool taken = false;
                for (const auto& entry : files)
                    taken = taken || (foldsCase ? LowerCaseName(entry.first) == LowerCaseName(name)
                                                : entry.first == name);
                if (taken) continue;
                std::string content = "content of " + name + " in round " + std::to_string(round);
                files[name] = content;
                test::WriteFileAt(folder + name, content);
            }
            Doc().m_nSortMode = pick(2);
            ASSERT_TRUE(Doc().LoadFolder(folder));
            const std::vector<std::string> names = Doc().m_aOriginalNames;
            ASSERT_EQ(names.size(), files.size());

            std::vector<std::string> lines = names;
            for (size_t i = 0; i < lines.size(); ++i) {
                int kind = pick(20);
                if (kind < 7) continue;  // unchanged
                if (kind < 12) {
                    lines[i] = pool[size_t(pick(int(pool.size())))];
                } else if (kind < 15) {
                    lines[i] = names[size_t(pick(int(names.size())))];  // swaps and cycles
                } else if (kind < 17) {
                    std::string& name = lines[i];
                    for (char& c : name) c = (c >= 'a' && c <= 'z') ? char(c - 32) : char(c | 32);
                } else if (kind < 18) {
                    lines[i] = "  " + pool[size_t(pick(int(pool.size())))] + " ";
                } else if (kind < 19) {
                    lines[i] = pick(2) == 0 ? " \t " : pool[size_t(pick(3))] + '\0' + "z";
                } else {
                    lines[i] = "";
                }
                SetLine(int(i), lines[i]);
            }

            // The dry run of the preview says what the apply will say, failures of the
            // disk aside, and names the lines that will move.
            FolderModel dryModel(files, folder, foldsCase);
            auto dryBatch = dryModel.Apply(names, lines, {});
            m_Prompt.ClearRecord();
            std::vector<std::pair<std::string, std::string>> dryMoves;
            ASSERT_TRUE(Doc().DryRunApply([&](size_t line, std::string_view newName) {
                dryMoves.emplace_back(names[line], std::string(newName));
            }));
            EXPECT_EQ(m_Prompt.Texts(), dryModel.Messages());
            EXPECT_EQ(dryMoves, dryBatch);
            ExpectSameFiles(folder, files, files);

            // Some moves fail as a full disk or a broken device would make them fail.
            std::set<std::string> failing;
            for (const std::string& name : names)
                if (pick(10) == 0) failing.insert(name);
            m_FileSystem.m_fnFailMove = [&](const std::string& oldPath, const std::string&) {
                return failing.count(oldPath.substr(folder.size())) != 0 ? EIO : 0;
            };
            FolderModel model(files, folder, foldsCase);
            auto batch = model.Apply(names, lines, failing);
            Apply();
            m_FileSystem.m_fnFailMove = nullptr;
            std::vector<std::string> shown = m_Prompt.Texts();
            ASSERT_FALSE(shown.empty());
            shown.erase(shown.begin());
            EXPECT_EQ(shown, model.Messages());
            ExpectSameFiles(folder, model.FilesNow(), files);
            ASSERT_EQ(Doc().m_aWrittenOld.size(), batch.size());
            for (size_t k = 0; k < batch.size(); ++k) {
                EXPECT_EQ(Doc().m_aWrittenOld[k], folder + batch[k].first);
                EXPECT_EQ(Doc().m_aWrittenNew[k], folder + batch[k].second);
            }

            if (pick(4) == 0) continue;
            if (pick(3) == 0) {
                Recreate();
                ASSERT_EQ(Doc().m_aWrittenOld.size(), batch.size()) << "after the restart";
                for (size_t k = 0; k < batch.size(); ++k) {
                    EXPECT_EQ(Doc().m_aWrittenOld[k], folder + batch[k].first);
                    EXPECT_EQ(Doc().m_aWrittenNew[k], folder + batch[k].second);
                }
            }
            model.ClearMessages();
            model.Undo(batch);
            Undo();
            shown = m_Prompt.Texts();
            ASSERT_FALSE(shown.empty());
            shown.erase(shown.begin());
            EXPECT_EQ(shown, model.Messages());
            ExpectSameFiles(folder, model.FilesNow(), files);
        }
    }

    /// The folder holds exactly what the model says, and every original content once.
    void ExpectSameFiles(const std::string& folder, const Files& expected, const Files& original) {
        Files actual = Contents(folder);
        EXPECT_EQ(actual, expected);
        std::map<std::string, int> seen;
        for (const auto& entry : actual) ++seen[entry.second];
        for (const auto& entry : original)
            EXPECT_EQ(seen[entry.second], 1) << "content of " << entry.first;
        EXPECT_EQ(actual.size(), original.size());
    }

    static unsigned Seed() {
        const char* text = std::getenv("QUILLET_TEST_SEED");
        return text != nullptr ? unsigned(std::strtoul(text, nullptr, 10)) : 20261224u;
    }
};

TEST_F(RandomRenamePlans, OnAFolderThatKeepsCase) { RunPlans(m_Folder.Path(), false, 300, Seed()); }

TEST_F(RandomRenamePlans, OnExfatWhichFoldsCase) {
    test::ExfatVolume volume;
    if (!volume.IsMounted()) GTEST_SKIP() << volume.Reason();
    RunPlans(volume.Path(), true, 80, Seed() + 1);
}

}  // namespace
}  // namespace quillet
