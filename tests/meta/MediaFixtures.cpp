// Builds the smallest files exiv2 and TagLib accept, then lets the libraries write the tags.
#include "MediaFixtures.h"

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include <exiv2/exiv2.hpp>
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace quillet::test {

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

/// value as little-endian bytes; bytes is at most 8.
void Little(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xff);
}

/// The CRC of Ogg pages: polynomial 0x04C11DB7, not reflected, no final xor.
uint32_t OggCrc(const std::string& data) {
    uint32_t crc = 0;
    for (unsigned char c : data) {
        crc ^= uint32_t(c) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

/// One Ogg page holding whole packets; each packet's lacing values end below 255.
std::string OggPage(std::initializer_list<std::string> packets, uint8_t flags, uint32_t sequence,
                    uint64_t granule) {
    std::string page = "OggS";
    page += '\0';
    page += char(flags);
    Little(page, granule, 8);
    Little(page, 0x51554c54, 4);  // stream serial number
    Little(page, sequence, 4);
    Little(page, 0, 4);           // CRC, filled in below
    std::string lacing, body;
    for (const std::string& packet : packets) {
        size_t left = packet.size();
        while (left >= 255) {
            lacing += char(255);
            left -= 255;
        }
        lacing += char(left);
        body += packet;
    }
    page += char(lacing.size());
    page += lacing;
    page += body;
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) page[size_t(22 + i)] = char((crc >> (8 * i)) & 0xff);
    return page;
}

void WriteTags(const std::string& path, const AudioFixtureTags& tags) {
    TagLib::FileRef file(path.c_str());
    if (file.isNull() || file.tag() == nullptr) throw std::runtime_error("TagLib cannot open " + path);
    TagLib::Tag& tag = *file.tag();
    auto utf8 = [](const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); };
    tag.setArtist(utf8(tags.strArtist));
    tag.setTitle(utf8(tags.strTitle));
    tag.setAlbum(utf8(tags.strAlbum));
    tag.setGenre(utf8(tags.strGenre));
    tag.setComment(utf8(tags.strComment));
    tag.setTrack(tags.nTrack);
    tag.setYear(tags.nYear);
    if (!file.save()) throw std::runtime_error("TagLib cannot save " + path);
}

}  // namespace

void WriteJpeg(const std::string& path, const std::map<std::string, std::string>& tags) {
    WriteBytes(path, std::string("\xFF\xD8\xFF\xD9", 4));
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    for (const auto& [key, value] : tags) {
        if (key.rfind("Exif.", 0) == 0) exif[key] = value;
        if (key.rfind("Iptc.", 0) == 0) iptc[key] = value;
        if (key.rfind("Xmp.", 0) == 0) xmp[key] = value;
    }
    image->setExifData(exif);
    image->setIptcData(iptc);
    image->setXmpData(xmp);
    image->writeMetadata();
}

void WriteMp3(const std::string& path, const AudioFixtureTags& tags) {
    // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame.
    std::string frames;
    for (int i = 0; i < 8; ++i) {
        std::string frame(417, '\0');
        frame.replace(0, 4, "\xFF\xFB\x90\x64", 4);
        frames += frame;
    }
    WriteBytes(path, frames);
    WriteTags(path, tags);
}

void WriteOggVorbis(const std::string& path, const AudioFixtureTags& tags) {
    std::string identification = std::string("\x01vorbis", 7);
    Little(identification, 0, 4);      // version
    identification += char(2);         // channels
    Little(identification, 44100, 4);  // sample rate
    identification.append(12, '\0');  // bit rates
    identification += char(0xB8);      // block sizes 256 and 2048
    identification += char(1);         // framing
    std::string comments = std::string("\x03vorbis", 7);
    Little(comments, 7, 4);
    comments += "quillet";
    Little(comments, 0, 4);  // no comments yet
    comments += char(1);
    std::string setup = std::string("\x05vorbis", 7) + std::string(8, '\0');
    WriteBytes(path, OggPage({identification}, 0x02, 0, 0) + OggPage({comments, setup}, 0, 1, 0) +
                         OggPage({std::string(16, '\0')}, 0x04, 2, 44100));
    WriteTags(path, tags);
}

}  // namespace quillet::test
