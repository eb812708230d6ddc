// A text label that is a link: link colours, hand cursor, tool tip, opened by click or space.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include "shell/IDesktopLauncher.h"

namespace quillet {

class IUserPrompt;

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb CLR_LINK = 0xff0000ff;     ///< 0, 0, 255
    static constexpr QRgb CLR_ACTIVE = 0xff008080;   ///< 0, 128, 128
    static constexpr QRgb CLR_VISITED = 0xff800080;  ///< 128, 0, 128

    /// An empty address is taken from the text; an empty text shows the address.
    CHyperLink(const QString& text, const QString& address, IUserPrompt& prompt,
               IDesktopLauncher& launcher, QWidget* parent = nullptr);

    QString Address() const { return m_strAddress; }
    /// Opens the address with the desktop's handler, else with the browser named by $BROWSER;
    /// when both fail, beeps and shows "Can't open link:" with the reason.
    bool FollowLink();

    bool IsActive() const { return m_bActive; }
    bool IsHovering() const { return m_bHover; }
    bool IsVisited() const { return m_bVisited; }
    /// The colour the text is drawn in now.
    QColor TextColour() const;

    /// The reason shown for a failed open, by the shell's numbering of launch results.
    static QString ReasonText(int result);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// The browsers of $BROWSER ("a:b --flag %s"), each started without a shell; tried is
    /// false when the variable names none.
    FsResult OpenWithBrowserVariable(bool& tried);
    void UpdateColour();

    IUserPrompt& m_Prompt;
    IDesktopLauncher& m_Launcher;
    QString m_strAddress;
    bool m_bActive = false;
    bool m_bHover = false;
    bool m_bVisited = false;
};

}  // namespace quillet
