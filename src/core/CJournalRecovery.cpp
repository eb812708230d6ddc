// Recovery of batches that stopped before their end.
#include "core/CJournalRecovery.h"

#include <unordered_set>

#include "core/CJournal.h"
#include "core/CJournalWriter.h"
#include "platform/FileIo.h"

namespace quillet {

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
    // Last to first, so that a name a later move filled again is known when an earlier move
    // that freed it is judged.
    std::unordered_set<std::string> refilled;
    for (size_t k = batch.aMoves.size(); k-- > 0;) {
        const JournalMove& move = batch.aMoves[k];
        MoveOutcome& outcome = batch.aOutcomes[k];
        if (outcome == MoveOutcome::PLANNED) {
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
    batch = recorded;
    ReadDisk(batch);
    for (size_t k = 0; k < batch.aMoves.size(); ++k) {
        const JournalMove& move = batch.aMoves[k];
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
