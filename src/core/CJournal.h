// The journal folder: one file per batch of renames, named after its id, the last 100 kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/JournalBatch.h"
#include "platform/IFileSystem.h"

namespace quillet {

inline constexpr size_t JOURNAL_KEEP = 100;
/// The largest batch file read back (a batch of a million long names stays well below it).
inline constexpr size_t JOURNAL_MAX_FILE = size_t(1) << 30;

/// One line of the history.
struct BatchSummary {
    uint64_t nId = 0;
    BatchKind nKind = BatchKind::APPLY;
    uint64_t nUndoes = 0;
    int64_t nTime = 0;
    std::string strFolder;
    size_t nPlanned = 0;
    size_t nMoved = 0;  ///< moves that took place
    bool bUndone = false;       ///< a later batch reverses it
    bool bInterrupted = false;  ///< it stopped before its end (closed by recovery, or not yet)
    bool bRunning = false;      ///< its writer is at work right now
    bool bUndoesAll = false;    ///< an undo that reversed the whole of its batch
    std::string strError;       ///< the file cannot be read; the other fields are then empty
};

class CJournal {
public:
    /// folder ends in "/"; it is made when the first batch is written.
    explicit CJournal(std::string folder);
    /// $XDG_STATE_HOME/Ashgrove/Quillet/journal/ (~/.local/state/… by default).
    static std::string DefaultFolder();

    const std::string& Folder() const { return m_strFolder; }
    std::string PathOf(uint64_t id) const;

    /// The ids of the batch files, oldest first; a journal folder that does not exist yet is
    /// an empty journal.
    FsResult ListIds(std::vector<uint64_t>& ids) const;
    /// Reads batch id; a damaged file is refused with "PATH: damaged journal: …".
    FsResult Read(uint64_t id, JournalBatch& batch) const;
    /// True when batch id's file ends with its closing record, read from its last bytes alone
    /// (a journal of many large batches is not read whole to find the few still open).
    bool EndsClosed(uint64_t id) const;
    /// True when the batch's writer still holds its lock: a running batch, not a stopped one.
    bool IsRunning(uint64_t id) const;

    /// True when a later batch of the journal is the undo of batch id and reversed all of it.
    bool IsUndone(uint64_t id) const;
    /// The moves (from, to) that later undos of batch id made, among them those of an undo
    /// that stopped half way.
    std::set<std::pair<std::string, std::string>> ReversedMoves(uint64_t id) const;
    /// Every batch, newest first, each marked undone, interrupted or running where it applies.
    std::vector<BatchSummary> History() const;
    /// The history line: id, local time, folder, number of renames and the marks.
    static std::string FormatHistoryLine(const BatchSummary& summary);

    /// Removes the oldest batch files beyond keep, and temporary files that no writer holds.
    void Prune(size_t keep = JOURNAL_KEEP) const;

private:
    std::string m_strFolder;
};

}  // namespace quillet
