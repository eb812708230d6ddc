// One batch of renames as the journal keeps it: the plan, and what became of each move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

enum class BatchKind : uint8_t {
    APPLY,  ///< Apply Changes to Folder, from the window or the command line
    UNDO,   ///< the reversal of an earlier batch (nUndoes)
};

/// What became of one planned move, as far as the records (and recovery's look at the disk) say.
enum class MoveOutcome : uint8_t {
    PLANNED,  ///< not (yet) made
    DONE,     ///< the file is under its new name
    AT_TEMP,  ///< a case-only move stopped half way: the file is under strTemp
    FAILED,   ///< refused or failed; the file is where it was
};

/// One planned move; names are relative to the batch's folder and kept as bytes.
struct JournalMove {
    std::string strOld;
    std::string strNew;
    std::string strTemp;  ///< the temporary name of a case-only move; empty for the others
};

struct JournalBatch {
    uint64_t nId = 0;  ///< from the file name; 0 until the batch was written
    BatchKind nKind = BatchKind::APPLY;
    uint64_t nUndoes = 0;  ///< for an UNDO batch, the batch it reverses
    int64_t nTime = 0;     ///< when the batch began, seconds since 1970 (UTC)
    std::string strFolder;  ///< ends in "/"; every name of aMoves is below it
    std::vector<JournalMove> aMoves;
    /// invariant: aOutcomes.size() == aMoves.size()
    std::vector<MoveOutcome> aOutcomes;
    bool bClosed = false;     ///< the closing record is there
    bool bRecovered = false;  ///< closed by recovery after the batch was interrupted
    /// As read from a file: where its last whole record ends. A record cut short after it
    /// (by a crash or a full disk) is no part of the batch.
    size_t nWholeBytes = 0;

    /// Adds a planned move.
    void AddMove(std::string oldName, std::string newName, std::string tempName = {}) {
        aMoves.push_back({std::move(oldName), std::move(newName), std::move(tempName)});
        aOutcomes.push_back(MoveOutcome::PLANNED);
    }
    /// The moves that took place: the file left its old name (under the new or the temporary).
    size_t MovedCount() const {
        size_t count = 0;
        for (MoveOutcome outcome : aOutcomes)
            count += outcome == MoveOutcome::DONE || outcome == MoveOutcome::AT_TEMP;
        return count;
    }
    /// An undo batch that reversed the whole of its batch: it ran to its end, or every move of
    /// it took place before it stopped. An undo cut short leaves the rest to undo.
    bool UndoesAll() const {
        return nKind == BatchKind::UNDO &&
               ((bClosed && !bRecovered) || MovedCount() == aMoves.size());
    }
    /// Where move k put the file: the new or the temporary name; empty when it did not move.
    std::string LandedAt(size_t k) const {
        if (aOutcomes[k] == MoveOutcome::DONE) return aMoves[k].strNew;
        if (aOutcomes[k] == MoveOutcome::AT_TEMP) return aMoves[k].strTemp;
        return {};
    }
};

}  // namespace quillet
