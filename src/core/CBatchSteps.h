// The steps of one batch of moves, with every name the batch uses kept in one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/JournalBatch.h"

namespace quillet {

/// An apply or undo in one folder as the list of its steps: a move with its checks, or (apply
/// only) a line's message at its place among the moves. A path below the folder is kept as
/// its name relative to the folder, which is what the journal writes and what a move inside
/// the open folder needs, so a batch of 100,000 moves makes a handful of allocations and
/// builds a full path only for a message or the batch of written changes.
class CBatchSteps {
public:
    struct Step {
        size_t nOld = 0, nNew = 0, nNote = 0;  ///< offsets into the block
        uint32_t nOldLength = 0, nNewLength = 0, nNoteLength = 0;
        bool bOldBelow = false;  ///< the old path is kept relative to the folder
        bool bNewBelow = false;
        bool bNul = false;  ///< a NUL byte in either name, which a C string would cut
        bool bCaseOnly = false;
        bool bEmptyLine = false;
        /// The note is the plan's refusal: the move is not tried and only the note is said.
        /// Otherwise the note of a case-only move is its planned temporary path (full).
        bool bRefused = false;
        /// 1 + the earlier step whose new name is this step's old name (a cycle's temporary
        /// name), or 0: only the journal can tell whether this move took place.
        uint32_t nFilledBy = 0;
        MoveOutcome eOutcome = MoveOutcome::PLANNED;  ///< what the move did, once it ran
        bool IsMessageOnly() const { return bEmptyLine || bRefused; }
        /// Both names below the folder and free of NUL bytes: a move by the names alone.
        bool IsByNames() const { return bOldBelow && bNewBelow && !bNul; }
    };

    /// folder ends in "/".
    explicit CBatchSteps(std::string folder) : m_strFolder(std::move(folder)) {}

    const std::string& Folder() const { return m_strFolder; }
    /// Room for steps steps whose names take about bytes bytes in all.
    void Reserve(size_t steps, size_t bytes);
    /// A move between two names in the folder.
    Step& AddMoveBelow(std::string_view oldName, std::string_view newName, bool caseOnly);
    /// A move between two full paths; each is kept relative to the folder where it lies below.
    Step& AddMove(std::string_view oldPath, std::string_view newPath, bool caseOnly);
    /// A line left empty: the apply says so at its place and moves nothing for it.
    void AddEmptyLine();
    /// A line the plan refuses: refusal (not empty) is said in its place and nothing moves;
    /// with an empty refusal the move is tried as any other.
    Step& AddRefused(std::string_view oldName, std::string_view newName,
                     std::string_view refusal, bool caseOnly);
    /// How many steps are moves (not messages only).
    size_t MoveCount() const { return m_nMoves; }
    /// Sets nFilledBy on every move whose old name an earlier move takes as its new.
    void MarkMovesFromBatchTargets();
    /// Sets the step's note (a refusal or a temporary path); the text is copied.
    void SetNote(Step& step, std::string_view note);

    /// The old and new path as the journal keeps them: relative to the folder where they lie
    /// below it, else full. The byte after each is a NUL, so the view is also a C string.
    std::string_view OldName(const Step& step) const { return View(step.nOld, step.nOldLength); }
    std::string_view NewName(const Step& step) const { return View(step.nNew, step.nNewLength); }
    std::string_view Note(const Step& step) const { return View(step.nNote, step.nNoteLength); }
    /// The full paths, for a message or the batch of written changes.
    std::string OldPath(const Step& step) const { return Full(OldName(step), step.bOldBelow); }
    std::string NewPath(const Step& step) const { return Full(NewName(step), step.bNewBelow); }

    size_t Size() const { return m_aSteps.size(); }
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
    std::string Full(std::string_view kept, bool below) const;
    /// Appends text and its NUL to the block; its offset. nul is set when text holds one.
    size_t Append(std::string_view text, uint32_t& length, bool& nul);
    /// Appends path, relative to the folder where it lies below it; whether it does.
    bool AppendPath(std::string_view path, size_t& offset, uint32_t& length, bool& nul);

    std::string m_strFolder;
    /// Every name and note, one after another, each followed by a NUL (not in its length).
    std::string m_strBlock;
    std::vector<Step> m_aSteps;
    size_t m_nMoves = 0;
};

}  // namespace quillet
