// Photo and audio files made by the tests themselves: a JPEG with EXIF, IPTC and XMP written
// through exiv2, an MP3 and an Ogg Vorbis file with tags written through TagLib.
#pragma once

#include <map>
#include <string>

namespace quillet::test {

/// A minimal JPEG (start and end of image only) with the given metadata, by exiv2 key
/// ("Exif.Photo.DateTimeOriginal", "Iptc.Application2.City", "Xmp.dc.title").
void WriteJpeg(const std::string& path, const std::map<std::string, std::string>& tags);

/// Audio tags to write; 0 or "" leaves a tag out.
struct AudioFixtureTags {
    std::string strArtist, strTitle, strAlbum, strGenre, strComment;
    unsigned nTrack = 0, nYear = 0;
};
/// A few silent MPEG-1 Layer III frames, then the tags written by TagLib (ID3v2).
void WriteMp3(const std::string& path, const AudioFixtureTags& tags);
/// An Ogg Vorbis stream with its three header packets, then the tags (Vorbis comments).
void WriteOggVorbis(const std::string& path, const AudioFixtureTags& tags);

}  // namespace quillet::test
