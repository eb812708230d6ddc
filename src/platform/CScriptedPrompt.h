// A prompt that answers from a script and records every message: for tests and batch runs.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/IUserPrompt.h"

namespace quillet {

class CScriptedPrompt : public IUserPrompt {
public:
    struct Message {
        std::string strText;
        PromptButtons buttons;
        PromptIcon icon;
        std::string strCaption;
    };

    /// Queues the answer for the next question; without one, Yes-No is answered Yes,
    /// OK-Cancel OK, and OK OK.
    void QueueAnswer(PromptAnswer answer) { m_qAnswers.push_back(answer); }

    PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons, PromptIcon icon,
                            const std::string& caption) override;
    void DoBeep(BeepKind kind) override { m_aBeeps.push_back(kind); }

    const std::vector<Message>& Messages() const { return m_aMessages; }
    /// The texts alone, in order.
    std::vector<std::string> Texts() const;
    const std::vector<BeepKind>& Beeps() const { return m_aBeeps; }
    void ClearRecord() { m_aMessages.clear(); m_aBeeps.clear(); }

private:
    std::deque<PromptAnswer> m_qAnswers;
    std::vector<Message> m_aMessages;
    std::vector<BeepKind> m_aBeeps;
};

}  // namespace quillet
