// The steps of a batch: which moves may go by their names below the folder (the names are
// handed to the system as C strings), and the full paths that messages and the batch of
// written changes see.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/CBatchSteps.h"

namespace quillet {
namespace {

TEST(BatchSteps, KeepsNamesBelowTheFolderAndFullPathsElsewhere) {
    struct Case {
        const char* szLabel;
        std::string strOld, strNew;
        bool bByNames;
        std::string strOldKept, strNewKept;
    };
    const Case cases[] = {
        {"both below", "/p/a.jpg", "/p/b.jpg", true, "a.jpg", "b.jpg"},
        {"into a sub-folder", "/p/a.jpg", "/p/sub/a.jpg", true, "a.jpg", "sub/a.jpg"},
        {"target outside", "/p/a.jpg", "/q/a.jpg", false, "a.jpg", "/q/a.jpg"},
        {"source outside", "/q/a.jpg", "/p/a.jpg", false, "/q/a.jpg", "a.jpg"},
        {"a NUL in the new name", "/p/a.jpg", std::string("/p/b\0c", 6), false, "a.jpg",
         std::string("b\0c", 3)},
        {"a NUL in the old name", std::string("/p/a\0c", 6), "/p/b", false,
         std::string("a\0c", 3), "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLabel);
        CBatchSteps steps("/p/");
        const CBatchSteps::Step& step = steps.AddMove(c.strOld, c.strNew, false);
        EXPECT_EQ(step.IsByNames(), c.bByNames);
        EXPECT_EQ(steps.OldName(step), c.strOldKept);
        EXPECT_EQ(steps.NewName(step), c.strNewKept);
        EXPECT_EQ(steps.OldPath(step), c.strOld);
        EXPECT_EQ(steps.NewPath(step), c.strNew);
        // The system reads a name up to its NUL: nothing of the next name may follow it.
        EXPECT_EQ(steps.OldName(step).data()[steps.OldName(step).size()], '\0');
        EXPECT_EQ(steps.NewName(step).data()[steps.NewName(step).size()], '\0');
    }
}

TEST(BatchSteps, CountsMovesButNotMessages) {
    CBatchSteps steps("/p/");
    steps.AddMoveBelow("a", "b", false);
    steps.AddEmptyLine();
    steps.AddRefused("c", "b", "/p/b\nfile already exist!", false);
    const CBatchSteps::Step& tried = steps.AddRefused("d", "D", "", true);
    EXPECT_EQ(steps.Size(), 4u);
    EXPECT_EQ(steps.MoveCount(), 2u);
    EXPECT_TRUE(steps[1].IsMessageOnly());
    EXPECT_TRUE(steps[2].IsMessageOnly());
    EXPECT_EQ(steps.Note(steps[2]), "/p/b\nfile already exist!");
    EXPECT_FALSE(steps[2].bCaseOnly) << "a refused line is never moved, so never a case change";
    EXPECT_FALSE(tried.IsMessageOnly());
    EXPECT_TRUE(tried.bCaseOnly);
}

TEST(BatchSteps, MarksEachMoveWhoseNameAnEarlierMoveFilled) {
    struct Move {
        const char *szOld, *szNew;  // a null old name: an empty line
        uint32_t nFilledBy;
    };
    struct Case {
        const char* szLabel;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        {"independent", {{"a", "b", 0}, {"c", "d", 0}}},
        {"a swap through a temporary name", {{"a", "t", 0}, {"b", "a", 0}, {"t", "b", 1}}},
        {"a chain", {{"a", "b", 0}, {"b", "c", 1}, {"c", "d", 2}}},
        {"the latest of two moves to one name", {{"a", "x", 0}, {"b", "x", 0}, {"x", "y", 2}}},
        {"messages are no moves", {{"a", "t", 0}, {nullptr, nullptr, 0}, {"t", "b", 1}}},
        {"a name given back before", {{"a", "b", 0}, {"b", "a", 1}, {"a", "c", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLabel);
        CBatchSteps steps("/p/");
        for (const Move& move : c.moves) {
            if (move.szOld == nullptr) {
                steps.AddEmptyLine();
            } else {
                steps.AddMoveBelow(move.szOld, move.szNew, false);
            }
        }
        steps.MarkMovesFromBatchTargets();
        for (size_t i = 0; i < c.moves.size(); ++i)
            EXPECT_EQ(steps[i].nFilledBy, c.moves[i].nFilledBy) << "step " << i;
    }
    // Many names: the table grows past its first size and still finds each one.
    CBatchSteps steps("/p/");
    for (int i = 0; i < 1000; ++i)
        steps.AddMoveBelow("f" + std::to_string(i), "g" + std::to_string(i), false);
    for (int i = 0; i < 1000; ++i)
        steps.AddMoveBelow("g" + std::to_string(i), "f" + std::to_string(i), false);
    steps.MarkMovesFromBatchTargets();
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(steps[i].nFilledBy, i < 1000 ? 0u : uint32_t(i - 1000 + 1)) << "step " << i;
}

}  // namespace
}  // namespace quillet
