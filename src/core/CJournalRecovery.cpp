// Recovery of batches that stopped before their end.
#include "core/CJournalRecovery.h"

#include <limits>
#include <unordered_set>

#include "core/CJournal.h"
#include "core/CJournalWriter.h"
#include "core/FilledNames.h"
#include "platform/FileIo.h"

namespace quillet {

namespace {

constexpr size_t NO_MOVE = std::numeric_limits<size_t>::max();

/// For each move, the last earlier move whose new name is its old one (a cycle's temporary
/// name), or NO_MOVE.
std::vector<size_t> MovesThatFilledTheSource(const JournalBatch& batch) {
    std::vector<size_t> filledBy(batch.aMoves.size(), NO_MOVE);
    ForEachMoveFromAFilledName(
        batch.aMoves.size(), [](size_t) { return true; },
        [&](size_t k) -> std::string_view { return batch.aMoves[k].strOld; },
        [&](size_t k) -> std::string_view { return batch.aMoves[k].strNew; },
        [&](size_t k, size_t by) { filledBy[k] = by; });
    return filledBy;
}

}  // namespace

std::vector<JournalBatch> CJournalRecovery::FindInterrupted(std::vector<std::string>& errors) {
    std::vector<JournalBatch> found;
    std::vector<uint64_t> ids;
    if (FsResult listed = m_Journal.ListIds(ids); !listed) {
        errors.push_back(listed.strMessage);
        return found;
    }
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (m_Journal.EndsClosed(*it)) continue;
        JournalBatch batch;
        if (FsResult read = m_Journal.Read(*it, batch); !read) {
            errors.push_back(read.strMessage);
            continue;
        }
        if (batch.bClosed || m_Journal.IsRunning(*it)) continue;
        ReadDisk(batch);
        found.push_back(std::move(batch));
    }
    return found;
}

void CJournalRecovery::ReadDisk(JournalBatch& batch) {
    CFolderNameIndex names(m_FileSystem);
    auto there = [&](const std::string& name) {
        return !name.empty() && names.Contains(batch.strFolder + name);
    };
    const std::vector<size_t> filledBy = MovesThatFilledTheSource(batch);
    // Last to first, so that a name a later move filled again is known when an earlier move
    // that freed it is judged.
    std::unordered_set<std::string> refilled;
    for (size_t k = batch.aMoves.size(); k-- > 0;) {
        const JournalMove& move = batch.aMoves[k];
        MoveOutcome& outcome = batch.aOutcomes[k];
        // A move out of a name the batch filled (a swap's temporary name) leaves the same
        // names whether it was made or never begun; the writer records the move that filled
        // it before trying this one, so without that record this one was not tried. (Moves
        // before k still hold their records here.)
        const bool mayHaveRun =
            filledBy[k] == NO_MOVE || batch.aOutcomes[filledBy[k]] == MoveOutcome::DONE;
        if (outcome == MoveOutcome::PLANNED && mayHaveRun) {
            if (there(move.strTemp) && !there(move.strOld)) {
                outcome = MoveOutcome::AT_TEMP;
            } else if (there(move.strNew) &&
                       (!there(move.strOld) || refilled.count(move.strOld) != 0)) {
                outcome = MoveOutcome::DONE;
            }
        }
        if (outcome == MoveOutcome::DONE) refilled.insert(move.strNew);
        if (outcome == MoveOutcome::AT_TEMP) refilled.insert(move.strTemp);
    }
}

void CJournalRecovery::EmptyTemporaryName(JournalBatch& batch, size_t k, size_t filler,
                                          CJournalWriter& writer,
                                          std::vector<std::string>& messages) {
    const std::string& folder = batch.strFolder;
    const std::string tempPath = folder + batch.aMoves[k].strOld;
    auto moveOn = [&](size_t j) {
        if (!m_FileSystem.Move(folder + batch.aMoves[j].strOld, folder + batch.aMoves[j].strNew))
            return false;
        batch.aOutcomes[j] = MoveOutcome::DONE;
        writer.NoteOutcome(j, MoveOutcome::DONE);
        return true;
    };
    if (moveOn(k)) return;
    // The file's own name, when no move of the cycle took it yet (a swap stopped after its
    // first move): as if the cycle had not begun.
    if (m_FileSystem.Move(tempPath, folder + batch.aMoves[filler].strOld)) {
        batch.aOutcomes[filler] = MoveOutcome::FAILED;
        writer.NoteOutcome(filler, MoveOutcome::FAILED);
        return;
    }
    // Otherwise the rest of the cycle, as the apply would have gone on, frees the planned name.
    for (size_t j = filler + 1; j < k; ++j)
        if (batch.aOutcomes[j] == MoveOutcome::PLANNED) moveOn(j);
    if (moveOn(k)) return;
    messages.push_back(folder + batch.aMoves[filler].strOld + "\nwas left as " + tempPath);
}

std::string CJournalRecovery::Sentence(const JournalBatch& batch) {
    return std::string("The last ") + (batch.nKind == BatchKind::UNDO ? "undo" : "apply") +
           " in " + batch.strFolder + " stopped after " + std::to_string(batch.MovedCount()) +
           " of " + std::to_string(batch.aMoves.size()) + " renames.";
}

FsResult CJournalRecovery::Settle(uint64_t id, SettleTowards towards, JournalBatch& batch,
                                  std::vector<std::string>& messages) {
    CJournalWriter writer;
    if (FsResult resumed = writer.Resume(m_Journal.PathOf(id)); !resumed) return resumed;
    JournalBatch recorded;
    if (FsResult read = m_Journal.Read(id, recorded); !read) {
        writer.Close(true);
        return read;
    }
    if (recorded.bClosed) {
        return FileError(m_Journal.PathOf(id), "the batch was closed by another process");
    }
    writer.DropCutRecord(recorded);
    batch = recorded;
    ReadDisk(batch);
    const std::vector<size_t> filledBy = MovesThatFilledTheSource(batch);
    for (size_t k = 0; k < batch.aMoves.size(); ++k) {
        const JournalMove& move = batch.aMoves[k];
        const size_t filler = filledBy[k];
        // A cycle stopped with a file under its temporary name. Undone, the undo takes the
        // file back from there; kept, it must not stay hidden under that name.
        if (towards == SettleTowards::NEW_NAME && batch.aOutcomes[k] == MoveOutcome::PLANNED &&
            filler != NO_MOVE && batch.aOutcomes[filler] == MoveOutcome::DONE &&
            m_FileSystem.Exists(batch.strFolder + move.strOld))
            EmptyTemporaryName(batch, k, filler, writer, messages);
        if (batch.aOutcomes[k] == MoveOutcome::AT_TEMP) {
            const std::string tempPath = batch.strFolder + move.strTemp;
            const std::string newPath = batch.strFolder + move.strNew;
            const std::string oldPath = batch.strFolder + move.strOld;
            const bool keep = towards == SettleTowards::NEW_NAME;
            if (m_FileSystem.Move(tempPath, keep ? newPath : oldPath)) {
                batch.aOutcomes[k] = keep ? MoveOutcome::DONE : MoveOutcome::FAILED;
            } else if (m_FileSystem.Move(tempPath, keep ? oldPath : newPath)) {
                batch.aOutcomes[k] = keep ? MoveOutcome::FAILED : MoveOutcome::DONE;
            } else {
                messages.push_back(oldPath + "\nwas left as " + tempPath);
            }
        }
        if (batch.aOutcomes[k] != recorded.aOutcomes[k])
            writer.NoteOutcome(k, batch.aOutcomes[k]);
    }
    FsResult closed = writer.Close(true);
    batch.bClosed = batch.bRecovered = bool(closed);
    return closed;
}

}  // namespace quillet
