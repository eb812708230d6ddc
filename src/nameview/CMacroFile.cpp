// .mkr files through the platform's file API, with the errno kept for the message the user sees.
#include "nameview/CMacroFile.h"

#include <algorithm>

#include "platform/CReadFile.h"
#include "platform/CSaveFile.h"
#include "platform/FileIo.h"

namespace quillet {
namespace {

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

std::string CutShortText(size_t read, uint32_t announced) {
    return "the file is cut short; it announces " + std::to_string(announced) +
           " macro events and holds " + std::to_string(read) + ".";
}

/// The one decoder of the format; name is what a cut-short message calls the bytes.
MacroFileResult DecodeNamed(const char* data, size_t size, std::vector<MacroEvent>& events,
                            const std::string& name) {
    events.clear();
    MacroFileResult result;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    // Too short to announce anything: saying "announces 0" would be untrue.
    if (size < MACRO_FILE_COUNT_SIZE)
        return {MacroFileStatus::CutShort,
                FileError(name, "the file is cut short; it ends before its count of macro "
                                "events.")};
    result.nAnnounced = GetWord(p);
    const size_t held = (size - MACRO_FILE_COUNT_SIZE) / MACRO_FILE_EVENT_SIZE;
    const size_t count = std::min<size_t>(result.nAnnounced, held);
    events.reserve(count);
    for (size_t k = 0; k < count; ++k)
        events.push_back(GetEvent(p + MACRO_FILE_COUNT_SIZE + MACRO_FILE_EVENT_SIZE * k));
    if (count < result.nAnnounced) {
        const uint32_t announced = result.nAnnounced;
        result = {MacroFileStatus::CutShort, FileError(name, CutShortText(count, announced))};
        result.nAnnounced = announced;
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
    // Written whole or not at all, so a failed save keeps the macro it was to overwrite; a
    // device or a link is written in place, as opening it would.
    CSaveFile file;
    if (FsResult opened = file.Open(path, SaveKind::UserFile, 0666); !opened)
        return {MacroFileStatus::OpenFailed, std::move(opened)};
    FsResult written = file.Write(Encode(events));
    if (written) written = file.Commit();
    if (!written) return {MacroFileStatus::IoFailed, std::move(written)};
    return {};
}

MacroFileResult CMacroFile::Load(const std::string& path, std::vector<MacroEvent>& events) {
    CReadFile file;
    if (FsResult opened = file.Open(path); !opened)
        return {MacroFileStatus::OpenFailed, std::move(opened)};

    // Only the bytes the count announces are read: what follows them is not the macro's.
    std::string bytes;
    FsResult read = file.ReadUpTo(bytes, MACRO_FILE_COUNT_SIZE);
    if (read && bytes.size() == MACRO_FILE_COUNT_SIZE) {
        const uint32_t announced = GetWord(reinterpret_cast<const unsigned char*>(bytes.data()));
        read = file.ReadUpTo(bytes, MACRO_FILE_COUNT_SIZE + MACRO_FILE_EVENT_SIZE * announced);
    }
    file.Close();
    MacroFileResult result = DecodeNamed(bytes.data(), bytes.size(), events, path);
    if (!read) return {MacroFileStatus::IoFailed, std::move(read)};
    return result;
}

}  // namespace quillet
