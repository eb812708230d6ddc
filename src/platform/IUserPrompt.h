// Message boxes and beeps, the only way the program speaks to the user from the core.
#pragma once

#include <string>

namespace quillet {

/// The caption every message box carries unless the caller gives another.
inline constexpr const char* APP_TITLE = "Quillet";

enum class PromptButtons { Ok, YesNo, OkCancel };
enum class PromptIcon { None, Information, Warning, Question, Stop };
enum class PromptAnswer { Ok, Cancel, Yes, No };
/// The default beep, and the warning beep the editor gives when a paste changes the line count.
enum class BeepKind { Default, Warning };

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    /// Shows text (bytes, normally UTF-8) and returns the button pressed.
    PromptAnswer MessageBox(const std::string& text, PromptButtons buttons = PromptButtons::Ok,
                            PromptIcon icon = PromptIcon::None,
                            const std::string& caption = APP_TITLE) {
        return ShowMessage(text, buttons, icon, caption);
    }
    void Beep(BeepKind kind = BeepKind::Default) { DoBeep(kind); }
    /// A question whose two buttons say what they do; the first answers Yes, the second (and
    /// Escape) No.
    PromptAnswer AskWithButtons(const std::string& text, const std::string& yesText,
                                const std::string& noText) {
        return ShowChoice(text, yesText, noText);
    }

protected:
    virtual PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons,
                                     PromptIcon icon, const std::string& caption) = 0;
    virtual void DoBeep(BeepKind kind) = 0;
    /// Where the buttons cannot carry texts of their own, a Yes-No question.
    virtual PromptAnswer ShowChoice(const std::string& text, const std::string& /*yesText*/,
                                    const std::string& /*noText*/) {
        return ShowMessage(text, PromptButtons::YesNo, PromptIcon::Question, APP_TITLE);
    }
};

}  // namespace quillet
