// The macro commands' save and open dialogs as Qt file dialogs.
#pragma once

#include "nameview/IMacroFileDialogs.h"

class QWidget;

namespace quillet {

class CQtMacroFileDialogs : public IMacroFileDialogs {
public:
    explicit CQtMacroFileDialogs(QWidget* parent = nullptr) : m_pParent(parent) {}
    bool AskSavePath(std::string& path) override;
    bool AskOpenPath(std::string& path) override;

private:
    QWidget* m_pParent;
};

}  // namespace quillet
