// A script naming 10,000 small photos by the time they were taken (PhotoDate through the
// runner, as Run Script does), against reading the same files' EXIF with exiv2 in a bare loop.
#include <benchmark/benchmark.h>

#include "NameFolder.h"
#include "RatioReporter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <exiv2/exiv2.hpp>

#include "meta/CFileFacts.h"
#include "meta/FileFactFunctions.h"
#include "script/CBasic.h"
#include "script/CScriptRunner.h"
#include "script/IOutputSink.h"

namespace {

constexpr int PHOTO_COUNT = 10000;
constexpr const char* SCRIPT = "FileName = PhotoDate(\"%Y-%m-%d_%H%M%S\") + \"_\" + Format(FileNumber, 4)";

class NullSink : public quillet::IOutputSink {
public:
    void AddLine(const std::string&) override {}
};

/// PHOTO_COUNT JPEG files of a few hundred bytes, each with its own DateTimeOriginal.
class Photos {
public:
    // The shared benchmark folder, empty: the photos are written here one by one.
    Photos() : m_Dir("%06d", 0) {
        const std::string model = m_Dir.strPath + "model.jpg";
        {
            std::ofstream(model, std::ios::binary) << std::string("\xFF\xD8\xFF\xD9", 4);
            auto image = Exiv2::ImageFactory::open(model);
            image->readMetadata();
            Exiv2::ExifData exif;
            exif["Exif.Photo.DateTimeOriginal"] = "2021:06:05 14:03:09";
            exif["Exif.Image.Model"] = "Bench Camera";
            image->setExifData(exif);
            image->writeMetadata();
        }
        std::ifstream in(model, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = bytes.find("2021:06:05 14:03:09");
        if (at == std::string::npos) std::abort();
        std::remove(model.c_str());
        for (int i = 0; i < PHOTO_COUNT; ++i) {
            char name[32], date[32];
            std::snprintf(name, sizeof name, "IMG_%05d.jpg", i);
            std::snprintf(date, sizeof date, "2021:%02d:%02d %02d:%02d:%02d", 1 + i % 12,
                          1 + i % 28, i % 24, i % 60, (i / 60) % 60);
            std::string photo = bytes;
            photo.replace(at, 19, date);
            std::ofstream(m_Dir.strPath + name, std::ios::binary) << photo;
            m_aNames.push_back(name);
            m_strNames += name;
            m_strNames += "\r\n";
        }
    }
    const std::string& Folder() const { return m_Dir.strPath; }
    const std::vector<std::string>& Names() const { return m_aNames; }
    const std::string& NamesText() const { return m_strNames; }

private:
    quillet::bench::NameFolder m_Dir;
    std::vector<std::string> m_aNames;
    std::string m_strNames;
};

const Photos& ThePhotos() {
    static const Photos photos;
    return photos;
}

std::string RunScriptOverPhotos() {
    const Photos& photos = ThePhotos();
    quillet::CBasic basic;
    NullSink sink;
    quillet::CScriptRunner runner(basic, sink);
    quillet::CFileFacts facts;
    quillet::RegisterFileFactFunctions(basic, facts);
    basic.Reset();
    runner.SetBeforeEachLine(
        [&](int i) { facts.SetFile(photos.Folder() + photos.Names()[size_t(i)]); });
    quillet::CScriptRunner::Result result =
        runner.RunOverNames(photos.NamesText(), SCRIPT, quillet::CScriptRunner::Finish::RunScript);
    return result.bSucceeded ? result.strText : std::string();
}

void BM_PhotoDateScript(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = RunScriptOverPhotos();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * PHOTO_COUNT);
}
BENCHMARK(BM_PhotoDateScript)->Unit(benchmark::kMillisecond)->Repetitions(3);

/// The floor: exiv2 opens each file, reads its metadata and finds the date.
void BM_BareExiv2Loop(benchmark::State& state) {
    const Photos& photos = ThePhotos();
    for (auto _ : state) {
        size_t found = 0;
        for (const std::string& name : photos.Names()) {
            auto image = Exiv2::ImageFactory::open(photos.Folder() + name);
            image->readMetadata();
            auto it = image->exifData().findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
            if (it != image->exifData().end()) found += it->toString().size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * PHOTO_COUNT);
}
BENCHMARK(BM_BareExiv2Loop)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    // The script must see every photo's date, or the comparison means nothing.
    const std::string text = RunScriptOverPhotos();
    if (text.rfind("2021-01-01_000000_0001.jpg\r\n", 0) != 0) {
        std::fprintf(stderr, "the script did not read the photos' dates: %.60s\n", text.c_str());
        return 1;
    }
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    reporter.PrintRatio("PhotoDate script / bare exiv2 loop, per file", "BM_PhotoDateScript",
                        "BM_BareExiv2Loop", "<= 1.2");
    return 0;
}
