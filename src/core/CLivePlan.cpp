// The live rename plan: buffer changes in, line marks out.
#include "core/CLivePlan.h"

#include <string_view>

namespace quillet {

CLivePlan::CLivePlan(CTextBuffer& buffer, const std::string& folder,
                     const std::vector<std::string>& names, const std::vector<DirEntry>& others)
    : m_Buffer(buffer), m_strFolder(folder), m_aNames(names), m_aOthers(others) {
    m_Buffer.AddView(this);
}

CLivePlan::~CLivePlan() { m_Buffer.RemoveView(this); }

void CLivePlan::OnBufferChanged(ITextBufferView*, const PositionAdjuster*, uint32_t hints,
                                int line) {
    if (hints & HINT_FLAGS_ONLY) return;
    // Lines that moved up or down stand for other files now: the plan starts again, once,
    // when next asked.
    if ((hints & (HINT_RESET | HINT_LINE_COUNT)) || !(hints & HINT_SINGLE_LINE) || line < 0) {
        m_bDirty = true;
        return;
    }
    if (m_bDirty) return;
    m_Plan.UpdateLine(size_t(line), std::string_view(m_Buffer.LineText(line),
                                                     size_t(m_Buffer.LineLength(line))));
}

void CLivePlan::Recompute() {
    m_bDirty = false;
    if (m_strRulesFolder != m_strFolder) {
        m_Rules = m_strFolder.empty() ? FsNameRules() : NameRulesOfFolder(m_strFolder);
        m_strRulesFolder = m_strFolder;
    }
    static const std::vector<std::string> none;
    const bool matches = size_t(m_Buffer.LineCount()) == m_aNames.size();
    std::vector<std::string_view> lines;
    if (matches) {
        lines.reserve(m_aNames.size());
        for (int i = 0; i < m_Buffer.LineCount(); ++i)
            lines.emplace_back(m_Buffer.LineText(i), size_t(m_Buffer.LineLength(i)));
    }
    m_Plan.Compute(m_strFolder, matches ? m_aNames : none, m_aOthers, lines, m_Rules, m_nOrder);
}

const CRenamePlan& CLivePlan::Plan() {
    if (m_bDirty) Recompute();
    return m_Plan;
}

void CLivePlan::SetOrder(ApplyOrder order) {
    m_nOrder = order;
    if (!m_bDirty) m_Plan.SetOrder(order);
}

LineMark CLivePlan::MarkOfLine(int line) {
    const PlanOutcome outcome = Plan().Outcome(size_t(line));
    if (IsRefusal(outcome)) return LineMark::CONFLICT;
    return outcome == PlanOutcome::INTO_FOLDER ? LineMark::MOVE : LineMark::NONE;
}

std::string CLivePlan::MarkText(int line) {
    if (line < 0 || MarkOfLine(line) == LineMark::NONE) return {};
    return Plan().Reason(size_t(line));
}

}  // namespace quillet
