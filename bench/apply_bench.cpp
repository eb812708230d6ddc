// Applying 10,000 renames in one folder, against the floor of a bare loop of renameat2 calls
// relative to the folder's descriptor on the same number of files; the ratios of the fastest
// repetitions end the output.
#include <benchmark/benchmark.h>

#include "NameFolder.h"
#include "RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "core/CJournal.h"
#include "core/CQuilletDoc.h"
#include "core/IFolderPane.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"

namespace {

constexpr int REPETITIONS = 5;

constexpr int FILE_COUNT = 10000;

/// A folder of FILE_COUNT files whose names alternate between two spellings, one per
/// iteration: "photo_000001.jpg" and "renamed_000001.jpg".
class BenchFolder {
public:
    BenchFolder() {
        for (int i = 0; i < FILE_COUNT; ++i) {
            int fd = open((m_strPath + Name(false, i)).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) std::abort();
            close(fd);
        }
    }
    const std::string& Path() const { return m_strPath; }
    static std::string Name(bool renamed, int i) {
        char name[64];
        std::snprintf(name, sizeof name, renamed ? "renamed_%06d.jpg" : "photo_%06d.jpg", i);
        return name;
    }
    /// Which spelling the files have now; flips with every batch.
    bool m_bRenamed = false;

private:
    quillet::bench::TempFolder m_Folder{"apply"};
    const std::string& m_strPath = m_Folder.Path();
};

/// The floor: the bare system calls an apply cannot do without, the names relative to the
/// folder's descriptor, opened once.
void BM_FloorRenameat2Loop(benchmark::State& state) {
    BenchFolder folder;
    std::vector<std::string> first, second;
    for (int i = 0; i < FILE_COUNT; ++i) {
        first.push_back(BenchFolder::Name(false, i));
        second.push_back(BenchFolder::Name(true, i));
    }
    const int dir = open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) std::abort();
    for (auto _ : state) {
        const auto& from = folder.m_bRenamed ? second : first;
        const auto& to = folder.m_bRenamed ? first : second;
        for (int i = 0; i < FILE_COUNT; ++i) {
            if (renameat2(dir, from[size_t(i)].c_str(), dir, to[size_t(i)].c_str(),
                          RENAME_NOREPLACE) != 0)
                state.SkipWithError("renameat2 failed");
        }
        folder.m_bRenamed = !folder.m_bRenamed;
    }
    close(dir);
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_FloorRenameat2Loop)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

class CBenchPane : public quillet::IFolderPane {
public:
    explicit CBenchPane(quillet::CQuilletDoc& doc) : m_Doc(doc) {}
    bool LoadFolder(const std::string& path) override { return m_Doc.LoadFolder(path); }

private:
    quillet::CQuilletDoc& m_Doc;
};

/// range(0) = 1 reads the folder again at the end, as the program does with its folder pane;
/// range(0) = 2 writes the rename journal (in a folder beside the files, so on the same file
/// system), as the program does for every apply.
void BM_ApplyChanges(benchmark::State& state) {
    BenchFolder folder;
    quillet::CPosixFileSystem fileSystem;
    quillet::CScriptedPrompt prompt;
    quillet::CMemorySettings settings;
    quillet::CQuilletDoc doc(fileSystem, prompt, settings);
    CBenchPane pane(doc);
    doc.OnNewDocument();
    if (state.range(0) == 1) doc.m_pFolderPane = &pane;
    const quillet::bench::TempFolder journalFolder("apply-journal");
    quillet::CJournal journal(journalFolder.Path());
    if (state.range(0) == 2) doc.SetJournal(&journal);
    for (auto _ : state) {
        state.PauseTiming();
        doc.m_nSortMode = quillet::SORT_BY_NAME;
        doc.LoadFolder(folder.Path());
        // Every line edited to the other spelling, as a script run would leave the buffer.
        std::string text;
        for (int i = 0; i < FILE_COUNT; ++i) {
            if (i > 0) text += "\r\n";
            text += BenchFolder::Name(!folder.m_bRenamed, i);
        }
        std::vector<std::string> names = doc.m_aOriginalNames;
        doc.m_TextBuffer.Clear();
        doc.m_TextBuffer.ReferenceLines = names;
        doc.m_TextBuffer.LoadFromMemory(text.data(), text.size(), quillet::LINEBREAK_DOS);
        prompt.ClearRecord();
        state.ResumeTiming();

        doc.OnApplyChanges();

        state.PauseTiming();
        if (prompt.Messages().size() != 1 || doc.m_aWrittenOld.size() != size_t(FILE_COUNT))
            state.SkipWithError("the apply did not rename every file");
        folder.m_bRenamed = !folder.m_bRenamed;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_ApplyChanges)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_ApplyChanges)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_ApplyChanges)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

}  // namespace

int main(int argc, char** argv) {
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    reporter.PrintRatio("ratio (fastest repetitions) OnApplyChanges / floor", "BM_ApplyChanges/0",
                        "BM_FloorRenameat2Loop", "1.20 or less");
    reporter.PrintRatio("ratio (fastest repetitions) OnApplyChanges with the reload of the folder / floor",
                        "BM_ApplyChanges/1", "BM_FloorRenameat2Loop");
    reporter.PrintRatio("ratio (fastest repetitions) OnApplyChanges with the journal / without",
                        "BM_ApplyChanges/2", "BM_ApplyChanges/0", "1.20 or less");
    return 0;
}
