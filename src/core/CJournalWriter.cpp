// Writes one batch of the journal (see JournalFormat.h for the records).
#include "core/CJournalWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <unistd.h>

#include "core/CJournal.h"
#include "core/JournalFormat.h"
#include "platform/FileIo.h"

namespace quillet {

namespace {

/// How often Begin takes the next id when another process took the one it chose.
constexpr int ID_ATTEMPTS = 1000;
/// Records of moves made are written in pieces of about this size: a write per move would
/// cost a tenth of the move itself.
constexpr size_t PENDING_BYTES = 4096;

}  // namespace

FsResult CJournalWriter::Begin(const std::string& folder, JournalBatch& batch) {
    FsResult begun = Begin(folder, FormatJournalPlan(batch));
    if (begun) batch.nId = m_nId;
    return begun;
}

FsResult CJournalWriter::Begin(const std::string& folder, std::string_view planText) {
    m_File.Close();
    m_strPending.clear();
    m_FirstError = {true, 0, {}};
    m_nId = 0;
    // The names of the user's files are nobody else's business.
    if (FsResult made = MakeFolders(folder, 0700); !made) return made;
    CJournal journal(folder);
    std::vector<uint64_t> ids;
    if (FsResult listed = journal.ListIds(ids); !listed) return listed;

    static std::mt19937 random{std::random_device{}()};
    char name[64];
    std::snprintf(name, sizeof name, ".new-%ld-%08x.journal~", long(::getpid()),
                  unsigned(random()));
    const std::string tempPath = folder + name;
    if (FsResult created = m_File.Create(tempPath); !created) return created;
    auto fail = [&](FsResult result) {
        m_File.Close();
        RemoveFile(tempPath);
        return result;
    };
    m_File.Lock(true);  // a fresh file nobody else knows: the lock is there at once
    if (FsResult written = m_File.Append(planText); !written) return fail(written);
    if (FsResult synced = m_File.Sync(); !synced) return fail(synced);

    uint64_t id = ids.empty() ? 1 : ids.back() + 1;
    for (int attempt = 0;; ++attempt, ++id) {
        FsResult moved = m_File.MoveTo(journal.PathOf(id));
        if (moved) break;
        if (moved.nError != EEXIST || attempt + 1 >= ID_ATTEMPTS) return fail(moved);
    }
    if (FsResult synced = SyncFolder(folder); !synced) {
        m_File.Close();
        RemoveFile(journal.PathOf(id));
        return synced;
    }
    m_nId = id;
    journal.Prune();
    return {true, 0, {}};
}

FsResult CJournalWriter::Resume(const std::string& path) {
    m_FirstError = {true, 0, {}};
    m_nId = 0;
    if (FsResult opened = m_File.Open(path); !opened) return opened;
    if (!m_File.Lock(false)) {
        m_File.Close();
        return FileError(path, "the batch is being written by another process");
    }
    std::string folder, name;
    SplitPath(path, folder, name);
    m_nId = std::strtoull(name.c_str(), nullptr, 10);
    return {true, 0, {}};
}

void CJournalWriter::DropCutRecord(const JournalBatch& batch) {
    if (!m_File.IsOpen()) return;
    if (FsResult cut = m_File.Truncate(batch.nWholeBytes); !cut && m_FirstError) m_FirstError = cut;
}

void CJournalWriter::Append(const std::string& record, bool sync) {
    if (!m_File.IsOpen()) return;
    m_strPending += record;
    if (!m_FirstError) {
        // A failed write may have left part of a record at the end, which would make every
        // record after it unreadable: nothing more is written, and the batch, left open, is
        // read from the disk at the next start.
        m_strPending.clear();
        return;
    }
    FsResult result = m_File.Append(m_strPending);
    m_strPending.clear();
    if (result && sync) result = m_File.Sync();
    if (!result && m_FirstError) m_FirstError = result;
}

void CJournalWriter::NoteOutcome(size_t move, MoveOutcome outcome) {
    if (outcome == MoveOutcome::DONE && m_File.IsOpen()) {
        AppendOutcomeRecord(m_strPending, move, outcome);
        if (m_strPending.size() < PENDING_BYTES) return;
        WritePending();
        return;
    }
    Append(FormatOutcomeRecord(move, outcome), false);
}

void CJournalWriter::NoteTemp(size_t move, const std::string& tempName) {
    Append(FormatTempRecord(move, tempName), true);
}

FsResult CJournalWriter::Close(bool recovered) {
    Append(FormatCloseRecord(recovered), false);
    m_File.Close();
    FsResult result = m_FirstError;
    m_FirstError = {true, 0, {}};
    return result;
}

}  // namespace quillet
