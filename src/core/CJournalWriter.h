// Writes one batch of the journal: the plan, flushed to disk before the first move, then one
// appended record per move and the closing record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/JournalBatch.h"
#include "platform/CAppendFile.h"
#include "platform/IFileSystem.h"

namespace quillet {

class CJournalWriter {
public:
    CJournalWriter() = default;
    /// Without Close the batch stays open (it reads as interrupted), but what was noted is
    /// written.
    ~CJournalWriter() { WritePending(); }
    CJournalWriter(const CJournalWriter&) = delete;
    CJournalWriter& operator=(const CJournalWriter&) = delete;

    /// Writes batch's plan as the journal folder's next batch (the folder is made when
    /// missing) and flushes the file and the folder to disk; batch.nId receives the new id.
    /// The file only appears under its id once the plan is whole, and stays locked until
    /// Close, so no other process takes the running batch for an interrupted one.
    FsResult Begin(const std::string& folder, JournalBatch& batch);
    /// Begin with the plan already written out (FormatJournalPlan's text, or the same built
    /// with AppendPlanHeader, AppendPlanMove and AppendPlanEnd); Id() gives the new id.
    FsResult Begin(const std::string& folder, std::string_view planText);
    /// Takes over the batch file at path, an interrupted one, to append to it; false when
    /// another process holds it.
    FsResult Resume(const std::string& path);
    /// After Resume: drops what follows the batch's last whole record (batch.nWholeBytes as
    /// read), so that the records appended next are read after it and not as damage.
    void DropCutRecord(const JournalBatch& batch);

    bool IsOpen() const { return m_File.IsOpen(); }
    uint64_t Id() const { return m_nId; }

    /// Appends what became of a move, without flushing it to disk. A move that was made is
    /// written with the next few, since the disk shows it too (its source gone, its target
    /// there); any other outcome is written at once.
    void NoteOutcome(size_t move, MoveOutcome outcome);
    /// Writes the records noted so far, without flushing them to disk: due before a move out of
    /// a name an earlier move of the batch filled, which the disk shows as the same names.
    void WritePending() { Append({}, false); }
    /// Appends the temporary name a case-only move uses instead of the planned one, flushed:
    /// the disk cannot tell where a file went under a name the plan does not know.
    void NoteTemp(size_t move, const std::string& tempName);
    /// Appends the closing record and closes the file. Its result is the first failure of
    /// any record of the batch, so a journal that could not follow the batch is said.
    FsResult Close(bool recovered = false);

private:
    void Append(const std::string& record, bool sync);

    CAppendFile m_File;
    std::string m_strPending;  ///< records of moves made, not yet written
    uint64_t m_nId = 0;
    FsResult m_FirstError{true, 0, {}};
};

}  // namespace quillet
