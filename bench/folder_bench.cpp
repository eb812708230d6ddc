// Reading a folder of 100,000 files into the name list and the buffer, against the floor of a
// bare readdir loop plus a stable sort of the lower-cased names, for camera names and for the
// longer names of phones; the ratios of the fastest repetitions end the output.
#include <benchmark/benchmark.h>

#include "NameFolder.h"
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CQuilletDoc.h"
#include "core/CRenamePlan.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"

namespace {

constexpr int REPETITIONS = 5;

constexpr int FILE_COUNT = 100000;

/// Names as cameras give them, and as phones and screenshots do: longer, and sharing far
/// more than their first 16 bytes with their neighbours.
enum class Names { Camera, Phone };

/// The folder, made once, in memory where /dev/shm exists so the disk is not measured.
class BenchFolder {
public:
    explicit BenchFolder(Names names) {
        // Mixed case and a shuffled creation order, so the sort has real work to do.
        std::vector<int> order(FILE_COUNT);
        for (int i = 0; i < FILE_COUNT; ++i) order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(42));
        for (int i : order) {
            char file[64];
            if (names == Names::Camera)
                std::snprintf(file, sizeof file, i % 3 == 0 ? "IMG_%06d.JPG" : "img_%06d.jpg", i);
            else  // about five a second, over half a day
                std::snprintf(file, sizeof file, "%s_20231225_%02d%02d%02d%03d.jpg",
                              i % 3 == 0 ? "PXL" : "pxl", i / 18000, i / 300 % 60, i / 5 % 60,
                              i % 5 * 200 + i % 7);
            int fd = open((m_strPath + file).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) std::abort();
            close(fd);
        }
        mkdir((m_strPath + "a sub-folder").c_str(), 0755);
    }
    const std::string& Path() const { return m_strPath; }

private:
    quillet::bench::TempFolder m_Folder{"folder"};
    const std::string& m_strPath = m_Folder.Path();
};

BenchFolder* g_pFolder = nullptr;
BenchFolder* g_pPhoneFolder = nullptr;

void FloorReaddirAndSort(benchmark::State& state, const BenchFolder& folder) {
    for (auto _ : state) {
        std::vector<std::string> lowered;
        DIR* dir = opendir(folder.Path().c_str());
        while (dirent* entry = readdir(dir)) {
            if (entry->d_type == DT_DIR) continue;
            std::string name = entry->d_name;
            for (char& c : name) {
                if (c >= 'A' && c <= 'Z') c = char(c + 32);
            }
            lowered.push_back(std::move(name));
        }
        closedir(dir);
        std::stable_sort(lowered.begin(), lowered.end());
        benchmark::DoNotOptimize(lowered.data());
    }
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}

void BM_FloorReaddirAndSort(benchmark::State& state) { FloorReaddirAndSort(state, *g_pFolder); }
BENCHMARK(BM_FloorReaddirAndSort)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

void BM_FloorReaddirAndSortPhoneNames(benchmark::State& state) {
    FloorReaddirAndSort(state, *g_pPhoneFolder);
}
BENCHMARK(BM_FloorReaddirAndSortPhoneNames)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(REPETITIONS);

void LoadFolder(benchmark::State& state, const BenchFolder& folder, int sortMode) {
    quillet::CPosixFileSystem fileSystem;
    quillet::CScriptedPrompt prompt;
    quillet::CMemorySettings settings;
    quillet::CQuilletDoc doc(fileSystem, prompt, settings);
    doc.OnNewDocument();
    doc.m_nSortMode = sortMode;
    for (auto _ : state) {
        if (!doc.LoadFolder(folder.Path())) state.SkipWithError("cannot list the folder");
    }
    if (doc.m_TextBuffer.LineCount() != FILE_COUNT) state.SkipWithError("wrong line count");
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}

void BM_LoadFolder(benchmark::State& state) { LoadFolder(state, *g_pFolder, int(state.range(0))); }
BENCHMARK(BM_LoadFolder)->Arg(quillet::SORT_BY_NAME)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_LoadFolder)->Arg(quillet::SORT_AS_ON_DISK)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

void BM_LoadFolderPhoneNames(benchmark::State& state) {
    LoadFolder(state, *g_pPhoneFolder, quillet::SORT_BY_NAME);
}
BENCHMARK(BM_LoadFolderPhoneNames)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

/// The rename plan from scratch for every line of the folder, each line given the name three
/// lines further down (the last three new names), so the resolved order follows chains that
/// run through the whole folder.
void BM_ComputePlan(benchmark::State& state) {
    quillet::CPosixFileSystem fileSystem;
    quillet::CScriptedPrompt prompt;
    quillet::CMemorySettings settings;
    quillet::CQuilletDoc doc(fileSystem, prompt, settings);
    doc.OnNewDocument();
    if (!doc.LoadFolder(g_pFolder->Path())) state.SkipWithError("cannot list the folder");
    std::vector<quillet::DirEntry> listing;
    fileSystem.ListFolder(g_pFolder->Path(), listing);
    const std::vector<std::string>& names = doc.m_aOriginalNames;
    const std::vector<quillet::DirEntry> others = quillet::CRenamePlan::EntriesNotIn(listing, names);
    std::vector<std::string> lines(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        lines[i] = i + 3 < names.size() ? names[i + 3] : "new " + names[i];
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    const auto order = quillet::ApplyOrder(state.range(0));
    quillet::CRenamePlan plan;
    for (auto _ : state) {
        plan.Compute(g_pFolder->Path(), names, others, views, quillet::FsNameRules(), order);
        benchmark::DoNotOptimize(plan.ConflictCount());
    }
    const size_t expected = order == quillet::ApplyOrder::PLAN ? 0 : names.size() - 3;
    if (plan.ConflictCount() != expected) state.SkipWithError("unexpected conflicts");
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_ComputePlan)->Arg(int(quillet::ApplyOrder::LIST))->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_ComputePlan)->Arg(int(quillet::ApplyOrder::PLAN))->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

}  // namespace

int main(int argc, char** argv) {
    BenchFolder folder(Names::Camera);
    BenchFolder phoneFolder(Names::Phone);
    g_pFolder = &folder;
    g_pPhoneFolder = &phoneFolder;
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    reporter.PrintRatio("ratio (fastest repetitions) LoadFolder sorted by name / floor",
                        "BM_LoadFolder/0", "BM_FloorReaddirAndSort", "1.20 or less");
    reporter.PrintRatio("ratio (fastest repetitions) LoadFolder as on disk / floor",
                        "BM_LoadFolder/1", "BM_FloorReaddirAndSort");
    reporter.PrintRatio("ratio (fastest repetitions) LoadFolder of phone names / their floor",
                        "BM_LoadFolderPhoneNames", "BM_FloorReaddirAndSortPhoneNames",
                        "1.20 or less");
    reporter.PrintRatio("ratio (fastest repetitions) rename plan in list order / LoadFolder",
                        "BM_ComputePlan/0", "BM_LoadFolder/0", "0.50 or less");
    reporter.PrintRatio("ratio (fastest repetitions) rename plan in resolved order / LoadFolder",
                        "BM_ComputePlan/1", "BM_LoadFolder/0", "0.50 or less");
    return 0;
}
