// The keystroke macro's state machine: recording, replay one event per tick, looping per line.
#pragma once

#include <vector>

#include "nameview/MacroEvent.h"

namespace quillet {

/// What one replay tick asks the view to do.
struct MacroTick {
    bool bReplay = false;    ///< replay event now
    MacroEvent event;
    bool bFinished = false;  ///< the replay came to its end: stop the timer and beep
};

/// The recorded events and the replay position. The view owns one and drives it with its
/// 10-millisecond timer; it stops the timer whenever State() is MACRO_IDLE after a tick.
class CKeyMacro {
public:
    MacroState State() const { return m_nState; }
    const std::vector<MacroEvent>& Events() const { return m_aMacro; }
    int PlayPos() const { return m_nPlayPos; }
    int LoopLimit() const { return m_nLoopLimit; }
    int LoopPass() const { return m_nLoopPass; }

    /// Record Macro: ends a recording (the events stay), otherwise starts a new, empty one.
    void ToggleRecording();
    /// Stop: a running replay notices it at its next tick.
    void Stop() { m_nState = MACRO_IDLE; }
    /// Play Macro: false (and idle) when there is nothing to play.
    bool StartPlaying();
    /// Play Macro in Loop: one pass per line of the text, at least one.
    bool StartLooping(int lineCount);
    /// Appends the message while recording; other messages and states are ignored.
    void Record(const MacroEvent& event);
    /// Replaces the events, as loading a macro file does; the state becomes idle.
    void SetEvents(std::vector<MacroEvent> events);

    /// One timer tick: the next event to replay, or the end of a pass or of the replay.
    MacroTick Tick();

private:
    MacroState m_nState = MACRO_IDLE;
    std::vector<MacroEvent> m_aMacro;
    int m_nPlayPos = 0;    ///< index of the next event to replay
    int m_nLoopLimit = 0;  ///< passes a looped replay makes
    int m_nLoopPass = 0;   ///< passes completed
};

}  // namespace quillet
