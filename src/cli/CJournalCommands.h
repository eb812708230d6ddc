// The command line's journal: quillet --undo [ID], quillet --history, and the recovery of a
// batch that stopped before its end.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quillet {

class CQuilletDoc;
class IUserPrompt;

/// True when the arguments (before a "--") hold --undo or --history.
bool IsJournalCommand(const std::vector<std::string>& args);
/// Runs --undo [ID] or --history on the journal of $XDG_STATE_HOME. prompt shows the
/// document's messages on standard error (its caller counts them for the exit status).
int RunJournalCommand(const std::vector<std::string>& args, IUserPrompt& prompt,
                      std::ostream& out, std::ostream& err);
/// The command line's start-up recovery: every batch that stopped is kept as it is (a file
/// left under a temporary name gets its planned name), and err says so and how to undo it.
void RecoverForCommandLine(CQuilletDoc& doc, std::ostream& err);
/// The part of --help that describes --undo, --history and the journal.
const char* JournalCommandsHelp();

}  // namespace quillet
