// Watching the mount table, so the folder tree's volume list follows mounts as they come and go.
#include "shell/CMountWatch.h"

#include <fstream>
#include <sstream>

#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace quillet {

namespace {

/// A field of the table: blanks, tabs, newlines and backslashes stand as \ and three octal
/// digits.
std::string DecodeField(const std::string& field) {
    auto octal = [&](size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            text += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                         (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

}  // namespace

CMountWatch::CMountWatch(std::string path, QObject* parent)
    : QObject(parent), m_strPath(std::move(path)) {
    if (m_strPath.rfind("/proc/", 0) == 0) {
        // Always readable; a change shows as an exceptional condition (POLLPRI).
        m_nFd = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_nFd >= 0) {
            m_pNotifier = new QSocketNotifier(m_nFd, QSocketNotifier::Exception, this);
            connect(m_pNotifier, &QSocketNotifier::activated, this, &CMountWatch::Changed);
        }
        return;
    }
    const QString file = QFile::decodeName(QByteArray::fromStdString(m_strPath));
    m_pWatcher = new QFileSystemWatcher(QStringList{file}, this);
    connect(m_pWatcher, &QFileSystemWatcher::fileChanged, this, [this, file] {
        // A file replaced by a rename is no longer watched: watch the new one.
        if (!m_pWatcher->files().contains(file)) m_pWatcher->addPath(file);
        emit Changed();
    });
}

CMountWatch::~CMountWatch() {
    delete m_pNotifier;
    if (m_nFd >= 0) ::close(m_nFd);
}

std::vector<std::string> CMountWatch::ReadMountPoints(const std::string& path) {
    std::vector<std::string> points;
    std::ifstream table(path);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, point;
        if (!(fields >> device >> point) || point.empty() || point[0] != '/') continue;
        point = DecodeField(point);
        if (point.back() != '/') point += '/';
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace quillet
