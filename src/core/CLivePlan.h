// The document's rename plan, kept current while the user edits: it watches the buffer, works
// out again only the lines that changed, and answers the views' questions about each line.
#pragma once

#include <string>
#include <vector>

#include "core/CRenamePlan.h"
#include "editor/CTextBuffer.h"
#include "editor/ILineMarks.h"

namespace quillet {

class CLivePlan : public ITextBufferView, public ILineMarks {
public:
    /// Watches buffer, whose line i stands for names[i] in folder; others are the folder's
    /// entries outside the list. All are the owner's and outlive this object.
    CLivePlan(CTextBuffer& buffer, const std::string& folder,
              const std::vector<std::string>& names, const std::vector<DirEntry>& others);
    ~CLivePlan() override;
    CLivePlan(const CLivePlan&) = delete;
    CLivePlan& operator=(const CLivePlan&) = delete;

    /// The plan as the lines now stand. While the lines and names differ in number it has no
    /// lines: Apply then renames nothing, and a mark per line would name the wrong files.
    const CRenamePlan& Plan();
    ApplyOrder Order() const { return m_nOrder; }
    void SetOrder(ApplyOrder order);
    /// The folder or its names changed in a way the buffer does not tell (a new listing).
    void Invalidate() { m_bDirty = true; }

    size_t ConflictCount() { return Plan().ConflictCount(); }
    /// The next refused line after line from, wrapping; -1 when none.
    int NextConflict(int from) { return Plan().NextConflict(from); }

    // ITextBufferView
    void OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster,
                         uint32_t hints, int line) override;

    // ILineMarks
    LineMark MarkOfLine(int line) override;
    std::string MarkText(int line) override;

private:
    void Recompute();

    CTextBuffer& m_Buffer;
    const std::string& m_strFolder;
    const std::vector<std::string>& m_aNames;
    const std::vector<DirEntry>& m_aOthers;
    CRenamePlan m_Plan;
    ApplyOrder m_nOrder = ApplyOrder::LIST;
    bool m_bDirty = true;
    std::string m_strRulesFolder;  ///< the folder m_Rules were read for
    FsNameRules m_Rules;
};

}  // namespace quillet
