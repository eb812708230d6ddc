// Audio tags (ID3v1/v2, Vorbis comments, MP4, FLAC) read with TagLib from a file or memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet {

/// The common tags of one audio file, as UTF-8; "" (and track/year 0 as "") where absent.
struct AudioTagValues {
    std::string strArtist;
    std::string strTitle;
    std::string strAlbum;
    std::string strTrack;
    std::string strYear;
    std::string strGenre;
    std::string strComment;

    /// The value for a tag name ("artist", "title", "album", "track", "year", "genre",
    /// "comment", in any case); "" for another name.
    std::string Value(const std::string& name) const;
};

/// False (and empty values) when the file is no audio file TagLib can read. Never throws.
bool ReadAudioTags(const std::string& path, AudioTagValues& values);
bool ReadAudioTagsFromMemory(const uint8_t* data, size_t size, AudioTagValues& values);

}  // namespace quillet
