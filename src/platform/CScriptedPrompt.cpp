// A prompt that answers from a script and records every message.
#include "platform/CScriptedPrompt.h"

namespace quillet {

PromptAnswer CScriptedPrompt::ShowMessage(const std::string& text, PromptButtons buttons,
                                         PromptIcon icon, const std::string& caption) {
    m_aMessages.push_back({text, buttons, icon, caption});
    if (!m_qAnswers.empty()) {
        PromptAnswer answer = m_qAnswers.front();
        m_qAnswers.pop_front();
        return answer;
    }
    return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
}

std::vector<std::string> CScriptedPrompt::Texts() const {
    std::vector<std::string> texts;
    for (const Message& m : m_aMessages) texts.push_back(m.strText);
    return texts;
}

}  // namespace quillet
