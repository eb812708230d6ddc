// After a crash: finds the batches that stopped before their end, reads the disk to learn
// which of their moves took place, and settles files left under a temporary name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/JournalBatch.h"
#include "platform/IFileSystem.h"

namespace quillet {

class CJournal;
class CJournalWriter;

/// Where a file left under a case-only move's temporary name goes.
enum class SettleTowards {
    NEW_NAME,  ///< the batch is kept: the planned name (the old one where that is taken)
    OLD_NAME,  ///< the batch is to be undone: the old name (the planned one where it is taken)
};

class CJournalRecovery {
public:
    CJournalRecovery(const CJournal& journal, IFileSystem& fileSystem)
        : m_Journal(journal), m_FileSystem(fileSystem) {}

    /// The batches without a closing record whose writer is gone, newest first, each with
    /// the disk read (ReadDisk). A batch file that cannot be read is said in errors; one that
    /// ends with its closing record is not read further.
    std::vector<JournalBatch> FindInterrupted(std::vector<std::string>& errors);
    /// Completes the outcomes the records do not give from the disk, since the last records
    /// may not have reached it before a crash: a planned move took place when its target
    /// is there and its source is not (or is there again as the target of a later move that
    /// took place); a case-only move whose temporary name is there stopped half way. Names
    /// are compared exactly, so a file system that folds case tells the spellings apart.
    void ReadDisk(JournalBatch& batch);
    /// "The last apply in FOLDER stopped after K of N renames."
    static std::string Sentence(const JournalBatch& batch);

    /// Takes over interrupted batch id: reads it and the disk again, moves each file left
    /// under a temporary name as towards says, records what it found and closes the batch.
    /// batch receives it as closed; messages, each file that could go to neither name
    /// ("OLD PATH\nwas left as TEMP PATH"). Fails when the batch is no longer interrupted
    /// (another process took it over or closed it).
    FsResult Settle(uint64_t id, SettleTowards towards, JournalBatch& batch,
                    std::vector<std::string>& messages);

private:
    /// Settle's part for move k of a batch that is kept, whose old name is the temporary name
    /// move filler filled and which still holds the file: the file goes to k's new name, else
    /// back to its own, else the moves between finish the cycle first.
    void EmptyTemporaryName(JournalBatch& batch, size_t k, size_t filler, CJournalWriter& writer,
                            std::vector<std::string>& messages);

    const CJournal& m_Journal;
    IFileSystem& m_FileSystem;
};

}  // namespace quillet
