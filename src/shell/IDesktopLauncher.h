// Starting things on the desktop: addresses through its URL handler, programs without a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/IFileSystem.h"

namespace quillet {

/// Behind an interface so tests can make every launch fail or record it. A failed launch
/// carries errno when the reason is known, 0 when the desktop gave none (its URL handler
/// only answers yes or no), and a message that names what was to start.
class IDesktopLauncher {
public:
    virtual ~IDesktopLauncher() = default;
    /// Opens the address with the desktop's default handler (QDesktopServices::openUrl).
    virtual FsResult OpenUrl(const QUrl& url) = 0;
    /// Starts program with exactly these arguments (no shell), detached, in workDir when given.
    virtual FsResult StartDetached(const QString& program, const QStringList& args,
                                   const QString& workDir = {}) = 0;
    /// The program's full path when it is found on PATH (or is an executable path); else empty.
    virtual QString FindExecutable(const QString& name) = 0;
};

}  // namespace quillet
