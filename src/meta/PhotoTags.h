// Photo metadata (EXIF, IPTC, XMP) read with exiv2 from a file or from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillet {

/// The metadata of one image. Reading never throws: a file that cannot be opened or parsed
/// leaves the tags empty, so every value reads as "".
class CPhotoTags {
public:
    CPhotoTags();
    ~CPhotoTags();
    CPhotoTags(const CPhotoTags&) = delete;
    CPhotoTags& operator=(const CPhotoTags&) = delete;

    /// True when the file could be read as an image with metadata.
    bool Read(const std::string& path);
    bool ReadFromMemory(const uint8_t* data, size_t size);

    /// A value by its exiv2 key ("Exif.Image.Model", "Iptc.Application2.City",
    /// "Xmp.dc.title"); "" when absent, the key is malformed, or nothing was read.
    std::string Value(const std::string& key) const;
    /// The time the photo was taken as EXIF writes it ("YYYY:MM:DD HH:MM:SS"): DateTimeOriginal,
    /// else DateTimeDigitized, else DateTime; "" when the photo has none.
    std::string DateTaken() const;

    struct Data;  ///< the three kinds of metadata, copied out of the image

private:
    std::unique_ptr<Data> m_pData;
};

}  // namespace quillet
