// Reading and writing .mkr macro files: a little-endian count, then 24 bytes per event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "nameview/MacroEvent.h"
#include "platform/IFileSystem.h"

namespace quillet {

inline constexpr size_t MACRO_FILE_COUNT_SIZE = 4;
inline constexpr size_t MACRO_FILE_EVENT_SIZE = 24;  ///< five fields and a reserved word

enum class MacroFileStatus {
    Ok,
    OpenFailed,  ///< the file could not be created or opened
    IoFailed,    ///< reading or writing failed after it was opened
    CutShort,    ///< the file ends before the events its count announces
};

/// The file result (errno for OpenFailed and IoFailed; strMessage names the file, empty when
/// Ok) and what the macro reader adds to it.
struct MacroFileResult : FsResult {
    MacroFileResult() : FsResult(true) {}
    MacroFileResult(MacroFileStatus failure, FsResult result)
        : FsResult(std::move(result)), status(failure) {
        bOk = false;
    }

    MacroFileStatus status = MacroFileStatus::Ok;
    uint32_t nAnnounced = 0;  ///< the count the file gives (Load)
};

class CMacroFile {
public:
    /// Creates or truncates path and writes the count and the events.
    static MacroFileResult Save(const std::string& path, const std::vector<MacroEvent>& events);
    /// Replaces events with the file's. Whatever fails, the events read before stay in events
    /// and the file is closed. Memory grows with the events the file holds, never with the
    /// count it announces.
    static MacroFileResult Load(const std::string& path, std::vector<MacroEvent>& events);

    /// The file's bytes for events.
    static std::string Encode(const std::vector<MacroEvent>& events);
    /// Decodes a file's bytes as Load does (no errno; CutShort when they end early).
    static MacroFileResult Decode(const char* data, size_t size, std::vector<MacroEvent>& events);
};

}  // namespace quillet
