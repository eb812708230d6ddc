// The steps of one batch of moves, with every path the batch names kept in one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// An apply or undo as the list of its steps: a move with its checks, or (apply only) a line's
/// message at its place among the moves. The paths live in one block, so a batch of 100,000
/// moves makes a handful of allocations instead of 200,000, and a step is a few offsets.
class CBatchSteps {
public:
    struct Step {
        size_t nOld = 0, nNew = 0, nNote = 0;  ///< offsets into the block
        uint32_t nOldLength = 0, nNewLength = 0, nNoteLength = 0;
        bool bCaseOnly = false;
        bool bEmptyLine = false;
        /// The note is the plan's refusal: the move is not tried and only the note is said.
        /// Otherwise the note of a case-only move is its planned temporary path.
        bool bRefused = false;
        bool IsMessageOnly() const { return bEmptyLine || bRefused; }
    };

    /// Room for steps steps whose paths take about bytes bytes in all.
    void Reserve(size_t steps, size_t bytes);
    /// A move from oldPath to newPath, each given as folder plus name; the pieces are copied.
    Step& AddMove(std::string_view folder, std::string_view oldName, std::string_view newName,
                  bool caseOnly);
    Step& AddMove(std::string_view oldPath, std::string_view newPath, bool caseOnly) {
        return AddMove({}, oldPath, newPath, caseOnly);
    }
    /// A line left empty: the apply says so at its place and moves nothing for it.
    void AddEmptyLine();
    /// Sets the step's note (a refusal or a temporary path); the text is copied.
    void SetNote(Step& step, std::string_view note);

    /// The step's paths and note; the byte after each is a NUL.
    std::string_view OldPath(const Step& step) const { return View(step.nOld, step.nOldLength); }
    std::string_view NewPath(const Step& step) const { return View(step.nNew, step.nNewLength); }
    std::string_view Note(const Step& step) const { return View(step.nNote, step.nNoteLength); }

    size_t Size() const { return m_aSteps.size(); }
    bool Empty() const { return m_aSteps.empty(); }
    Step& operator[](size_t i) { return m_aSteps[i]; }
    const Step& operator[](size_t i) const { return m_aSteps[i]; }
    std::vector<Step>::iterator begin() { return m_aSteps.begin(); }
    std::vector<Step>::iterator end() { return m_aSteps.end(); }
    std::vector<Step>::const_iterator begin() const { return m_aSteps.begin(); }
    std::vector<Step>::const_iterator end() const { return m_aSteps.end(); }

private:
    std::string_view View(size_t offset, uint32_t length) const {
        return std::string_view(m_strBlock).substr(offset, length);
    }
    /// Appends the pieces to the block as one text; its offset and length.
    size_t Append(std::string_view first, std::string_view second, uint32_t& length);

    /// Every path and note, one after another, each followed by a NUL (not in its length), so
    /// that the end of a path is a C string.
    std::string m_strBlock;
    std::vector<Step> m_aSteps;
};

}  // namespace quillet
