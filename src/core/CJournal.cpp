// The journal folder: listing, reading and pruning batch files, and the history.
#include "core/CJournal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <map>

#include <signal.h>

#include "core/JournalFormat.h"
#include "platform/CAppendFile.h"
#include "platform/CPosixFileSystem.h"
#include "platform/FileIo.h"

namespace quillet {

namespace {

constexpr std::string_view BATCH_SUFFIX = ".journal";
/// Begin writes the plan under such a name first; see CJournalWriter.
constexpr std::string_view TEMP_SUFFIX = ".journal~";

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

/// The id of a batch file's name ("17.journal"), or 0 for any other name.
uint64_t IdOfName(std::string_view name) {
    if (!EndsWith(name, BATCH_SUFFIX)) return 0;
    std::string_view digits = name.substr(0, name.size() - BATCH_SUFFIX.size());
    if (digits.empty() || digits[0] == '0') return 0;
    uint64_t id = 0;
    auto [next, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return (error == std::errc() && next == digits.data() + digits.size()) ? id : 0;
}

/// True when nobody holds the file's lock (taking it for the moment of the look).
bool IsUnlocked(const std::string& path) {
    CAppendFile file;
    return file.Open(path) && file.Lock(false);
}

/// Whether the process that named a temporary plan ".new-PID-…" still runs: between making
/// the file and locking it, its writer holds no lock yet.
bool WriterMayRun(std::string_view name) {
    constexpr std::string_view PREFIX = ".new-";
    if (name.substr(0, PREFIX.size()) != PREFIX) return false;
    name.remove_prefix(PREFIX.size());
    long pid = 0;
    auto [next, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

CJournal::CJournal(std::string folder) : m_strFolder(std::move(folder)) {
    if (m_strFolder.empty() || m_strFolder.back() != '/') m_strFolder += '/';
}

std::string CJournal::DefaultFolder() { return XdgStateHome() + "Ashgrove/Quillet/journal/"; }

std::string CJournal::PathOf(uint64_t id) const {
    return m_strFolder + std::to_string(id) + std::string(BATCH_SUFFIX);
}

FsResult CJournal::ListIds(std::vector<uint64_t>& ids) const {
    ids.clear();
    CPosixFileSystem fileSystem;
    std::vector<DirEntry> entries;
    FsResult listed = fileSystem.ListFolder(m_strFolder, entries);
    if (!listed) {
        if (listed.nError == ENOENT) return {true, 0, {}};
        return FileError(m_strFolder, listed.nError);
    }
    for (const DirEntry& entry : entries) {
        if (entry.bDirectory) continue;
        if (uint64_t id = IdOfName(entry.strName); id != 0) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return {true, 0, {}};
}

FsResult CJournal::Read(uint64_t id, JournalBatch& batch) const {
    const std::string path = PathOf(id);
    std::string text;
    if (FsResult read = ReadWholeFile(path, JOURNAL_MAX_FILE, text); !read) return read;
    std::string error;
    batch.nId = id;
    if (!ParseJournal(text, batch, error)) return FileError(path, error);
    return {true, 0, {}};
}

bool CJournal::EndsClosed(uint64_t id) const {
    std::string tail;
    return ReadFileTail(PathOf(id), CLOSE_RECORD_TAIL, tail) && EndsWithCloseRecord(tail);
}

bool CJournal::IsRunning(uint64_t id) const { return !IsUnlocked(PathOf(id)); }

bool CJournal::IsUndone(uint64_t id) const {
    std::vector<uint64_t> ids;
    if (!ListIds(ids)) return false;
    for (uint64_t later : ids) {
        JournalBatch batch;
        if (later > id && Read(later, batch) && batch.nUndoes == id && batch.UndoesAll())
            return true;
    }
    return false;
}

std::set<std::pair<std::string, std::string>> CJournal::ReversedMoves(uint64_t id) const {
    std::set<std::pair<std::string, std::string>> reversed;
    std::vector<uint64_t> ids;
    if (!ListIds(ids)) return reversed;
    for (uint64_t later : ids) {
        JournalBatch batch;
        if (later <= id || !Read(later, batch) || batch.nKind != BatchKind::UNDO ||
            batch.nUndoes != id)
            continue;
        for (size_t k = 0; k < batch.aMoves.size(); ++k)
            if (batch.aOutcomes[k] == MoveOutcome::DONE)
                reversed.emplace(batch.aMoves[k].strOld, batch.aMoves[k].strNew);
    }
    return reversed;
}

std::vector<BatchSummary> CJournal::History() const {
    std::vector<uint64_t> ids;
    std::vector<BatchSummary> lines;
    if (FsResult listed = ListIds(ids); !listed) {
        BatchSummary failed;
        failed.strError = listed.strMessage;
        lines.push_back(std::move(failed));
        return lines;
    }
    std::map<uint64_t, size_t> lineOfId;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        BatchSummary summary;
        summary.nId = *it;
        JournalBatch batch;
        if (FsResult read = Read(*it, batch); !read) {
            summary.strError = read.strMessage;
        } else {
            summary.nKind = batch.nKind;
            summary.nUndoes = batch.nUndoes;
            summary.nTime = batch.nTime;
            summary.strFolder = batch.strFolder;
            summary.nPlanned = batch.aMoves.size();
            summary.nMoved = batch.MovedCount();
            summary.bRunning = !batch.bClosed && IsRunning(*it);
            summary.bInterrupted = batch.bRecovered || (!batch.bClosed && !summary.bRunning);
            summary.bUndoesAll = batch.UndoesAll();
        }
        lineOfId[*it] = lines.size();
        lines.push_back(std::move(summary));
    }
    for (const BatchSummary& line : lines) {
        if (line.strError.empty() && line.nKind == BatchKind::UNDO && line.bUndoesAll) {
            auto it = lineOfId.find(line.nUndoes);
            if (it != lineOfId.end()) lines[it->second].bUndone = true;
        }
    }
    return lines;
}

std::string CJournal::FormatHistoryLine(const BatchSummary& summary) {
    std::string line = std::to_string(summary.nId);
    if (!summary.strError.empty()) return line + "  " + summary.strError;
    const std::time_t time = std::time_t(summary.nTime);
    std::tm local {};
    char stamp[32] = "";
    if (localtime_r(&time, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    line += "  ";
    line += stamp;
    line += "  ";
    line += summary.strFolder;
    line += "  ";
    line += std::to_string(summary.nMoved);
    line += summary.nMoved == 1 ? " rename" : " renames";
    if (summary.nKind == BatchKind::UNDO) line += ", undo of " + std::to_string(summary.nUndoes);
    if (summary.bUndone) line += ", undone";
    if (summary.bInterrupted) line += ", interrupted";
    if (summary.bRunning) line += ", running";
    return line;
}

void CJournal::Prune(size_t keep) const {
    std::vector<uint64_t> ids;
    if (ListIds(ids) && ids.size() > keep) {
        for (size_t i = 0; i + keep < ids.size(); ++i) RemoveFile(PathOf(ids[i]));
    }
    // A plan left behind by a writer that died before its batch began; nothing was moved.
    CPosixFileSystem fileSystem;
    std::vector<DirEntry> entries;
    if (!fileSystem.ListFolder(m_strFolder, entries)) return;
    for (const DirEntry& entry : entries) {
        const std::string path = m_strFolder + entry.strName;
        if (!entry.bDirectory && EndsWith(entry.strName, TEMP_SUFFIX) &&
            !WriterMayRun(entry.strName) && IsUnlocked(path))
            RemoveFile(path);
    }
}

}  // namespace quillet
