// The document and its journal: the batch of written changes read back, undo of any batch of
// the journal, and start-up recovery of batches that stopped before their end.
#include "core/CQuilletDoc.h"

#include "core/CJournal.h"
#include "core/CJournalRecovery.h"
#include "core/NameCase.h"
#include "platform/IUserPrompt.h"

namespace quillet {

namespace {

std::string BatchName(uint64_t id) { return "Batch " + std::to_string(id); }

constexpr const char* MSG_NOT_SETTLED =
    "\nIt cannot be settled now; the next start tries again.\n";
constexpr const char* MSG_UNDO_KEPT =
    "\nThe renames were kept; Undo Last Written Changes finishes the undo.";

}  // namespace

void CQuilletDoc::SetJournal(CJournal* journal, WrittenChanges written) {
    m_pJournal = journal;
    m_bKeepWrittenBatch = written != WrittenChanges::JOURNAL_ONLY;
    if (written == WrittenChanges::READ) {
        ReadWrittenBatch();
        return;
    }
    m_aWrittenOld.clear();
    m_aWrittenNew.clear();
    m_nWrittenBatch = 0;
}

void CQuilletDoc::ReadWrittenBatch() {
    m_aWrittenOld.clear();
    m_aWrittenNew.clear();
    m_nWrittenBatch = 0;
    if (m_pJournal == nullptr) return;
    std::vector<uint64_t> ids;
    if (!m_pJournal->ListIds(ids) || ids.empty()) return;
    // Only the newest batch: after an undo (itself a batch) or an apply that renamed nothing,
    // nothing is left to undo, as without the journal; older batches are undone from the
    // history.
    JournalBatch batch;
    if (!m_pJournal->Read(ids.back(), batch)) return;
    // An undo that a crash cut short leaves the rest of its apply to undo.
    if (batch.nKind == BatchKind::UNDO && batch.bClosed && !batch.UndoesAll()) {
        const uint64_t undone = batch.nUndoes;
        if (!m_pJournal->Read(undone, batch)) return;
    }
    if (batch.nKind != BatchKind::APPLY || !batch.bClosed) return;
    const auto reversed = m_pJournal->ReversedMoves(batch.nId);
    for (size_t k = 0; k < batch.aMoves.size(); ++k) {
        const std::string landedAt = batch.LandedAt(k);
        if (landedAt.empty() || reversed.count({landedAt, batch.aMoves[k].strOld}) != 0) continue;
        m_aWrittenOld.push_back(batch.strFolder + batch.aMoves[k].strOld);
        m_aWrittenNew.push_back(batch.strFolder + landedAt);
    }
    if (!m_aWrittenOld.empty()) m_nWrittenBatch = batch.nId;
}

bool CQuilletDoc::UndoJournalBatch(uint64_t id, bool ask) {
    if (m_pJournal == nullptr) return false;
    JournalBatch batch;
    if (FsResult read = m_pJournal->Read(id, batch); !read) {
        m_Prompt.MessageBox(read.strMessage);
        return false;
    }
    const char* refusal = nullptr;
    if (batch.nKind == BatchKind::UNDO)
        refusal = " is itself an undo; it cannot be undone.";
    else if (!batch.bClosed && m_pJournal->IsRunning(id))
        refusal = " is being written by another Quillet right now.";
    else if (!batch.bClosed)
        refusal = " stopped before its end; start Quillet again to settle it first.";
    else if (batch.MovedCount() == 0)
        refusal = " renamed no file.";
    else if (m_pJournal->IsUndone(id))
        refusal = " was undone already.";
    // Last to first: a chain such as a->x, b->a is undone only when b leaves a first. What an
    // undo cut short by a crash reversed already is left as it is.
    CBatchSteps steps(batch.strFolder);
    if (refusal == nullptr) {
        const auto reversed = m_pJournal->ReversedMoves(id);
        for (size_t k = batch.aMoves.size(); k-- > 0;) {
            const std::string landedAt = batch.LandedAt(k);
            if (landedAt.empty() || reversed.count({landedAt, batch.aMoves[k].strOld}) != 0)
                continue;
            // The folder is the same on both sides: the names alone decide.
            steps.AddMoveBelow(landedAt, batch.aMoves[k].strOld,
                               IsCaseOnlyChange(landedAt, batch.aMoves[k].strOld));
        }
        if (steps.MoveCount() == 0) refusal = " was undone already.";
    }
    if (refusal != nullptr) {
        m_Prompt.MessageBox(BatchName(id) + refusal);
        return false;
    }
    if (ask && !AskYesNo(MSG_UNDO_QUESTION)) return false;

    if (!RunBatch(BatchKind::UNDO, id, steps)) return false;
    ReadWrittenBatch();
    m_TextBuffer.DiscardUndoHistory();
    ReloadFolder();
    return true;
}

std::vector<std::string> CQuilletDoc::RecoverInterrupted(RecoveryChoice choice) {
    std::vector<std::string> sentences;
    if (m_pJournal == nullptr) return sentences;
    CJournalRecovery recovery(*m_pJournal, m_FileSystem);
    std::vector<std::string> unreadable;  // the history shows them; no question to ask here
    bool settledAny = false;
    for (const JournalBatch& found : recovery.FindInterrupted(unreadable)) {
        // A batch that stopped before its first move leaves nothing to choose, and neither
        // does an undo, which cannot be undone: it is kept, and the next undo finishes it.
        const bool anyMoved = found.MovedCount() > 0;
        const bool isUndo = found.nKind == BatchKind::UNDO;
        const bool undo = anyMoved && !isUndo && choice == RecoveryChoice::ASK &&
                          m_Prompt.AskWithButtons(CJournalRecovery::Sentence(found), "Undo Them",
                                                  "Keep Them") == PromptAnswer::Yes;
        JournalBatch settled;
        std::vector<std::string> messages;
        const SettleTowards towards = undo ? SettleTowards::OLD_NAME : SettleTowards::NEW_NAME;
        if (FsResult done = recovery.Settle(found.nId, towards, settled, messages); !done) {
            for (const std::string& message : messages) m_Prompt.MessageBox(message);
            // Another Quillet that took the batch over settles it; any other failure must not
            // pass for the choice carried out.
            if (!m_pJournal->IsRunning(found.nId) && !m_pJournal->EndsClosed(found.nId))
                m_Prompt.MessageBox(CJournalRecovery::Sentence(found) + MSG_NOT_SETTLED +
                                    done.strMessage);
            continue;
        }
        for (const std::string& message : messages) m_Prompt.MessageBox(message);
        if (anyMoved) sentences.push_back(CJournalRecovery::Sentence(settled));
        if (anyMoved && isUndo && choice == RecoveryChoice::ASK)
            m_Prompt.MessageBox(sentences.back() + MSG_UNDO_KEPT);
        if (undo && settled.MovedCount() > 0) UndoJournalBatch(settled.nId, false);
        settledAny = true;
    }
    // Only a settled batch changes what the last batch of written changes is.
    if (settledAny) ReadWrittenBatch();
    return sentences;
}

}  // namespace quillet
