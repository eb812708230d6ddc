// The steps of one batch of moves, with every path the batch names kept in one block.
#include "core/CBatchSteps.h"

namespace quillet {

void CBatchSteps::Reserve(size_t steps, size_t bytes) {
    m_aSteps.reserve(steps);
    m_strBlock.reserve(bytes);
}

size_t CBatchSteps::Append(std::string_view first, std::string_view second, uint32_t& length) {
    const size_t offset = m_strBlock.size();
    m_strBlock.append(first).append(second).push_back('\0');
    length = uint32_t(first.size() + second.size());
    return offset;
}

CBatchSteps::Step& CBatchSteps::AddMove(std::string_view folder, std::string_view oldName,
                                        std::string_view newName, bool caseOnly) {
    Step& step = m_aSteps.emplace_back();
    step.nOld = Append(folder, oldName, step.nOldLength);
    step.nNew = Append(folder, newName, step.nNewLength);
    step.bCaseOnly = caseOnly;
    return step;
}

void CBatchSteps::AddEmptyLine() { m_aSteps.emplace_back().bEmptyLine = true; }

void CBatchSteps::SetNote(Step& step, std::string_view note) {
    step.nNote = Append(note, {}, step.nNoteLength);
}

}  // namespace quillet
