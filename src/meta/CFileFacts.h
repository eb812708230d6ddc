// What a file knows, read lazily for the current file of a script run and kept until the next.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "meta/AudioTags.h"

namespace quillet {

class CPhotoTags;

/// One file at a time: SetFile names it (or none, with ""), and each fact is read from the
/// disk the first time it is asked for, then kept until SetFile names another file.
class CFileFacts {
public:
    CFileFacts();
    ~CFileFacts();
    CFileFacts(const CFileFacts&) = delete;
    CFileFacts& operator=(const CFileFacts&) = delete;

    /// The full path of the file the next questions are about; "" when there is none.
    void SetFile(const std::string& path);
    const std::string& File() const { return m_strPath; }

    /// Size in bytes and modification time, following a link; nothing when there is no file
    /// or it cannot be read.
    std::optional<uint64_t> Size();
    std::optional<std::time_t> ModifiedTime();
    /// The photo's metadata; reads as empty when the file is none or not an image.
    const CPhotoTags& Photo();
    const AudioTagValues& Audio();

private:
    void ReadStatus();

    std::string m_strPath;
    bool m_bStatusRead = false;
    bool m_bHaveStatus = false;
    uint64_t m_nSize = 0;
    std::time_t m_tModified = 0;
    std::unique_ptr<CPhotoTags> m_pPhoto;
    bool m_bPhotoRead = false;
    AudioTagValues m_Audio;
    bool m_bAudioRead = false;
};

}  // namespace quillet
