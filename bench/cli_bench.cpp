// Command-line preview over a 100,000-file folder: against reading the folder alone, and
// against perl's rename in its dry run.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/CCommandLine.h"
#include "core/CQuilletDoc.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"

namespace {

constexpr int FILE_COUNT = 100000;

const char* const SCRIPT =
    "FileName = Replace(FileName, \"photo\", \"img\")\r\n"
    "FileName = FileName + \"_\" + Format(FileNumber, 6)\r\n";

// The same change for rename(1): numbered in the order of the shell's sorted glob.
const char* const PERL_EXPRESSION = "our $n; $n++; s/photo/img/; s/\\.JPG$/sprintf(\"_%06d.JPG\", $n)/e";

/// A folder of FILE_COUNT empty files, in /dev/shm when there is one, removed at exit.
struct Folder {
    std::string strPath;
    std::string strScript;
    Folder() {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/quillet-cli-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) std::abort();
        strPath = std::string(buffer.data()) + "/";
        char name[32];
        for (int i = 0; i < FILE_COUNT; ++i) {
            std::snprintf(name, sizeof name, "photo%06d.JPG", (i * 7919) % FILE_COUNT);
            std::ofstream(strPath + name);
        }
        strScript = strPath + "../" + std::filesystem::path(strPath).parent_path().filename().string() +
                    ".script";
        std::ofstream(strScript) << SCRIPT;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(strPath, ec);
        std::filesystem::remove(strScript, ec);
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

/// The floor: the folder read into the name list and the buffer, nothing else.
void BM_ReadFolder(benchmark::State& state) {
    quillet::CPosixFileSystem fileSystem;
    quillet::CScriptedPrompt prompt;
    quillet::CMemorySettings settings;
    const std::string path = TheFolder().strPath;  // made before the clock starts
    for (auto _ : state) {
        quillet::CQuilletDoc doc(fileSystem, prompt, settings);
        doc.LoadFolder(path);
        benchmark::DoNotOptimize(doc.m_aOriginalNames.size());
    }
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

/// quillet --script S --quiet FOLDER: read, run the script per name, list the renames.
void BM_CommandLinePreview(benchmark::State& state) {
    TheFolder();
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        int status = quillet::RunCommandLine({"--script", TheFolder().strScript, "--quiet",
                                              TheFolder().strPath},
                                             in, out, err);
        if (status != 0) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_CommandLinePreview)->Unit(benchmark::kMillisecond)->Iterations(3);

/// rename -n over the same files, output thrown away; skipped when rename is not installed.
void BM_PerlRenameDryRun(benchmark::State& state) {
    if (std::system("command -v rename >/dev/null 2>&1") != 0) {
        state.SkipWithError("rename is not installed (tools/setup installs it)");
        return;
    }
    TheFolder();
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(TheFolder().strPath.c_str()) != 0) _exit(127);
            // find hands the names over without a shell glob's argument limit.
            execlp("sh", "sh", "-c",
                   "find . -maxdepth 1 -type f -printf '%f\\0' | sort -z | "
                   "xargs -0 rename -n \"$0\" >/dev/null",
                   PERL_EXPRESSION, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_PerlRenameDryRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    quillet::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double preview = reporter.Time("BM_CommandLinePreview");
    if (reporter.PrintRatio("preview / read folder", "BM_CommandLinePreview", "BM_ReadFolder") > 0)
        std::printf("preview: %.2f us per name\n", preview * 1000.0 / FILE_COUNT);
    reporter.PrintRatio("preview / rename -n", "BM_CommandLinePreview", "BM_PerlRenameDryRun");
    benchmark::Shutdown();
    return 0;
}
