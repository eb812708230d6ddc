// A small exFAT volume mounted through exfat-fuse for the test's lifetime, so the file system
// that folds letter case and lacks RENAME_NOREPLACE and hard links is tested for real.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::test {

/// Writes a file at a full path (the volume is no TempFolder).
inline void WriteFileAt(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

/// Content of the file at a full path; empty when it cannot be read.
inline std::string ReadFileAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class ExfatVolume {
public:
    /// Mounts a fresh 32 MB volume; on any failure Path() is empty and Reason() says why.
    ExfatVolume() { Mount(); }
    ~ExfatVolume() { Unmount(); }
    ExfatVolume(const ExfatVolume&) = delete;
    ExfatVolume& operator=(const ExfatVolume&) = delete;

    bool IsMounted() const { return !m_strPath.empty(); }
    /// The mounted folder, ending in "/".
    const std::string& Path() const { return m_strPath; }
    const std::string& Reason() const { return m_strReason; }

private:
    static bool Run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }

    static std::string Output(const std::string& command) {
        std::string out;
        FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr) return out;
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    void Mount() {
        if (geteuid() != 0) return Fail("not running as root (losetup and mount need it)");
        if (access("/dev/fuse", R_OK | W_OK) != 0) return Fail("no usable /dev/fuse");
        if (!Run("command -v mkfs.exfat") || !Run("command -v mount.exfat-fuse") ||
            !Run("command -v losetup"))
            return Fail("mkfs.exfat, mount.exfat-fuse or losetup missing (tools/setup)");
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/quillet-exfat-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) return Fail("mkdtemp failed");
        m_strWork = name.data();
        std::string image = m_strWork + "/volume.img";
        std::string mountPoint = m_strWork + "/mnt";
        mkdir(mountPoint.c_str(), 0700);
        int fd = open(image.c_str(), O_CREAT | O_WRONLY, 0600);
        bool sized = fd >= 0 && ftruncate(fd, 32 << 20) == 0;
        if (fd >= 0) close(fd);
        if (!sized) return Fail("cannot create the image file");
        if (!Run("timeout 60 mkfs.exfat " + image)) return Fail("mkfs.exfat failed");
        m_strLoop = Output("timeout 60 losetup -f --show " + image);
        if (m_strLoop.rfind("/dev/loop", 0) != 0) {
            m_strLoop.clear();
            return Fail("no free loop device");
        }
        if (!Run("timeout 60 mount.exfat-fuse " + m_strLoop + " " + mountPoint))
            return Fail("mount.exfat-fuse failed");
        m_bMounted = true;
        struct stat inner, outer;
        if (stat(mountPoint.c_str(), &inner) != 0 || stat(m_strWork.c_str(), &outer) != 0 ||
            inner.st_dev == outer.st_dev)
            return Fail("the volume did not appear at the mount point");
        m_strPath = mountPoint + "/";
    }

    void Fail(const std::string& reason) {
        m_strReason = "exFAT volume not available: " + reason;
        Unmount();
    }

    void Unmount() {
        m_strPath.clear();
        if (m_bMounted) {
            std::string mountPoint = m_strWork + "/mnt";
            if (!Run("timeout 60 umount " + mountPoint)) Run("timeout 60 umount -l " + mountPoint);
            m_bMounted = false;
        }
        if (!m_strLoop.empty()) {
            Run("timeout 60 losetup -d " + m_strLoop);
            m_strLoop.clear();
        }
        if (!m_strWork.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_strWork, ec);
            m_strWork.clear();
        }
    }

    std::string m_strWork;
    std::string m_strLoop;
    std::string m_strPath;
    std::string m_strReason;
    bool m_bMounted = false;
};

}  // namespace quillet::test
