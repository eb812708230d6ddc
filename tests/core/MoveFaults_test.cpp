// Apply and undo when one step of a move fails or another program acts between two steps:
// every failure is said, nothing is replaced, no file is left under two names or lost.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DocFixture.h"

namespace quillet {
namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;
using MoveCall = test::CInjectingFileSystem::MoveCall;

/// Which way through the move layer a case takes; the later ones are what FAT and exFAT give.
enum class Route { Direct, ByLink, Checked };

struct FaultCase {
    const char* szLabel;
    Route route;
    MoveCall failCall;
    const char* szFrom;  ///< the call fails only for this first name ("" any, "#" temporary)
    const char* szTo;    ///< ... and this second name
    int nError;          ///< 0: nothing fails
    bool bRace;          ///< another program creates the target right before the claim
    const char* szOld;
    const char* szNew;
    Texts aMessages;     ///< "@" stands for the folder, "#" for the temporary name
    Files files;         ///< after the apply; "#" for the temporary name
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.szLabel; }

/// Whether a name as a call gets it (full, or relative to the open folder) is name.
bool IsName(const char* text, const char* name) {
    if (*name == '\0') return true;
    if (text == nullptr) return false;
    const size_t n = std::strlen(text), m = std::strlen(name);
    return n >= m && std::strcmp(text + n - m, name) == 0 && (n == m || text[n - m - 1] == '/');
}

std::string Reason(int error) { return std::strerror(error); }

const FaultCase FAULT_CASES[] = {
    {"APlainMoveThatFails", Route::Direct, MoveCall::RenameNoReplace, "", "", EIO, false, "a",
     "b", {"@b\n" + Reason(EIO)}, {{"a", "a"}}},
    {"TheLinkFails", Route::ByLink, MoveCall::Link, "", "", ENOSPC, false, "a", "b",
     {"@b\n" + Reason(ENOSPC)}, {{"a", "a"}}},
    {"TheOldNameCannotBeRemovedAfterTheLink", Route::ByLink, MoveCall::Unlink, "a", "", EACCES,
     false, "a", "b", {"@b\n" + Reason(EACCES)}, {{"a", "a"}}},
    {"AFileAppearsAtTheTargetBeforeTheCheckedMove", Route::Checked, MoveCall::ClaimTarget, "",
     "", 0, true, "a", "b", {"@b\nfile already exist!"}, {{"a", "a"}, {"b", "racer"}}},
    {"TheClaimOnTheTargetFails", Route::Checked, MoveCall::ClaimTarget, "", "", EROFS, false,
     "a", "b", {"@b\n" + Reason(EROFS)}, {{"a", "a"}}},
    {"TheRenameOverTheClaimFails", Route::Checked, MoveCall::RenameOver, "", "", EIO, false, "a",
     "b", {"@b\n" + Reason(EIO)}, {{"a", "a"}}},
    {"TheCheckedMoveWorks", Route::Checked, MoveCall::RenameOver, "", "", 0, false, "a", "b", {},
     {{"b", "a"}}},
    {"ACaseChangeWhoseSecondStepFailsGoesBack", Route::Direct, MoveCall::RenameNoReplace, "",
     "photo.jpg", EIO, false, "Photo.JPG", "photo.jpg", {"@photo.jpg\n" + Reason(EIO)},
     {{"Photo.JPG", "Photo.JPG"}}},
    {"ACaseChangeThatGoesNeitherForwardNorBack", Route::Direct, MoveCall::RenameNoReplace, "#",
     "", EIO, false, "Photo.JPG", "photo.jpg", {"@Photo.JPG\nwas left as @#"},
     {{"#", "Photo.JPG"}}},
    {"ACaseChangeByTheCheckedMoveWhoseLastStepFails", Route::Checked, MoveCall::RenameOver, "#",
     "photo.jpg", ENOSPC, false, "Photo.JPG", "photo.jpg", {"@photo.jpg\n" + Reason(ENOSPC)},
     {{"Photo.JPG", "Photo.JPG"}}},
};

class MoveFaults : public test::DocFixture, public testing::WithParamInterface<FaultCase> {
protected:
    /// The case's texts with the folder and the temporary name filled in.
    std::string Fill(const std::string& text, const std::string& tempName) {
        std::string out;
        for (char c : text) {
            if (c == '@') {
                out += m_Folder.Path();
            } else if (c == '#') {
                out += tempName;
            } else {
                out += c;
            }
        }
        return out;
    }
};

TEST_P(MoveFaults, TheFailureIsSaidAndNothingIsReplacedOrLost) {
    const FaultCase& c = GetParam();
    m_Folder.WriteFile(c.szOld, c.szOld);
    Load();
    Rename(c.szOld, c.szNew);
    constexpr const char* TEMP_MARK = ".quillet-case-";
    m_FileSystem.m_Real.m_fnBefore = [&](MoveCall call, const char* from, const char* to) {
        if (c.route != Route::Direct && call == MoveCall::RenameNoReplace) return EINVAL;
        if (c.route == Route::Checked && call == MoveCall::Link) return EPERM;
        if (call != c.failCall) return 0;
        const bool fromMatches = std::strcmp(c.szFrom, "#") == 0
                                     ? std::strstr(from, TEMP_MARK) != nullptr
                                     : IsName(from, c.szFrom);
        if (!fromMatches || !IsName(to, c.szTo)) return 0;
        // Another program creates the name the move is about to claim.
        if (c.bRace) std::ofstream(from[0] == '/' ? from : m_Folder / from) << "racer";
        return c.nError;
    };
    Apply();
    std::string tempName;
    for (const auto& [name, content] : Contents())
        if (name.starts_with(TEMP_MARK)) tempName = name;

    Texts expected{"Do you want to update all changes in the directory?"};
    for (const std::string& message : c.aMessages) expected.push_back(Fill(message, tempName));
    EXPECT_EQ(m_Prompt.Texts(), expected);
    Files files;
    for (const auto& [name, content] : c.files) files[Fill(name, tempName)] = content;
    EXPECT_EQ(Contents(), files);

    // The batch holds exactly what moved: Undo gives every file its old name back.
    m_FileSystem.m_Real.m_fnBefore = nullptr;
    Undo();
    EXPECT_EQ(m_Prompt.Texts().size(), 1u) << m_Prompt.Texts().back();
    files.erase(Fill("#", tempName));
    files.erase("b");
    files[c.szOld] = c.szOld;
    if (c.bRace) files["b"] = "racer";
    EXPECT_EQ(Contents(), files);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, MoveFaults, testing::ValuesIn(FAULT_CASES),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.szLabel);
                         });

}  // namespace
}  // namespace quillet
