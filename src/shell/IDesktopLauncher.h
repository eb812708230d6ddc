// Starting things on the desktop: addresses through its URL handler, programs without a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillet {

/// A launch result: 0 on success, otherwise an errno value when the reason is known.
using LaunchResult = int;
inline constexpr LaunchResult LAUNCH_OK = 0;
/// The desktop gave no reason (its URL handler only answers yes or no).
inline constexpr LaunchResult LAUNCH_FAILED = -1;

/// Behind an interface so tests can make every launch fail or record it.
class IDesktopLauncher {
public:
    virtual ~IDesktopLauncher() = default;
    /// Opens the address with the desktop's default handler (QDesktopServices::openUrl).
    virtual LaunchResult OpenUrl(const QUrl& url) = 0;
    /// Starts program with exactly these arguments (no shell), detached, in workDir when given.
    virtual LaunchResult StartDetached(const QString& program, const QStringList& args,
                                       const QString& workDir = {}) = 0;
    /// The program's full path when it is found on PATH (or is an executable path); else empty.
    virtual QString FindExecutable(const QString& name) = 0;
};

}  // namespace quillet
