// Message boxes and beeps through QMessageBox and QApplication.
#pragma once

#include "platform/IUserPrompt.h"

class QWidget;

namespace quillet {

class CQtUserPrompt : public IUserPrompt {
public:
    explicit CQtUserPrompt(QWidget* parent = nullptr) : m_pParent(parent) {}
    void SetParent(QWidget* parent) { m_pParent = parent; }

    PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons, PromptIcon icon,
                            const std::string& caption) override;
    void DoBeep(BeepKind kind) override;
    PromptAnswer ShowChoice(const std::string& text, const std::string& yesText,
                            const std::string& noText) override;

private:
    QWidget* m_pParent;
};

}  // namespace quillet
