// The journal file's format: a versioned header, the plan, then one record per event.
//
//   QUILLET-JOURNAL 1\n
//   kind apply\n                or  kind undo ID\n
//   time SECONDS\n
//   folder LEN:BYTES\n
//   moves N\n
//   m LEN:OLD LEN:NEW LEN:TEMP\n   N times (TEMP has length 0 unless a case-only move)
//   plan\n                      the plan ends here; everything after is appended
//   d K\n  h K\n  f K\n         move K done / left under its temporary name / failed
//   t K LEN:TEMP\n              move K uses another temporary name from now on
//   end\n  or  end recovered\n  the closing record
//
// Every name is length-prefixed, so any bytes (line feeds, invalid UTF-8, blanks) come back
// as they were. Only a last appended record that was cut short is ignored (a crash while it
// was written); anything else that does not follow the format makes the file damaged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/JournalBatch.h"

namespace quillet {

inline constexpr int JOURNAL_VERSION = 1;

/// The header and the plan of batch (its outcomes are not written).
std::string FormatJournalPlan(const JournalBatch& batch);
/// The same plan written piece by piece, for a batch too large to be held twice: the header
/// of batch (its kind, time and folder) with the number of moves that follow, each move, and
/// the end of the plan.
void AppendPlanHeader(std::string& out, const JournalBatch& batch, size_t moveCount);
void AppendPlanMove(std::string& out, std::string_view oldName, std::string_view newName,
                    std::string_view tempName);
void AppendPlanEnd(std::string& out);
std::string FormatOutcomeRecord(size_t move, MoveOutcome outcome);
/// FormatOutcomeRecord appended to out, for a writer that gathers many records.
void AppendOutcomeRecord(std::string& out, size_t move, MoveOutcome outcome);
std::string FormatTempRecord(size_t move, const std::string& tempName);
std::string FormatCloseRecord(bool recovered);

/// The bytes at the end of a file that EndsWithCloseRecord needs to see.
inline constexpr size_t CLOSE_RECORD_TAIL = 15;  // "\nend recovered\n"
/// True when the last bytes of a journal file are a closing record after a record's line end,
/// so the batch is closed without reading it all. No other record ends so: the only names
/// after the plan are the writer's temporary names, which end in their random part.
bool EndsWithCloseRecord(std::string_view tail);

/// Reads a whole journal file into batch (its nId is left as it was). False when the file is
/// damaged or of another version; error then says what is wrong and where.
bool ParseJournal(std::string_view text, JournalBatch& batch, std::string& error);

}  // namespace quillet
