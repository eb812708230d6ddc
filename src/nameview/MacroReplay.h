// What replaying one recorded event does: the replay table of the keystroke macros.
#pragma once

#include "nameview/MacroEvent.h"

namespace quillet {

enum class ReplayKind {
    Nothing,  ///< the event is skipped
    Command,  ///< run nCommand on the view (clipboard, caret move, delete, name command)
    Message,  ///< hand the recorded message to the editor: characters are typed
};

struct MacroReplay {
    ReplayKind kind = ReplayKind::Nothing;
    int nCommand = 0;  ///< a CommandId when kind is Command
};

/// The table's rows, first match deciding. Enter (13) is never replayed; the rows for
/// special keys apply to key messages only, so every recorded character is typed, also
/// those whose codes equal a special key's (".", "#", "$", "%", "&", "'", "(").
MacroReplay ReplayFor(const MacroEvent& event);

}  // namespace quillet
