// The real launcher: QDesktopServices for addresses, QProcess::startDetached for programs.
#pragma once

#include "shell/IDesktopLauncher.h"

namespace quillet {

class CDesktopLauncher : public IDesktopLauncher {
public:
    FsResult OpenUrl(const QUrl& url) override;
    FsResult StartDetached(const QString& program, const QStringList& args,
                           const QString& workDir = {}) override;
    QString FindExecutable(const QString& name) override;
};

}  // namespace quillet
