// Recording and the replay timer's steps, kept apart from the widget so they can be tested.
#include "nameview/CKeyMacro.h"

#include <cstddef>
#include <utility>

namespace quillet {

void CKeyMacro::ToggleRecording() {
    if (m_nState == MACRO_RECORDING) {
        m_nState = MACRO_IDLE;
        return;
    }
    m_nState = MACRO_IDLE;
    m_aMacro.clear();
    m_nState = MACRO_RECORDING;
}

bool CKeyMacro::StartPlaying() {
    m_nState = MACRO_IDLE;
    if (m_aMacro.empty()) return false;
    m_nState = MACRO_PLAYING;
    m_nPlayPos = 0;
    return true;
}

bool CKeyMacro::StartLooping(int lineCount) {
    m_nState = MACRO_IDLE;
    if (m_aMacro.empty()) return false;
    m_nState = MACRO_LOOPING;
    m_nPlayPos = 0;
    m_nLoopLimit = lineCount > 0 ? lineCount : 1;
    m_nLoopPass = 0;
    return true;
}

void CKeyMacro::Record(const MacroEvent& event) {
    if (m_nState == MACRO_RECORDING && IsMacroMessage(event.message)) m_aMacro.push_back(event);
}

void CKeyMacro::SetEvents(std::vector<MacroEvent> events) {
    m_nState = MACRO_IDLE;
    m_aMacro = std::move(events);
    m_nPlayPos = 0;
}

MacroTick CKeyMacro::Tick() {
    MacroTick tick;
    // A Stop or Record since the last tick still lets this one replay an event: the view
    // then sees the idle state and stops its timer.
    if (m_nPlayPos < int(m_aMacro.size())) {
        tick.bReplay = true;
        tick.event = m_aMacro[size_t(m_nPlayPos)];
        ++m_nPlayPos;
        return tick;
    }
    if (m_nState == MACRO_LOOPING) {
        ++m_nLoopPass;
        m_nPlayPos = 0;
        if (m_nLoopPass < m_nLoopLimit) return tick;
    }
    m_nState = MACRO_IDLE;
    tick.bFinished = true;
    return tick;
}

}  // namespace quillet
