// A text label that is a link: link colours, hand cursor, tool tip, opened by click or space.
#include "shell/CHyperLink.h"

#include <cerrno>

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>

#include "platform/FileIo.h"
#include "platform/IUserPrompt.h"

namespace quillet {

namespace {

/// The shell's launch results that have a reason of their own.
constexpr int SE_OUT_OF_RESOURCES = 0;
constexpr int SE_FILE_NOT_FOUND = 2;
constexpr int SE_PATH_NOT_FOUND = 3;
constexpr int SE_ACCESS_DENIED = 5;
constexpr int SE_OUT_OF_MEMORY = 8;
constexpr int SE_BAD_FORMAT = 11;
constexpr int SE_NO_ASSOCIATION = 31;

/// errno of a failed start, as the shell numbers it; -1 for a reason the table lacks.
int ShellResultOf(const FsResult& result) {
    switch (result.nError) {
    case 0: return SE_OUT_OF_RESOURCES;  // no reason known: fork itself failed
    case ENOENT: return SE_FILE_NOT_FOUND;
    case ENOTDIR: return SE_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return SE_ACCESS_DENIED;
    case ENOMEM: return SE_OUT_OF_MEMORY;
    case ENOEXEC: return SE_BAD_FORMAT;
    default: return -1;
    }
}

bool IsMissingFile(const QUrl& url) {
    if (!url.isLocalFile()) return false;
    FileKind kind = FileKind::Other;
    return !KindOfFile(QFile::encodeName(url.toLocalFile()).toStdString(), kind);
}

}  // namespace

CHyperLink::CHyperLink(const QString& text, const QString& address, IUserPrompt& prompt,
                       IDesktopLauncher& launcher, QWidget* parent)
    : QLabel(parent), m_Prompt(prompt), m_Launcher(launcher), m_strAddress(address) {
    if (m_strAddress.isEmpty()) m_strAddress = text;
    setTextFormat(Qt::PlainText);
    setText(text.isEmpty() ? m_strAddress : text);
    QFont linkFont = font();
    linkFont.setUnderline(true);
    setFont(linkFont);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_strAddress);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Transparent, as a dialog's text is, unless a dark dialog needs a light backdrop.
    // As wide and high as its text, so only the text itself is the link.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    adjustSize();
    UpdateColour();
}

QColor CHyperLink::TextColour() const {
    if (m_bActive) return QColor::fromRgb(CLR_ACTIVE);
    return QColor::fromRgb(m_bVisited ? CLR_VISITED : CLR_LINK);
}

void CHyperLink::UpdateColour() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, TextColour());
    // The link's colours are fixed for a light dialog: on a dark one they stand on white.
    const QColor backdrop = parentWidget() != nullptr
                                ? parentWidget()->palette().color(QPalette::Window)
                                : QApplication::palette(this).color(QPalette::Window);
    const bool dark = backdrop.lightness() < 128;
    colours.setColor(QPalette::Window, dark ? QColor(Qt::white) : backdrop);
    setAutoFillBackground(dark);
    setPalette(colours);
    update();
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_bActive = true;
    UpdateColour();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    // Released off the link, as when the pointer was dragged away: the click is taken back.
    if (m_bActive && rect().contains(event->position().toPoint())) FollowLink();
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
    bool inside = rect().contains(event->position().toPoint());
    if (inside != m_bHover) {
        m_bHover = inside;
        update();
    }
    QLabel::mouseMoveEvent(event);
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    m_bHover = true;
    update();
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event) {
    m_bHover = false;
    update();
    QLabel::leaveEvent(event);
}

void CHyperLink::focusInEvent(QFocusEvent* event) {
    m_bActive = true;
    UpdateColour();
    QLabel::focusInEvent(event);
}

void CHyperLink::focusOutEvent(QFocusEvent* event) {
    m_bHover = false;
    m_bActive = false;
    UpdateColour();
    QLabel::focusOutEvent(event);
}

void CHyperLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        FollowLink();
        return;
    }
    QLabel::keyPressEvent(event);
}

FsResult CHyperLink::OpenWithBrowserVariable(bool& tried) {
    // $BROWSER lists commands separated by ":"; "%s" in one stands for the address.
    const QString browsers = qEnvironmentVariable("BROWSER");
    FsResult result;
    tried = false;
    for (const QString& entry : browsers.split(':', Qt::SkipEmptyParts)) {
        QStringList words = QProcess::splitCommand(entry);
        if (words.isEmpty()) continue;
        bool placed = false;
        for (QString& word : words) {
            if (!word.contains("%s")) continue;
            word.replace("%s", m_strAddress);
            placed = true;
        }
        if (!placed) words.append(m_strAddress);
        QString program = words.takeFirst();
        tried = true;
        result = m_Launcher.StartDetached(program, words);
        if (result) return result;
    }
    return result;
}

bool CHyperLink::FollowLink() {
    int shellResult = SE_NO_ASSOCIATION;
    QString reason;
    const QUrl url(m_strAddress, QUrl::TolerantMode);
    FsResult result;
    if (IsMissingFile(url)) {
        // The desktop hands a file on without looking, so its handler's failure would go
        // unseen and the link count as visited; a missing file is the shell's "not found".
        result = FileError(QFile::encodeName(url.toLocalFile()).toStdString(), ENOENT);
        shellResult = SE_FILE_NOT_FOUND;
    } else {
        result = m_Launcher.OpenUrl(url);
    }
    if (!result) {
        // A $BROWSER that names no program leaves the desktop's answer standing.
        bool tried = false;
        FsResult browserResult = OpenWithBrowserVariable(tried);
        if (tried) {
            result = browserResult;
            shellResult = ShellResultOf(result);
        }
    }
    if (result) {
        m_bVisited = true;
        UpdateColour();
        return true;
    }
    reason = shellResult >= 0 ? ReasonText(shellResult)
                              : QString("Unknown Error (%1) occurred.").arg(result.nError);
    m_Prompt.Beep(BeepKind::Warning);
    m_Prompt.MessageBox(("Can't open link:\n\n" + reason).toStdString(), PromptButtons::Ok,
                        PromptIcon::Warning);
    return false;
}

QString CHyperLink::ReasonText(int result) {
    switch (result) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30:
        return "The DDE transaction could not\nbe completed because other DDE transactions\n"
               "were being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return QString("Unknown Error (%1) occurred.").arg(result);
    }
}

}  // namespace quillet
