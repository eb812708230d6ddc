// The real launcher: QDesktopServices for addresses, QProcess::startDetached for programs.
#include "shell/CDesktopLauncher.h"

#include <cerrno>

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

LaunchResult CDesktopLauncher::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url) ? LAUNCH_OK : LAUNCH_FAILED;
}

LaunchResult CDesktopLauncher::StartDetached(const QString& program, const QStringList& args,
                                             const QString& workDir) {
    // QProcess only says that a start failed; look for the usual reasons first so the user
    // learns which one it was.
    QString path = FindExecutable(program);
    if (path.isEmpty()) {
        if (!program.contains('/')) return ENOENT;
        QByteArray local = QFile::encodeName(program);
        struct stat st;
        if (stat(local.constData(), &st) != 0) return errno;
        return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    }
    if (!workDir.isEmpty()) {
        QByteArray local = QFile::encodeName(workDir);
        struct stat st;
        if (stat(local.constData(), &st) != 0) return errno;
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    }
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    if (!workDir.isEmpty()) process.setWorkingDirectory(workDir);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached() ? LAUNCH_OK : LAUNCH_FAILED;
}

QString CDesktopLauncher::FindExecutable(const QString& name) {
    if (name.isEmpty()) return {};
    if (name.contains('/')) {
        QByteArray local = QFile::encodeName(name);
        struct stat st;
        if (stat(local.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(local.constData(), X_OK) == 0)
            return name;
        return {};
    }
    return QStandardPaths::findExecutable(name);
}

}  // namespace quillet
