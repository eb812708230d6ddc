// Reads arbitrary bytes as a journal file: the reader must refuse or accept without crashing,
// and whatever it accepts must hold its invariants and come back the same when written again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/JournalFormat.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "journal_fuzz: %s\n", what);
    std::abort();
}

bool Same(const quillet::JournalBatch& a, const quillet::JournalBatch& b) {
    if (a.nKind != b.nKind || a.nUndoes != b.nUndoes || a.nTime != b.nTime ||
        a.strFolder != b.strFolder || a.aOutcomes != b.aOutcomes || a.bClosed != b.bClosed ||
        a.bRecovered != b.bRecovered || a.aMoves.size() != b.aMoves.size())
        return false;
    for (size_t k = 0; k < a.aMoves.size(); ++k) {
        const quillet::JournalMove& x = a.aMoves[k];
        const quillet::JournalMove& y = b.aMoves[k];
        if (x.strOld != y.strOld || x.strNew != y.strNew || x.strTemp != y.strTemp) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    using namespace quillet;
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    JournalBatch batch;
    std::string error;
    if (!ParseJournal(text, batch, error)) {
        Check(!error.empty(), "a refused file gave no reason");
        return 0;
    }
    Check(batch.aOutcomes.size() == batch.aMoves.size(), "outcomes and moves differ in number");
    Check(!batch.strFolder.empty() && batch.strFolder.back() == '/', "a folder without \"/\"");
    Check(batch.bClosed || !batch.bRecovered, "recovered but not closed");
    for (size_t k = 0; k < batch.aMoves.size(); ++k) {
        Check(!batch.aMoves[k].strOld.empty() && !batch.aMoves[k].strNew.empty(), "an empty name");
        Check(batch.aOutcomes[k] != MoveOutcome::AT_TEMP || !batch.aMoves[k].strTemp.empty(),
              "half way without a temporary name");
    }

    // Recovery passes over a batch by its last bytes alone, so every closed one must end so.
    const std::string_view tail =
        text.substr(text.size() > CLOSE_RECORD_TAIL ? text.size() - CLOSE_RECORD_TAIL : 0);
    Check(!batch.bClosed || EndsWithCloseRecord(tail), "a closed batch without a closing end");

    // Written again (the later temporary names now in the plan), it reads the same.
    std::string again = FormatJournalPlan(batch);
    for (size_t k = 0; k < batch.aMoves.size(); ++k)
        if (batch.aOutcomes[k] != MoveOutcome::PLANNED)
            again += FormatOutcomeRecord(k, batch.aOutcomes[k]);
    if (batch.bClosed) again += FormatCloseRecord(batch.bRecovered);
    JournalBatch reread;
    Check(ParseJournal(again, reread, error), "a batch written again was refused");
    Check(Same(batch, reread), "a batch written again reads otherwise");
    return 0;
}
