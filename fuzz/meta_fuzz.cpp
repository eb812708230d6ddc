// Reads arbitrary bytes as a photo and as an audio file, as the file-fact functions read the
// files of a folder: no crash, no hang, and every value a bounded text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "meta/AudioTags.h"
#include "meta/PhotoTags.h"


namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "meta_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quillet::CPhotoTags photo;
    const bool read = photo.ReadFromMemory(data, size);
    for (const char* key : {"Exif.Image.Model", "Exif.Photo.DateTimeOriginal", "Iptc.Application2.City",
                            "Xmp.dc.title", "Exif.Bogus.Key", "Nonsense"}) {
        const std::string value = photo.Value(key);
        Check(read || value.empty(), "a value from a photo that was not read");
    }
    (void)photo.DateTaken();

    quillet::AudioTagValues audio;
    const bool tagged = quillet::ReadAudioTagsFromMemory(data, size, audio);
    for (const char* name : {"artist", "title", "album", "track", "year", "genre", "comment"}) {
        const std::string value = audio.Value(name);
        Check(tagged || value.empty(), "a tag from a file that was not read");
        Check(value.size() <= size * 4 + 16, "a tag longer than the file could hold");
    }
    return 0;
}
