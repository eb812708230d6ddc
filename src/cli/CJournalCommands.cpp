// The command line's journal commands: --undo [ID] and --history.
#include "cli/CJournalCommands.h"

#include <charconv>
#include <ostream>

#include "cli/CCommandLine.h"
#include "cli/CListOutput.h"
#include "core/CJournal.h"
#include "core/CQuilletDoc.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"

namespace quillet {

namespace {

bool ParseId(const std::string& text, uint64_t& id) {
    if (text.empty() || text[0] == '0') return false;
    auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && next == text.data() + text.size();
}

}  // namespace

bool IsJournalCommand(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "--undo" || arg == "--history") return true;
    }
    return false;
}

void RecoverForCommandLine(CQuilletDoc& doc, std::ostream& err) {
    for (const std::string& sentence : doc.RecoverInterrupted(RecoveryChoice::KEEP)) {
        // The undo of an undo is refused; what an undo cut short left is undone instead.
        const bool undo = sentence.rfind("The last undo ", 0) == 0;
        err << sentence << "\nThe renames were kept; \"quillet --undo\" "
            << (undo ? "finishes the undo" : "undoes them") << ".\n";
    }
}

int RunJournalCommand(const std::vector<std::string>& args, IUserPrompt& prompt,
                      std::ostream& out, std::ostream& err) {
    bool undo = false, history = false;
    uint64_t id = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--undo" && !undo) {
            undo = true;
            if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
                if (!ParseId(args[i + 1], id)) {
                    err << "quillet: --undo takes a batch id from --history, not \"" << args[i + 1]
                        << "\"\nTry quillet --help.\n";
                    return CLI_USAGE;
                }
                ++i;
            }
        } else if (args[i] == "--history" && !history) {
            history = true;
        } else if (args[i] == "--undo" || args[i] == "--history") {
            err << "quillet: " << args[i] << " is given twice\nTry quillet --help.\n";
            return CLI_USAGE;
        } else {
            err << "quillet: " << args[i] << " does not go with --undo or --history\n"
                << "Try quillet --help.\n";
            return CLI_USAGE;
        }
    }
    if (undo && history) {
        err << "quillet: give either --undo or --history\nTry quillet --help.\n";
        return CLI_USAGE;
    }

    CJournal journal(CJournal::DefaultFolder());
    CPosixFileSystem fileSystem;
    CMemorySettings settings;
    CQuilletDoc doc(fileSystem, prompt, settings);
    doc.OnNewDocument();
    doc.SetJournal(&journal);
    RecoverForCommandLine(doc, err);

    std::vector<uint64_t> ids;
    if (FsResult listed = journal.ListIds(ids); !listed) {
        // A journal that cannot be read is said as such, not as a batch or as nothing to undo.
        err << "quillet: " << listed.strMessage << "\n";
        return CLI_USAGE;
    }
    if (history) {
        const std::vector<BatchSummary> lines = journal.History();
        if (lines.empty()) err << "quillet: no batch in " << journal.Folder() << " yet\n";
        CListOutput list(out);
        for (const BatchSummary& line : lines) list.Line(CJournal::FormatHistoryLine(line));
        return list.Finish(CLI_OK, err);
    }
    if (id == 0) {
        if (doc.m_aWrittenOld.empty()) {
            // A last batch that cannot be read is no batch that leaves nothing to undo.
            JournalBatch last;
            if (FsResult read = ids.empty() ? FsResult(true) : journal.Read(ids.back(), last);
                !read) {
                err << "quillet: " << read.strMessage << "\n";
                return CLI_USAGE;
            }
            // Another Quillet's apply still running is the last batch, not one that leaves
            // nothing: its refusal says so.
            if (!ids.empty() && !last.bClosed && journal.IsRunning(ids.back()))
                return doc.UndoJournalBatch(ids.back(), false) ? CLI_OK : CLI_USAGE;
            if (ids.empty())
                err << "quillet: no batch in " << journal.Folder() << " yet, so nothing to undo\n";
            else
                err << "quillet: the last batch in " << journal.Folder()
                    << " leaves nothing to undo (see quillet --history)\n";
            return CLI_USAGE;
        }
        id = doc.m_nWrittenBatch;
    }
    // Asked for on the command line: no question.
    return doc.UndoJournalBatch(id, false) ? CLI_OK : CLI_USAGE;
}

const char* JournalCommandsHelp() {
    return "The rename journal:\n"
           "  quillet --undo [ID]\n"
           "      Undoes the last batch of renames (an apply from the window or from\n"
           "      --apply), or batch ID of the history, as \"Undo Last Written Changes\" does.\n"
           "      Exit status: 0 undone, 2 nothing to undo or a batch that cannot be undone,\n"
           "      3 undone with messages (a file that could not be renamed back).\n"
           "  quillet --history\n"
           "      Lists the batches, newest first: id, time, folder, number of renames, and\n"
           "      whether the batch was undone or interrupted.\n"
           "  Every apply and undo is written to a journal before its first rename, in\n"
           "  $XDG_STATE_HOME/Ashgrove/Quillet/journal/ (~/.local/state/... by default); the\n"
           "  last 100 batches are kept. A batch that a crash stopped half way is reported\n"
           "  at the next start, and can then be undone.\n";
}

}  // namespace quillet
