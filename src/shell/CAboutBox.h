// The about box: program icon, name and version, notice, and a link to the user manual.
#pragma once

#include <string>

#include <QDialog>

#include "shell/IDesktopLauncher.h"

namespace quillet {

class CHyperLink;
class IUserPrompt;

class CAboutBox : public QDialog {
    Q_OBJECT
public:
    CAboutBox(IUserPrompt& prompt, IDesktopLauncher& launcher, QWidget* parent = nullptr);

    /// "Quillet 1.0.0".
    static QString ProductLine();
    /// The installed manual (../share/doc/quillet/manual.html from the program's folder),
    /// else the source tree's docs/manual.html.
    static std::string ManualPath(const std::string& programFolder);
    /// ManualPath of the running program, as a file: URL.
    static QUrl ManualUrl();

    CHyperLink* Link() const { return m_pLink; }

private:
    CHyperLink* m_pLink;
};

}  // namespace quillet
