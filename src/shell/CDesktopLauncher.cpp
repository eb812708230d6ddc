// The real launcher: QDesktopServices for addresses, QProcess::startDetached for programs.
#include "shell/CDesktopLauncher.h"

#include <cerrno>

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include "platform/FileIo.h"

namespace quillet {

FsResult CDesktopLauncher::OpenUrl(const QUrl& url) {
    if (QDesktopServices::openUrl(url)) return {true};
    return FileError(url.toString().toStdString(), "the desktop did not open it");
}

FsResult CDesktopLauncher::StartDetached(const QString& program, const QStringList& args,
                                         const QString& workDir) {
    // QProcess only says that a start failed; look for the usual reasons first so the user
    // learns which one it was.
    QString path = FindExecutable(program);
    const std::string local = QFile::encodeName(program).toStdString();
    if (path.isEmpty()) {
        if (!program.contains('/')) return FileError(local, ENOENT);
        FileKind kind = FileKind::Other;
        if (FsResult looked = KindOfFile(local, kind); !looked) return looked;
        return FileError(local, kind == FileKind::Folder ? EISDIR : EACCES);
    }
    if (!workDir.isEmpty()) {
        const std::string folder = QFile::encodeName(workDir).toStdString();
        FileKind kind = FileKind::Other;
        if (FsResult looked = KindOfFile(folder, kind); !looked) return looked;
        if (kind != FileKind::Folder) return FileError(folder, ENOTDIR);
    }
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    if (!workDir.isEmpty()) process.setWorkingDirectory(workDir);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) return {true};
    return FileError(QFile::encodeName(path).toStdString(), "the program did not start");
}

QString CDesktopLauncher::FindExecutable(const QString& name) {
    if (name.isEmpty()) return {};
    if (name.contains('/')) {
        const QByteArray local = QFile::encodeName(name);
        FileKind kind = FileKind::Other;
        if (KindOfFile(local.toStdString(), kind) && kind == FileKind::Regular &&
            access(local.constData(), X_OK) == 0)
            return name;
        return {};
    }
    return QStandardPaths::findExecutable(name);
}

}  // namespace quillet
