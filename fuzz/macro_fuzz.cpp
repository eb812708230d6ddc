// Decodes arbitrary bytes as a .mkr macro file: what decodes must encode back to the bytes it
// came from, and reading the same bytes from a real file must give the same events.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "nameview/CMacroFile.h"

namespace {

using quillet::CMacroFile;
using quillet::MacroEvent;
using quillet::MacroFileStatus;
using quillet::MACRO_FILE_COUNT_SIZE;
using quillet::MACRO_FILE_EVENT_SIZE;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "macro_fuzz: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

/// One scratch file for the whole run, in $TMPDIR when it is set (tools/fuzz gives each run a
/// folder it removes afterwards, since libFuzzer ends a run at its time limit without calling
/// the clean-up below), else in memory where the system keeps a folder for that, since every
/// save flushes the file to disk.
const std::string& ScratchPath() {
    static std::string s_strPath = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = tmp != nullptr && *tmp != '\0'       ? std::string(tmp)
                           : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                             : "/tmp";
        name += "/macro_fuzz.XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0) Fail("no scratch file");
        ::close(fd);
        std::atexit([] { ::unlink(ScratchPath().c_str()); });
        return std::string(name);
    }();
    return s_strPath;
}

void WriteFile(const std::string& path, const uint8_t* pData, size_t nSize) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    Check(fd >= 0, "cannot open the scratch file");
    while (nSize > 0) {
        const ssize_t n = ::write(fd, pData, nSize);
        Check(n > 0, "cannot write the scratch file");
        pData += n;
        nSize -= size_t(n);
    }
    ::close(fd);
}

std::string ReadFile(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "cannot open the scratch file");
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    ::close(fd);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const char* pBytes = reinterpret_cast<const char*>(pData);
    std::vector<MacroEvent> events{MacroEvent{1, 2, 3, 4, 5}};  // a decode replaces these
    const quillet::MacroFileResult decoded = CMacroFile::Decode(pBytes, nSize, events);

    // Never more events than the bytes hold, nor than the count announces.
    const size_t nHeld =
        nSize < MACRO_FILE_COUNT_SIZE ? 0 : (nSize - MACRO_FILE_COUNT_SIZE) / MACRO_FILE_EVENT_SIZE;
    Check(events.size() <= nHeld && events.size() <= decoded.nAnnounced,
          "more events than the data holds or announces");
    if (decoded) {
        Check(decoded.strMessage.empty(), "a good decode carries an error text");
        Check(events.size() == decoded.nAnnounced, "a good decode lost events");
    } else {
        Check(decoded.status == MacroFileStatus::CutShort, "a decode failed otherwise than short");
        Check(events.size() == nHeld, "a short decode dropped events it held");
        Check(!decoded.strMessage.empty(), "a short decode has no message");
    }

    // The events encode back to the bytes they came from; the reserved word of each event is
    // not kept and comes back as zero, and a short file's count becomes the events kept.
    const std::string encoded = CMacroFile::Encode(events);
    std::string expected;
    if (decoded) {
        expected.assign(pBytes, MACRO_FILE_COUNT_SIZE);
    } else {
        for (int i = 0; i < 4; ++i) expected += char(uint32_t(events.size()) >> (8 * i));
    }
    for (size_t k = 0; k < events.size(); ++k) {
        expected.append(pBytes + MACRO_FILE_COUNT_SIZE + MACRO_FILE_EVENT_SIZE * k,
                        MACRO_FILE_EVENT_SIZE - 4);
        expected.append(4, '\0');
    }
    Check(encoded == expected, "the events do not encode back to their bytes");
    std::vector<MacroEvent> again;
    Check(bool(CMacroFile::Decode(encoded.data(), encoded.size(), again)) && again == events,
          "an encoding does not decode to its events");

    // The file reader goes through a buffer of its own; it must read what Decode reads.
    const std::string& path = ScratchPath();
    WriteFile(path, pData, nSize);
    std::vector<MacroEvent> loaded{MacroEvent{}};
    const quillet::MacroFileResult fileResult = CMacroFile::Load(path, loaded);
    Check(fileResult.status == decoded.status && fileResult.nAnnounced == decoded.nAnnounced &&
              loaded == events,
          "loading the file differs from decoding its bytes");

    // Saving writes exactly the encoding.
    Check(bool(CMacroFile::Save(path, events)), "saving to the scratch file failed");
    Check(ReadFile(path) == encoded, "a saved file differs from the encoding");
    return 0;
}
