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
int WriteAll(int fd, const char* data, size_t size) {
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

/// Appends bytes from fd to out until it holds want bytes or the file ends; errno on failure.
/// out grows only by what was read, so a huge announced count costs nothing.
int ReadUpTo(int fd, std::string& out, size_t want) {
    char buffer[BUFFER_SIZE];
    while (out.size() < want) {
        const ssize_t n = ::read(fd, buffer, std::min(want - out.size(), BUFFER_SIZE));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        out.append(buffer, size_t(n));
    }
    return 0;
}

/// The one decoder of the format; name is what a cut-short message calls the bytes.
MacroFileResult DecodeNamed(const char* data, size_t size, std::vector<MacroEvent>& events,
                            const std::string& name) {
    events.clear();
    MacroFileResult result;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (size < MACRO_FILE_COUNT_SIZE) {
        result.status = MacroFileStatus::CutShort;
        result.strError = CutShortText(name, 0, 0);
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
        result.strError = CutShortText(name, count, result.nAnnounced);
    }
    return result;
}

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
    return DecodeNamed(data, size, events, "macro data");
}

MacroFileResult CMacroFile::Save(const std::string& path, const std::vector<MacroEvent>& events) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Failure(MacroFileStatus::OpenFailed, errno, path);
    const std::string bytes = Encode(events);
    int error = WriteAll(fd, bytes.data(), bytes.size());
    // close() reports delayed write errors (network file systems, full disks).
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return Failure(MacroFileStatus::IoFailed, error, path);
    return {};
}

MacroFileResult CMacroFile::Load(const std::string& path, std::vector<MacroEvent>& events) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure(MacroFileStatus::OpenFailed, errno, path);

    // Only the bytes the count announces are read: what follows them is not the macro's.
    std::string bytes;
    int error = ReadUpTo(fd, bytes, MACRO_FILE_COUNT_SIZE);
    if (error == 0 && bytes.size() == MACRO_FILE_COUNT_SIZE) {
        const uint32_t announced = GetWord(reinterpret_cast<const unsigned char*>(bytes.data()));
        error = ReadUpTo(fd, bytes, MACRO_FILE_COUNT_SIZE + MACRO_FILE_EVENT_SIZE * announced);
    }
    ::close(fd);
    const MacroFileResult result = DecodeNamed(bytes.data(), bytes.size(), events, path);
    if (error != 0) return Failure(MacroFileStatus::IoFailed, error, path);
    return result;
}

}  // namespace quillet
