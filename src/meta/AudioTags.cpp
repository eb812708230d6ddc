// Audio tags through TagLib's FileRef, which tells the format from the file's content.
#include "meta/AudioTags.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>

#include "platform/CaseMap.h"

namespace quillet {

namespace {

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }
std::string Number(unsigned int n) { return n == 0 ? "" : std::to_string(n); }

/// FileRef reads from the stream it is given; the stream must outlive it.
bool ReadFrom(TagLib::IOStream& stream, AudioTagValues& values) {
    values = AudioTagValues();
    try {
        // Audio properties are not needed for tags, and reading them scans the whole file.
        TagLib::FileRef file(&stream, false);
        if (file.isNull() || file.tag() == nullptr) return false;
        const TagLib::Tag& tag = *file.tag();
        values.strArtist = Utf8(tag.artist());
        values.strTitle = Utf8(tag.title());
        values.strAlbum = Utf8(tag.album());
        values.strTrack = Number(tag.track());
        values.strYear = Number(tag.year());
        values.strGenre = Utf8(tag.genre());
        values.strComment = Utf8(tag.comment());
        return true;
    } catch (...) {
        values = AudioTagValues();
        return false;
    }
}

}  // namespace

std::string AudioTagValues::Value(const std::string& name) const {
    struct Field {
        const char* pszName;
        const std::string AudioTagValues::*pValue;
    };
    static const Field FIELDS[] = {
        {"artist", &AudioTagValues::strArtist}, {"title", &AudioTagValues::strTitle},
        {"album", &AudioTagValues::strAlbum},   {"track", &AudioTagValues::strTrack},
        {"year", &AudioTagValues::strYear},     {"genre", &AudioTagValues::strGenre},
        {"comment", &AudioTagValues::strComment},
    };
    // Not strcasecmp: the window runs in the user's locale, and Turkish lowers "I" to no "i".
    const std::string lower = casemap::Lower(name);
    for (const Field& field : FIELDS)
        if (lower == field.pszName) return this->*field.pValue;
    return "";
}

bool ReadAudioTags(const std::string& path, AudioTagValues& values) {
    values = AudioTagValues();
    try {
        TagLib::FileStream stream(path.c_str(), true);
        if (!stream.isOpen()) return false;
        return ReadFrom(stream, values);
    } catch (...) {
        return false;
    }
}

bool ReadAudioTagsFromMemory(const uint8_t* data, size_t size, AudioTagValues& values) {
    values = AudioTagValues();
    try {
        TagLib::ByteVector bytes(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
        TagLib::ByteVectorStream stream(bytes);
        return ReadFrom(stream, values);
    } catch (...) {
        return false;
    }
}

}  // namespace quillet
