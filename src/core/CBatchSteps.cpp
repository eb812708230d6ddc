// The steps of one batch of moves, with every name the batch uses kept in one block.
#include "core/CBatchSteps.h"

#include "core/FilledNames.h"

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
    // Views into the block, which stays as it is meanwhile.
    for (Step& step : m_aSteps) step.nFilledBy = 0;
    ForEachMoveFromAFilledName(
        m_aSteps.size(), [this](size_t i) { return !m_aSteps[i].IsMessageOnly(); },
        [this](size_t i) { return OldName(m_aSteps[i]); },
        [this](size_t i) { return NewName(m_aSteps[i]); },
        [this](size_t i, size_t by) { m_aSteps[i].nFilledBy = uint32_t(by + 1); });
}

void CBatchSteps::SetNote(Step& step, std::string_view note) {
    bool nul = false;  // a note is never a name of the move
    step.nNote = Append(note, step.nNoteLength, nul);
}

}  // namespace quillet
