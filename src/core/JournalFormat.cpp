// Writing and reading the journal format (see JournalFormat.h).
#include "core/JournalFormat.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace quillet {

namespace {

constexpr std::string_view MAGIC = "QUILLET-JOURNAL ";
/// More moves than this in one file is damage, not a batch: no folder holds that many files.
constexpr uint64_t MAX_MOVES = 100'000'000;

/// The most bytes a number takes in the format.
constexpr size_t NUMBER_BYTES = 20;

/// Writes value at at and gives the end; at has room for NUMBER_BYTES.
char* PutNumber(char* at, uint64_t value) { return std::to_chars(at, at + NUMBER_BYTES, value).ptr; }

char* PutBytes(char* at, std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

/// "LEN:BYTES" at at; at has room for NUMBER_BYTES + 1 + bytes.size().
char* PutField(char* at, std::string_view bytes) {
    at = PutNumber(at, bytes.size());
    *at++ = ':';
    return PutBytes(at, bytes);
}

void AppendField(std::string& out, std::string_view bytes) {
    const size_t start = out.size();
    out.resize(start + NUMBER_BYTES + 1 + bytes.size());
    out.resize(size_t(PutField(out.data() + start, bytes) - out.data()));
}

char OutcomeLetter(MoveOutcome outcome) {
    switch (outcome) {
    case MoveOutcome::DONE: return 'd';
    case MoveOutcome::AT_TEMP: return 'h';
    case MoveOutcome::FAILED: return 'f';
    case MoveOutcome::PLANNED: break;
    }
    return '?';
}

/// Reads the format from the front of a text; every failure names what was expected.
class CJournalReader {
public:
    explicit CJournalReader(std::string_view text) : m_Text(text) {}

    size_t Offset() const { return m_nPos; }
    bool AtEnd() const { return m_nPos >= m_Text.size(); }
    /// True when a read since the last ResetRanOut failed only because the text ended there
    /// (a record cut short).
    bool RanOut() const { return m_bRanOut; }
    void ResetRanOut() { m_bRanOut = false; }

    bool Word(std::string_view word) {
        if (m_Text.substr(m_nPos, word.size()) == word) {
            m_nPos += word.size();
            return true;
        }
        if (m_Text.size() - m_nPos < word.size() &&
            word.substr(0, m_Text.size() - m_nPos) == m_Text.substr(m_nPos))
            m_bRanOut = true;
        return false;
    }
    bool Number(uint64_t& value) {
        const char* begin = m_Text.data() + m_nPos;
        const char* end = m_Text.data() + m_Text.size();
        auto [next, error] = std::from_chars(begin, end, value);
        if (begin == end || next == end) {
            // A number at the very end may have been cut short.
            m_bRanOut = true;
            return false;
        }
        if (error != std::errc() || next == begin || (*begin == '0' && next - begin > 1))
            return false;
        m_nPos += size_t(next - begin);
        return true;
    }
    bool Field(std::string& bytes) {
        uint64_t length = 0;
        if (!Number(length) || !Word(":")) return false;
        if (length > m_Text.size() - m_nPos) {
            m_bRanOut = true;
            return false;
        }
        bytes.assign(m_Text.substr(m_nPos, size_t(length)));
        m_nPos += size_t(length);
        return true;
    }

private:
    std::string_view m_Text;
    size_t m_nPos = 0;
    bool m_bRanOut = false;
};

/// The message for damage in the element (line, move or record) that starts at offset.
bool Damaged(size_t offset, const char* expected, std::string& error) {
    error = "damaged journal: " + std::string(expected) + " expected at byte " +
            std::to_string(offset);
    return false;
}

}  // namespace

void AppendPlanHeader(std::string& out, const JournalBatch& batch, size_t moveCount) {
    out += MAGIC;
    out += std::to_string(JOURNAL_VERSION);
    out += '\n';
    if (batch.nKind == BatchKind::UNDO)
        out += "kind undo " + std::to_string(batch.nUndoes) + "\n";
    else
        out += "kind apply\n";
    out += "time " + std::to_string(batch.nTime < 0 ? 0 : batch.nTime) + "\n";
    out += "folder ";
    AppendField(out, batch.strFolder);
    out += "\nmoves " + std::to_string(moveCount) + "\n";
}

void AppendPlanMove(std::string& out, std::string_view oldName, std::string_view newName,
                    std::string_view tempName) {
    // One resize per move, not one append per piece: a plan holds every move of the batch.
    const size_t start = out.size();
    // "m ", three fields with their ":", two blanks and the line end.
    out.resize(start + 8 + 3 * NUMBER_BYTES + oldName.size() + newName.size() + tempName.size());
    char* at = out.data() + start;
    at = PutBytes(at, "m ");
    at = PutField(at, oldName);
    *at++ = ' ';
    at = PutField(at, newName);
    *at++ = ' ';
    at = PutField(at, tempName);
    *at++ = '\n';
    out.resize(size_t(at - out.data()));
}

void AppendPlanEnd(std::string& out) { out += "plan\n"; }

std::string FormatJournalPlan(const JournalBatch& batch) {
    std::string out;
    AppendPlanHeader(out, batch, batch.aMoves.size());
    for (const JournalMove& move : batch.aMoves)
        AppendPlanMove(out, move.strOld, move.strNew, move.strTemp);
    AppendPlanEnd(out);
    return out;
}

void AppendOutcomeRecord(std::string& out, size_t move, MoveOutcome outcome) {
    char record[NUMBER_BYTES + 3];
    char* at = record;
    *at++ = OutcomeLetter(outcome);
    *at++ = ' ';
    at = PutNumber(at, move);
    *at++ = '\n';
    out.append(record, size_t(at - record));
}

std::string FormatOutcomeRecord(size_t move, MoveOutcome outcome) {
    std::string out;
    AppendOutcomeRecord(out, move, outcome);
    return out;
}

std::string FormatTempRecord(size_t move, const std::string& tempName) {
    std::string out = "t " + std::to_string(move) + " ";
    AppendField(out, tempName);
    out += '\n';
    return out;
}

std::string FormatCloseRecord(bool recovered) { return recovered ? "end recovered\n" : "end\n"; }

bool EndsWithCloseRecord(std::string_view tail) {
    for (const bool recovered : {false, true}) {
        const std::string record = "\n" + FormatCloseRecord(recovered);
        if (tail.size() >= record.size() && tail.substr(tail.size() - record.size()) == record)
            return true;
    }
    return false;
}

bool ParseJournal(std::string_view text, JournalBatch& batch, std::string& error) {
    CJournalReader in(text);
    uint64_t number = 0;
    if (!in.Word(MAGIC)) {
        error = "not a Quillet journal";
        return false;
    }
    if (!in.Number(number) || !in.Word("\n")) return Damaged(0, "the version", error);
    if (number != uint64_t(JOURNAL_VERSION)) {
        error = "journal of version " + std::to_string(number) + ", this program reads " +
                std::to_string(JOURNAL_VERSION);
        return false;
    }

    JournalBatch read;
    read.nId = batch.nId;
    size_t start = in.Offset();
    if (!in.Word("kind ")) return Damaged(start, "\"kind\"", error);
    if (in.Word("apply\n")) {
        read.nKind = BatchKind::APPLY;
    } else if (in.Word("undo ")) {
        read.nKind = BatchKind::UNDO;
        if (!in.Number(read.nUndoes) || !in.Word("\n")) return Damaged(start, "a batch id", error);
    } else {
        return Damaged(start, "\"apply\" or \"undo\"", error);
    }
    start = in.Offset();
    if (!in.Word("time ") || !in.Number(number) || !in.Word("\n") || number > uint64_t(INT64_MAX))
        return Damaged(start, "the time", error);
    read.nTime = int64_t(number);
    start = in.Offset();
    if (!in.Word("folder ") || !in.Field(read.strFolder) || !in.Word("\n"))
        return Damaged(start, "the folder", error);
    if (read.strFolder.empty() || read.strFolder.back() != '/')
        return Damaged(start, "a folder ending in \"/\"", error);
    uint64_t count = 0;
    start = in.Offset();
    if (!in.Word("moves ") || !in.Number(count) || !in.Word("\n") || count > MAX_MOVES)
        return Damaged(start, "the number of moves", error);
    // Each move takes at least 12 bytes ("m 0: 0: 0:\n"): a count the text cannot hold is
    // damage, and no more is reserved than the text could fill.
    if (count > (text.size() - in.Offset()) / 12) return Damaged(start, "the moves", error);
    read.aMoves.reserve(size_t(count));
    for (uint64_t k = 0; k < count; ++k) {
        std::string oldName, newName, tempName;
        start = in.Offset();
        if (!in.Word("m ") || !in.Field(oldName) || !in.Word(" ") || !in.Field(newName) ||
            !in.Word(" ") || !in.Field(tempName) || !in.Word("\n"))
            return Damaged(start, "a move", error);
        if (oldName.empty() || newName.empty()) return Damaged(start, "a name", error);
        read.AddMove(std::move(oldName), std::move(newName), std::move(tempName));
    }
    if (!in.Word("plan\n")) return Damaged(in.Offset(), "the end of the plan", error);

    // The records appended while the batch ran; the last may have been cut short by a crash.
    read.nWholeBytes = in.Offset();
    while (!in.AtEnd()) {
        start = in.Offset();
        if (read.bClosed) return Damaged(start, "nothing after the closing record", error);
        in.ResetRanOut();
        bool ok = false;
        if (in.Word("end")) {
            if (in.Word("\n")) {
                ok = true;
            } else if (in.Word(" recovered\n")) {
                ok = true;
                read.bRecovered = true;
            }
            read.bClosed = ok;
        } else if (in.Word("t ")) {
            std::string tempName;
            ok = in.Number(number) && in.Word(" ") && in.Field(tempName) && in.Word("\n") &&
                 number < count && !tempName.empty();
            if (ok) read.aMoves[size_t(number)].strTemp = std::move(tempName);
        } else {
            MoveOutcome outcome = MoveOutcome::PLANNED;
            if (in.Word("d ")) outcome = MoveOutcome::DONE;
            else if (in.Word("h ")) outcome = MoveOutcome::AT_TEMP;
            else if (in.Word("f ")) outcome = MoveOutcome::FAILED;
            ok = outcome != MoveOutcome::PLANNED && in.Number(number) && in.Word("\n") &&
                 number < count;
            if (ok && outcome == MoveOutcome::AT_TEMP && read.aMoves[size_t(number)].strTemp.empty())
                return Damaged(start, "a case-only move", error);
            if (ok) read.aOutcomes[size_t(number)] = outcome;
        }
        if (ok) {
            read.nWholeBytes = in.Offset();
            continue;
        }
        if (in.RanOut()) break;  // the crash cut the last record
        return Damaged(start, "a record", error);
    }
    batch = std::move(read);
    return true;
}

}  // namespace quillet
