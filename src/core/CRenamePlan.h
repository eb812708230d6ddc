// The rename plan: what Apply would do with every line, worked out from the folder's listing
// (the disk is asked only about paths into other folders) and kept current line by line as the
// user edits.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FsNameRules.h"
#include "platform/IFileSystem.h"

namespace quillet {

/// The order in which Apply moves the files.
enum class ApplyOrder : int {
    LIST = 0,  ///< one after the other, in list order; a name is free only once its file moved
    PLAN = 1,  ///< each move once its target is free; cycles go through a temporary name
};

enum class PlanOutcome : uint8_t {
    UNCHANGED,      ///< nothing to do
    RENAME,         ///< will be renamed
    INTO_FOLDER,    ///< a "/" in the line: moves the file into another folder
    // Refusals: the file keeps its name.
    EMPTY_LINE,     ///< blanks only ("An Empty Line?"); an empty line is left alone
    HOLDS_NUL,      ///< the new name holds a NUL byte
    TOO_LONG,       ///< a part of the path over 255 bytes, or the whole over the path limit
    BAD_CHARACTER,  ///< a character or an ending that the folder's file system refuses
    NO_FOLDER,      ///< the line names a folder that is not there
    DUPLICATE,      ///< another line (nOther) gets the same new name
    TARGET_STAYS,   ///< the name is held by a file that keeps it (nOther, or -1: not listed)
    TARGET_LATER,   ///< list order: the name is freed only later, by line nOther
    TARGET_FOLDER,  ///< the name is held by a sub-folder
    TARGET_HIDDEN,  ///< the name is held by a hidden file that is not listed
};

/// True for the outcomes that leave the file as it is although its line was changed.
bool IsRefusal(PlanOutcome outcome);
/// True for the outcomes that move the file.
inline bool IsMove(PlanOutcome outcome) {
    return outcome == PlanOutcome::RENAME || outcome == PlanOutcome::INTO_FOLDER;
}

/// The path as the system resolves it within the folder, by its text: "." and empty parts
/// dropped, "x/.." cancelled, so "./b" and "sub/../b" are "b"; "." when nothing is left.
std::string LexicalPath(std::string_view path);

/// What a changed line asks of Apply: nothing (length 0 or equal to its name), a name of
/// blanks only, or the trimmed new name. The one place that says how a line becomes a name.
enum class LineRequest { NONE, BLANK, NAME };
LineRequest RequestOfLine(std::string_view line, std::string_view oldName,
                          std::string_view& newName);

class CRenamePlan {
public:
    struct LineState {
        PlanOutcome nOutcome = PlanOutcome::UNCHANGED;
        int nOther = -1;  ///< the line the outcome names, or -1
        char cBad = 0;    ///< BAD_CHARACTER: the character, 0 for a bad ending
    };

    /// One move of an ordered apply: line nLine's file, from its name or from the temporary
    /// name, to its new name or to the temporary name.
    struct Step {
        int nLine = -1;
        bool bFromTemp = false;
        bool bToTemp = false;
    };

    /// Everything from scratch: the folder (ending in "/"), its name list, the folder's other
    /// entries (its sub-folders, and files that are not in the list, such as ones made since it
    /// was read) and one line per name.
    void Compute(const std::string& folder, const std::vector<std::string>& names,
                 const std::vector<DirEntry>& others, const std::vector<std::string_view>& lines,
                 const FsNameRules& rules, ApplyOrder order);
    /// The entries of a listing that are not in the name list ("." and ".." left out).
    static std::vector<DirEntry> EntriesNotIn(const std::vector<DirEntry>& listing,
                                              const std::vector<std::string>& names);
    /// Line i now holds text; the lines whose outcome this changes are worked out again.
    void UpdateLine(size_t i, std::string_view text);
    /// Works every outcome out again in the other order.
    void SetOrder(ApplyOrder order);
    ApplyOrder Order() const { return m_nOrder; }
    const FsNameRules& Rules() const { return m_Rules; }

    size_t LineCount() const { return m_aState.size(); }
    const LineState& State(size_t i) const;
    PlanOutcome Outcome(size_t i) const { return State(i).nOutcome; }
    /// The new name of line i as Apply takes it (trimmed), or empty.
    const std::string& Target(size_t i) const;
    size_t ConflictCount() const { return m_nConflicts; }
    /// The first refused line after line from (from = -1: from the top), wrapping; -1 if none.
    int NextConflict(int from) const;
    /// The outcome of line i in words, for a tooltip or a message; empty when unchanged.
    std::string Reason(size_t i) const;

    /// PLAN order: the moves in an order where each target is free when its move runs, one
    /// temporary name breaking each cycle. Refused lines have no step.
    std::vector<Step> OrderedMoves() const;

private:
    /// Everything the plan knows about one name (folded as the file system folds it).
    struct Slot {
        std::string strKey;
        uint32_t nTag = 0;     ///< high bits of the key's hash, as in its bucket
        int nOwner = -1;       ///< the line whose file has this name
        uint8_t nListed = 0;   ///< a listed entry outside the name list: LISTED_*
        bool bLookedBelow = false;  ///< a path into another folder, looked up on the disk
        int nFirst = -1;       ///< the lowest line that asks for this name
        std::vector<int> aMore;  ///< the other lines asking for it, in increasing order
        size_t Askers() const { return nFirst < 0 ? 0 : 1 + aMore.size(); }
    };
    enum : uint8_t { LISTED_NONE = 0, LISTED_FILE = 1, LISTED_HIDDEN = 2, LISTED_FOLDER = 3 };

    /// The name as the file system compares it; valid until the next call.
    std::string_view Key(std::string_view name);
    /// The slot of a name; when there is none, a new one (make) or -1.
    int Probe(std::string_view name, bool make);
    void Rehash(size_t buckets);
    void Classify(size_t i, std::string_view text);
    /// A path into another folder names what no listing of this folder shows: the disk tells,
    /// once per path, whether something holds it already.
    void LookBelow(Slot& slot, std::string_view path);
    /// Whether the folder a path with a "/" goes into is there, as the system finds it.
    bool HasFolderOf(std::string_view path);
    void AddAsker(size_t i);
    void RemoveAsker(size_t i);
    template <typename F> void ForEachAsker(const Slot& slot, F&& f) const;
    bool SetState(size_t i, const LineState& state);
    void ComputeAll();
    void Propagate(std::vector<int>& roots);
    /// Line i asks for its own file's name through a path ("./a"): the move, which never
    /// replaces, finds the name taken.
    bool IsPathToItself(size_t i) const;
    LineState EvaluateList(size_t i) const;
    /// PLAN order: follows the chain of names from line i and settles every line on it.
    void Walk(size_t i, std::vector<int>& changed);
    /// What line i's own checks say in PLAN order; next receives the line whose move frees
    /// its target when that decides (the state is then not final).
    bool LocalState(size_t i, LineState& state, int& next) const;

    std::string m_strFolder;
    std::vector<std::string> m_aNames;
    FsNameRules m_Rules;
    ApplyOrder m_nOrder = ApplyOrder::LIST;
    /// The slots with an open-addressing table of their indexes (-1 = empty): one array
    /// instead of a node per name, as a plan for a large folder is made on every read.
    struct Bucket {
        uint32_t nTag = 0;  ///< 0: empty
        int nSlot = -1;
    };
    std::vector<Slot> m_aSlots;
    std::vector<Bucket> m_aBuckets;
    std::string m_strKey;  ///< Key's buffer for folded names
    std::vector<int> m_aNameSlot;    ///< each line's own name
    std::vector<int> m_aTargetSlot;  ///< the name each moving line asks for, or -1
    std::vector<std::string> m_aTarget;
    std::vector<PlanOutcome> m_aKind;   ///< the line's own verdict before other lines count
    std::vector<char> m_aBad;
    std::vector<LineState> m_aState;
    size_t m_nConflicts = 0;
    std::vector<uint32_t> m_aStamp;  ///< the round in which a PLAN-order line was settled
    uint32_t m_nRound = 0;
    std::vector<uint32_t> m_aOnPath;  ///< the walk that has a line on its path
    uint32_t m_nWalk = 0;
    /// HasFolderOf's answers since the plan was last made from scratch, by folder.
    std::unordered_map<std::string, bool> m_mapFolders;
};

}  // namespace quillet
