// .mkr files through POSIX calls, with the errno kept for the message the user sees.
#include "nameview/CMacroFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillet {
namespace {

constexpr size_t BUFFER_SIZE = 4096;

void PutWord(uint32_t value, unsigned char* out) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}

uint32_t GetWord(const unsigned char* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

void PutEvent(const MacroEvent& event, unsigned char* out) {
    PutWord(event.message, out);
    PutWord(event.wParam, out + 4);
    PutWord(event.lParam, out + 8);
    PutWord(event.ctrl, out + 12);
    PutWord(event.shift, out + 16);
    PutWord(0, out + 20);
}

MacroEvent GetEvent(const unsigned char* in) {
    return MacroEvent{GetWord(in), GetWord(in + 4), GetWord(in + 8), GetWord(in + 12),
                      GetWord(in + 16)};
}

MacroFileResult Failure(MacroFileStatus status, int error, const std::string& path) {
    MacroFileResult result;
    result.status = status;
    result.nError = error;
    result.strError = path + ": " + std::strerror(error);
    return result;
}

std::string CutShortText(const std::string& path, size_t read, uint32_t announced) {
    return path + ": the file is cut short; it announces " + std::to_string(announced) +
           " macro events and holds " + std::to_string(read) + ".";
}

/// Writes all of data, going on after short writes and interrupts; errno on failure.
int WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= size_t(n);
    }
    return 0;
}

/// Reads from fd through a fixed buffer.
class BufferedReader {
public:
    explicit BufferedReader(int fd) : m_nFd(fd) {}
    /// Fills out with size bytes; false at the end of the file (nError 0) or on an error.
    bool Read(unsigned char* out, size_t size) {
        while (size > 0) {
            if (m_nPos == m_nEnd && !Fill()) return false;
            const size_t n = std::min(size, m_nEnd - m_nPos);
            std::memcpy(out, m_aBuffer + m_nPos, n);
            m_nPos += n;
            out += n;
            size -= n;
        }
        return true;
    }
    int Error() const { return m_nError; }

private:
    bool Fill() {
        for (;;) {
            const ssize_t n = ::read(m_nFd, m_aBuffer, BUFFER_SIZE);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) m_nError = errno;
            if (n <= 0) return false;
            m_nPos = 0;
            m_nEnd = size_t(n);
            return true;
        }
    }

    int m_nFd;
    int m_nError = 0;
    unsigned char m_aBuffer[BUFFER_SIZE];
    size_t m_nPos = 0;
    size_t m_nEnd = 0;
};

}  // namespace

std::string CMacroFile::Encode(const std::vector<MacroEvent>& events) {
    std::string out(MACRO_FILE_COUNT_SIZE + MACRO_FILE_EVENT_SIZE * events.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    PutWord(uint32_t(events.size()), p);
    p += MACRO_FILE_COUNT_SIZE;
    for (const MacroEvent& event : events) {
        PutEvent(event, p);
        p += MACRO_FILE_EVENT_SIZE;
    }
    return out;
}

MacroFileResult CMacroFile::Decode(const char* data, size_t size,
                                   std::vector<MacroEvent>& events) {
    events.clear();
    MacroFileResult result;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (size < MACRO_FILE_COUNT_SIZE) {
        result.status = MacroFileStatus::CutShort;
        result.strError = CutShortText("macro data", 0, 0);
        return result;
    }
    result.nAnnounced = GetWord(p);
    const size_t held = (size - MACRO_FILE_COUNT_SIZE) / MACRO_FILE_EVENT_SIZE;
    const size_t count = std::min<size_t>(result.nAnnounced, held);
    events.reserve(count);
    for (size_t k = 0; k < count; ++k)
        events.push_back(GetEvent(p + MACRO_FILE_COUNT_SIZE + MACRO_FILE_EVENT_SIZE * k));
    if (count < result.nAnnounced) {
        result.status = MacroFileStatus::CutShort;
        result.strError = CutShortText("macro data", count, result.nAnnounced);
    }
    return result;
}

MacroFileResult CMacroFile::Save(const std::string& path, const std::vector<MacroEvent>& events) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Failure(MacroFileStatus::OpenFailed, errno, path);

    unsigned char buffer[BUFFER_SIZE];
    size_t used = 0;
    int error = 0;
    auto put = [&](const unsigned char* data, size_t size) {
        if (error != 0) return;
        if (used + size > BUFFER_SIZE) {
            error = WriteAll(fd, buffer, used);
            used = 0;
        }
        std::memcpy(buffer + used, data, size);
        used += size;
    };
    unsigned char word[MACRO_FILE_COUNT_SIZE];
    PutWord(uint32_t(events.size()), word);
    put(word, sizeof word);
    for (const MacroEvent& event : events) {
        unsigned char record[MACRO_FILE_EVENT_SIZE];
        PutEvent(event, record);
        put(record, sizeof record);
    }
    if (error == 0) error = WriteAll(fd, buffer, used);
    // close() reports delayed write errors (network file systems, full disks).
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return Failure(MacroFileStatus::IoFailed, error, path);
    return {};
}

MacroFileResult CMacroFile::Load(const std::string& path, std::vector<MacroEvent>& events) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure(MacroFileStatus::OpenFailed, errno, path);

    events.clear();
    MacroFileResult result;
    BufferedReader reader(fd);
    unsigned char word[MACRO_FILE_COUNT_SIZE];
    bool complete = reader.Read(word, sizeof word);
    if (complete) {
        result.nAnnounced = GetWord(word);
        for (uint32_t k = 0; k < result.nAnnounced; ++k) {
            unsigned char record[MACRO_FILE_EVENT_SIZE];
            if (!reader.Read(record, sizeof record)) {
                complete = false;
                break;
            }
            events.push_back(GetEvent(record));
        }
    }
    ::close(fd);
    if (reader.Error() != 0) return Failure(MacroFileStatus::IoFailed, reader.Error(), path);
    if (!complete) {
        result.status = MacroFileStatus::CutShort;
        result.strError = CutShortText(path, events.size(), result.nAnnounced);
    }
    return result;
}

}  // namespace quillet
