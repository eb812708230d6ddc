// The steps of one batch of moves, with every name the batch uses kept in one block.
#include "core/CBatchSteps.h"

#include <functional>
#include <vector>

namespace quillet {

void CBatchSteps::Reserve(size_t steps, size_t bytes) {
    m_aSteps.reserve(steps);
    m_strBlock.reserve(bytes);
}

size_t CBatchSteps::Append(std::string_view text, uint32_t& length, bool& nul) {
    // Told while the bytes pass by, so the loop of moves need not read them again.
    nul = nul || text.find('\0') != std::string_view::npos;
    const size_t offset = m_strBlock.size();
    m_strBlock.append(text).push_back('\0');
    length = uint32_t(text.size());
    return offset;
}

bool CBatchSteps::AppendPath(std::string_view path, size_t& offset, uint32_t& length,
                             bool& nul) {
    // The journal's reading of "below": the folder's text starts the path.
    const bool below = path.compare(0, m_strFolder.size(), m_strFolder) == 0;
    if (below) path.remove_prefix(m_strFolder.size());
    offset = Append(path, length, nul);
    return below;
}

std::string CBatchSteps::Full(std::string_view kept, bool below) const {
    if (!below) return std::string(kept);
    std::string path;
    path.reserve(m_strFolder.size() + kept.size());
    path.append(m_strFolder).append(kept);
    return path;
}

CBatchSteps::Step& CBatchSteps::AddMoveBelow(std::string_view oldName, std::string_view newName,
                                             bool caseOnly) {
    Step& step = m_aSteps.emplace_back();
    step.nOld = Append(oldName, step.nOldLength, step.bNul);
    step.nNew = Append(newName, step.nNewLength, step.bNul);
    step.bOldBelow = step.bNewBelow = true;
    step.bCaseOnly = caseOnly;
    ++m_nMoves;
    return step;
}

CBatchSteps::Step& CBatchSteps::AddMove(std::string_view oldPath, std::string_view newPath,
                                        bool caseOnly) {
    Step& step = m_aSteps.emplace_back();
    step.bOldBelow = AppendPath(oldPath, step.nOld, step.nOldLength, step.bNul);
    step.bNewBelow = AppendPath(newPath, step.nNew, step.nNewLength, step.bNul);
    step.bCaseOnly = caseOnly;
    ++m_nMoves;
    return step;
}

void CBatchSteps::AddEmptyLine() { m_aSteps.emplace_back().bEmptyLine = true; }

CBatchSteps::Step& CBatchSteps::AddRefused(std::string_view oldName, std::string_view newName,
                                           std::string_view refusal, bool caseOnly) {
    Step& step = AddMoveBelow(oldName, newName, caseOnly);
    if (!refusal.empty()) {
        step.bRefused = true;
        step.bCaseOnly = false;
        SetNote(step, refusal);
        --m_nMoves;
    }
    return step;
}

void CBatchSteps::MarkMovesFromBatchTargets() {
    // Open addressing over the new names so far, as 1 + their step (0: empty); the names are
    // views into the block, which stays as it is meanwhile. A node per name would cost every
    // apply an allocation per move.
    size_t size = 16;
    while (size * 3 < m_nMoves * 4) size *= 2;
    std::vector<uint32_t> slots(size, 0);
    const size_t mask = size - 1;
    const auto slotOf = [&](std::string_view name) {
        size_t i = std::hash<std::string_view>{}(name) & mask;
        while (slots[i] != 0 && NewName(m_aSteps[slots[i] - 1]) != name) i = (i + 1) & mask;
        return i;
    };
    for (size_t i = 0; i < m_aSteps.size(); ++i) {
        Step& step = m_aSteps[i];
        if (step.IsMessageOnly()) continue;
        step.nFilledBy = slots[slotOf(OldName(step))];
        slots[slotOf(NewName(step))] = uint32_t(i + 1);
    }
}

void CBatchSteps::SetNote(Step& step, std::string_view note) {
    bool nul = false;  // a note is never a name of the move
    step.nNote = Append(note, step.nNoteLength, nul);
}

}  // namespace quillet
