// Watching the mount table, so the folder tree's volume list follows mounts as they come and go.
#pragma once

#include <string>
#include <vector>

#include <QObject>

class QFileSystemWatcher;
class QSocketNotifier;

namespace quillet {

class CMountWatch : public QObject {
    Q_OBJECT
public:
    /// The kernel's table of the mounts this process sees.
    static constexpr const char* DEFAULT_MOUNT_TABLE = "/proc/self/mounts";

    /// Watches the table at path: a /proc table by polling it (the kernel wakes poll() when a
    /// mount comes or goes), any other file by its changes (a copy a test rewrites).
    explicit CMountWatch(std::string path, QObject* parent = nullptr);
    ~CMountWatch() override;

    const std::string& Path() const { return m_strPath; }

    /// The mount points of the table at path, in its order, with its octal escapes (\040 for
    /// a blank) decoded; each ends in "/". Empty when the table cannot be read.
    static std::vector<std::string> ReadMountPoints(const std::string& path);

signals:
    /// The table changed; read it again.
    void Changed();

private:
    std::string m_strPath;
    int m_nFd = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    QFileSystemWatcher* m_pWatcher = nullptr;
};

}  // namespace quillet
