// Photo metadata through exiv2; every exiv2 error becomes "no value".
#include "meta/PhotoTags.h"

#include <exiv2/exiv2.hpp>

namespace quillet {

namespace {

/// exiv2 writes its warnings about damaged files to standard error; a renamer reading a folder
/// of photos must not, so its log is muted once.
void MuteExiv2() {
    static const bool muted = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    (void)muted;
}

template <typename Container, typename Key>
std::string Find(const Container& data, const std::string& key) {
    auto it = data.findKey(Key(key));
    if (it == data.end()) return "";
    // A text in several languages (Xmp.dc.title) reads as its default language's text,
    // without the lang="x-default" qualifier that toString would put before it.
    if (it->typeId() == Exiv2::langAlt) {
        const auto* texts = dynamic_cast<const Exiv2::LangAltValue*>(&it->value());
        if (texts != nullptr) {
            std::string text = texts->toString("x-default");
            if (!text.empty()) return text;
        }
    }
    return it->toString();
}

}  // namespace

struct CPhotoTags::Data {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
};

CPhotoTags::CPhotoTags() = default;
CPhotoTags::~CPhotoTags() = default;

namespace {

/// exiv2's video readers are experimental: a damaged QuickTime header makes them loop for
/// ever. These are photo tags, so videos are not read at all.
/// (Their type numbers are those of exiv2's riffvideo, matroskavideo, quicktimevideo and
/// asfvideo headers, which do not compile on their own.)
bool IsVideo(int type) {
    constexpr int RIFF = 20, MKV = 21, QTIME = 22, ASF = 24;
    return type == RIFF || type == MKV || type == QTIME || type == ASF;
}

/// Reads the image's metadata out of the image exiv2 opened; nullptr when it cannot.
template <typename Open>
std::unique_ptr<CPhotoTags::Data> ReadImage(Open open) {
    MuteExiv2();
    try {
        auto image = open();  // exiv2 0.27 hands out an auto_ptr
        if (image.get() == nullptr || IsVideo(image->imageType())) return nullptr;
        image->readMetadata();
        auto data = std::make_unique<CPhotoTags::Data>();
        data->exif = image->exifData();
        data->iptc = image->iptcData();
        data->xmp = image->xmpData();
        return data;
    } catch (...) {
        // exiv2 throws its own errors and, on damaged files, standard ones.
        return nullptr;
    }
}

}  // namespace

bool CPhotoTags::Read(const std::string& path) {
    m_pData = ReadImage([&] { return Exiv2::ImageFactory::open(path); });
    return m_pData != nullptr;
}

bool CPhotoTags::ReadFromMemory(const uint8_t* data, size_t size) {
    m_pData.reset();
    if (size == 0) return false;
    m_pData = ReadImage([&] { return Exiv2::ImageFactory::open(data, long(size)); });
    return m_pData != nullptr;
}

std::string CPhotoTags::Value(const std::string& key) const {
    if (!m_pData) return "";
    try {
        if (key.rfind("Exif.", 0) == 0) return Find<Exiv2::ExifData, Exiv2::ExifKey>(m_pData->exif, key);
        if (key.rfind("Iptc.", 0) == 0) return Find<Exiv2::IptcData, Exiv2::IptcKey>(m_pData->iptc, key);
        if (key.rfind("Xmp.", 0) == 0) return Find<Exiv2::XmpData, Exiv2::XmpKey>(m_pData->xmp, key);
    } catch (...) {
        // A key exiv2 does not know ("Exif.Nothing.Here") throws.
    }
    return "";
}

std::string CPhotoTags::DateTaken() const {
    for (const char* key :
         {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"}) {
        std::string value = Value(key);
        if (!value.empty()) return value;
    }
    return "";
}

}  // namespace quillet
