// Command-line preview over a 100,000-file folder: against reading the folder alone, and
// against the dry runs of perl's rename and of mmv; the command line's apply of 100,000
// renames against a bare loop of renameat2 calls.
#include <benchmark/benchmark.h>

#include "NameFolder.h"
#include "RatioReporter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/CCommandLine.h"
#include "core/CQuilletDoc.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/Descriptor.h"
#include "platform/CScriptedPrompt.h"

namespace {

constexpr int FILE_COUNT = 100000;

const char* const SCRIPT =
    "FileName = Replace(FileName, \"photo\", \"img\")\r\n"
    "FileName = FileName + \"_\" + Format(FileNumber, 6)\r\n";

// The same change for rename(1): numbered in the order of the sorted names it reads.
const char* const PERL_EXPRESSION = "our $n; $n++; s/photo/img/; s/\\.JPG$/sprintf(\"_%06d.JPG\", $n)/e";
// mmv has no counter: the nearest pattern replaces the same word and appends the six digits
// the name holds (which the files' numbering makes the count less one).
const char* const MMV_FROM = "photo*.JPG";
const char* const MMV_TO = "img#1_#1.JPG";

/// FILE_COUNT files photoNNNNNN.JPG and the script beside them.
struct Folder : quillet::bench::NameFolder {
    std::string strScript;
    Folder() : NameFolder("photo%06d.JPG", FILE_COUNT) {
        strScript = WriteBeside(".script", SCRIPT);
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

bool RunInFolder(const char* command, std::initializer_list<const char*> args) {
    return TheFolder().Run(command, args);
}

/// rename -0 -n over the same files, the folder's names sorted and handed over on standard
/// input as its own fast form reads them; skipped when rename is not installed.
void BM_PerlRenameDryRun(benchmark::State& state) {
    if (std::system("command -v rename >/dev/null 2>&1") != 0) {
        state.SkipWithError("rename is not installed (tools/setup installs it)");
        return;
    }
    TheFolder();
    for (auto _ : state)
        if (!TheFolder().PerlRenameDryRun(PERL_EXPRESSION))
            state.SkipWithError("rename failed");
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_PerlRenameDryRun)->Unit(benchmark::kMillisecond)->Iterations(3);

/// mmv -n over the same files; skipped when mmv is not installed.
void BM_MmvDryRun(benchmark::State& state) {
    if (std::system("command -v mmv >/dev/null 2>&1") != 0) {
        state.SkipWithError("mmv is not installed (tools/setup installs it)");
        return;
    }
    TheFolder();
    for (auto _ : state)
        if (!RunInFolder("mmv -n \"$0\" \"$1\" >/dev/null", {MMV_FROM, MMV_TO}))
            state.SkipWithError("mmv failed");
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_MmvDryRun)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A folder of FILE_COUNT files for the apply, which renames them back and forth: each
/// iteration of a benchmark flips the names between photoNNNNNN.JPG and imgNNNNNN.JPG.
struct ApplyFolder : quillet::bench::NameFolder {
    std::string strForward, strBack, strState;
    bool bFlipped = false;
    ApplyFolder() : NameFolder("photo%06d.JPG", FILE_COUNT) {
        strForward = WriteBeside(".forward", "FileName = Replace(FileName, \"photo\", \"img\")");
        strBack = WriteBeside(".back", "FileName = Replace(FileName, \"img\", \"photo\")");
        // The journal of the apply goes beside the folder, not into the user's own.
        strState = std::filesystem::path(strPath).parent_path().string() + ".state";
        std::filesystem::create_directory(strState);
        setenv("XDG_STATE_HOME", strState.c_str(), 1);
    }
    ~ApplyFolder() {
        std::error_code ec;
        std::filesystem::remove_all(strState, ec);
    }
};

ApplyFolder& TheApplyFolder() {
    static ApplyFolder folder;
    return folder;
}

/// The floor of the apply: a bare loop of renameat2 calls on the same files, the names
/// relative to the folder's descriptor, opened once; the names are made before it starts.
class CFloorRenames {
public:
    CFloorRenames() {
        char name[64];
        for (int i = 0; i < FILE_COUNT; ++i) {
            std::snprintf(name, sizeof name, "photo%06d.JPG", i);
            m_aPhoto.emplace_back(name);
            std::snprintf(name, sizeof name, "img%06d.JPG", i);
            m_aImg.emplace_back(name);
        }
    }
    /// One pass over the folder, flipping every name; false when a rename failed.
    bool Run(ApplyFolder& folder) const {
        const int dir = open(folder.strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return false;
        const auto& from = folder.bFlipped ? m_aImg : m_aPhoto;
        const auto& to = folder.bFlipped ? m_aPhoto : m_aImg;
        bool ok = true;
        for (int i = 0; i < FILE_COUNT; ++i)
            ok &= renameat2(dir, from[size_t(i)].c_str(), dir, to[size_t(i)].c_str(),
                            RENAME_NOREPLACE) == 0;
        close(dir);
        folder.bFlipped = !folder.bFlipped;
        return ok;
    }

private:
    std::vector<std::string> m_aPhoto, m_aImg;
};

/// What the apply must do before its first rename and the floor never does: the kernel's
/// listing of the folder, in a bare loop of getdents64 calls; false when it failed.
bool ListFolderBare(const std::string& path) {
    const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    static char buffer[64 * 1024];
    long got = 0;
    while ((got = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0)
        benchmark::DoNotOptimize(buffer[0]);
    close(dir);
    return got == 0;
}

/// quillet --script S --apply --quiet FOLDER: read, run the script per name, rename them all.
bool RunCommandLineApply(ApplyFolder& folder, std::string& error) {
    std::istringstream in;
    std::ostringstream out, err;
    const std::string& script = folder.bFlipped ? folder.strBack : folder.strForward;
    const int status = quillet::RunCommandLine(
        {"--script", script, "--apply", "--quiet", folder.strPath}, in, out, err);
    folder.bFlipped = !folder.bFlipped;
    error = err.str();
    return status == 0;
}

/// The fastest pass of each, in milliseconds, and the median of the pairs' own ratios, for the
/// figures at the end.
double g_fFloorMs = 0, g_fApplyMs = 0, g_fMedianRatio = 0, g_fListMs = 0;

/// The apply and its floor in pairs over the same folder, one right after the other, the
/// order turning each pair: both meet the same load of the machine and the same history of
/// the folder (a folder renamed many times lists and renames more slowly on some file
/// systems), which separate benchmarks run minutes apart do not.
void BM_ApplyAgainstFloor(benchmark::State& state) {
    ApplyFolder& folder = TheApplyFolder();
    const CFloorRenames floor;
    double fastestFloor = 0, fastestApply = 0;
    std::vector<double> ratios;
    bool applyFirst = false;
    std::string error;
    for (auto _ : state) {
        double pair[2] = {0, 0};  // floor, apply
        for (int k = 0; k < 2; ++k) {
            const bool apply = applyFirst == (k == 0);
            const auto start = std::chrono::steady_clock::now();
            const bool ok = apply ? RunCommandLineApply(folder, error) : floor.Run(folder);
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start).count();
            if (!ok) state.SkipWithError(apply ? error.c_str() : "renameat2 failed");
            double& fastest = apply ? fastestApply : fastestFloor;
            if (fastest == 0 || ms < fastest) fastest = ms;
            pair[apply ? 1 : 0] = ms;
        }
        ratios.push_back(pair[1] / pair[0]);
        applyFirst = !applyFirst;
        // After the pair, so that the pair itself stays as it was.
        const auto start = std::chrono::steady_clock::now();
        if (!ListFolderBare(folder.strPath)) state.SkipWithError("getdents64 failed");
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start).count();
        if (g_fListMs == 0 || ms < g_fListMs) g_fListMs = ms;
    }
    state.counters["floor_ms"] = fastestFloor;
    state.counters["apply_ms"] = fastestApply;
    g_fFloorMs = fastestFloor;
    g_fApplyMs = fastestApply;
    std::sort(ratios.begin(), ratios.end());
    g_fMedianRatio = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["pair_ratio"] = g_fMedianRatio;
    state.counters["list_ms"] = g_fListMs;
    state.SetItemsProcessed(state.iterations() * 2 * FILE_COUNT);
}
// Ten pairs: enough for the fastest of each and a median of the pairs that the rest of a shared
// machine disturbs little.
BENCHMARK(BM_ApplyAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

/// Runs the program in processes of its own and gives their peak resident size. A child's peak
/// counts the memory of the process it was forked from, which the in-process benchmarks grow,
/// so the programs are started by a helper forked once, before any benchmark ran.
class CPeakMeter {
public:
    CPeakMeter() {
        int request[2], reply[2];
        if (pipe(request) != 0 || pipe(reply) != 0) std::abort();
        m_nHelper = fork();
        if (m_nHelper < 0) std::abort();
        if (m_nHelper == 0) {
            close(request[1]);
            close(reply[0]);
            Serve(request[0], reply[1]);
            _exit(0);
        }
        close(request[0]);
        close(reply[1]);
        m_nRequest = request[1];
        m_nReply = reply[0];
    }
    ~CPeakMeter() {
        close(m_nRequest);
        close(m_nReply);
        waitpid(m_nHelper, nullptr, 0);
    }
    CPeakMeter(const CPeakMeter&) = delete;
    CPeakMeter& operator=(const CPeakMeter&) = delete;

    /// The program's peak with args, extra added to its environment; 0 when it failed.
    double PeakBytes(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
        // The assignments, then the arguments, each ended by a NUL; an empty one ends each list.
        std::string message;
        for (const auto* list : {&extra, &args}) {
            for (const std::string& item : *list) message.append(item).push_back('\0');
            message.push_back('\0');
        }
        const uint64_t size = message.size();
        double peak = 0;
        if (!WriteAll(m_nRequest, &size, sizeof size) ||
            !WriteAll(m_nRequest, message.data(), message.size()) ||
            !ReadAll(m_nReply, &peak, sizeof peak))
            return 0;
        return peak;
    }

private:
    static bool ReadAll(int fd, void* data, size_t size) {
        for (char* p = static_cast<char*>(data); size > 0;) {
            const ssize_t got = read(fd, p, size);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            p += got;
            size -= size_t(got);
        }
        return true;
    }
    static bool WriteAll(int fd, const void* data, size_t size) {
        return bool(quillet::WriteAll(fd, {static_cast<const char*>(data), size}, "pipe"));
    }

    static void Serve(int in, int out) {
        uint64_t size = 0;
        while (ReadAll(in, &size, sizeof size)) {
            std::string message(size, '\0');
            if (!ReadAll(in, message.data(), message.size())) return;
            std::vector<std::string> lists[2];
            size_t list = 0;
            for (size_t at = 0; at < message.size() && list < 2;) {
                const size_t end = message.find('\0', at);
                if (end == at) {
                    ++list;
                } else {
                    lists[list].push_back(message.substr(at, end - at));
                }
                at = end + 1;
            }
            const double peak = Run(lists[1], lists[0]);
            if (!WriteAll(out, &peak, sizeof peak)) return;
        }
    }

    static double Run(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
        pid_t pid = fork();
        if (pid == 0) {
            for (const std::string& assignment : extra) putenv(strdup(assignment.c_str()));
            std::vector<char*> argv = {const_cast<char*>(QUILLET_PROGRAM)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            if (freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
            execv(QUILLET_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return 0;
        return double(usage.ru_maxrss) * 1024.0;  // ru_maxrss counts kilobytes
    }

    pid_t m_nHelper = -1;
    int m_nRequest = -1;
    int m_nReply = -1;
};

CPeakMeter* g_pPeakMeter = nullptr;  ///< made by main before the benchmarks run

/// Runs the program with args in a process of its own and gives its peak resident size in
/// bytes, 0 when it failed; extra is added to its environment.
double ProgramPeakBytes(const std::vector<std::string>& args,
                        const std::vector<std::string>& extra = {}) {
    return g_pPeakMeter != nullptr ? g_pPeakMeter->PeakBytes(args, extra) : 0;
}

/// What one copy of the names costs as a list of strings, the form most copies take.
double OneCopyBytes() {
    return double(FILE_COUNT) * double(sizeof(std::string));  // the names fit in the string
}

/// The preview's peak resident size over the folder, and over a folder of one file; the
/// difference in copies of the name list.
void BM_PreviewPeakMemory(benchmark::State& state) {
    const std::string empty = TheFolder().strPath + "../" +
                              std::filesystem::path(TheFolder().strPath).parent_path().filename().string() +
                              ".one/";
    std::filesystem::create_directory(empty);
    std::ofstream(empty + "photo000000.JPG");
    // A journal of its own, empty: the apply benchmarks leave batches of 100,000 moves in
    // theirs, which both runs would read at start and so count in the difference.
    const std::string journal = empty + "state";
    std::filesystem::create_directory(journal);
    const std::vector<std::string> env = {"XDG_STATE_HOME=" + journal};
    double peak = 0, base = 0;
    for (auto _ : state) {
        peak = ProgramPeakBytes({"--script", TheFolder().strScript, "--quiet", TheFolder().strPath},
                                env);
        base = ProgramPeakBytes({"--script", TheFolder().strScript, "--quiet", empty}, env);
        if (peak <= 0 || base <= 0) state.SkipWithError("the program failed");
    }
    std::error_code ec;
    std::filesystem::remove_all(empty, ec);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["names_MB"] = (peak - base) / 1e6;
    state.counters["copies"] = (peak - base) / OneCopyBytes();
}
BENCHMARK(BM_PreviewPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The main window's peak resident size with the folder open, on the offscreen platform,
/// with settings kept in a folder of its own.
void BM_WindowPeakMemory(benchmark::State& state) {
    const std::string home = TheFolder().strPath + "../" +
                             std::filesystem::path(TheFolder().strPath).parent_path().filename().string() +
                             ".home";
    std::filesystem::create_directory(home);
    double peak = 0;
    for (auto _ : state) {
        peak = ProgramPeakBytes({"--screenshot", home + "/shot.png", TheFolder().strPath},
                                {"QT_QPA_PLATFORM=offscreen", "HOME=" + home,
                                 "XDG_CONFIG_HOME=" + home, "XDG_DATA_HOME=" + home,
                                 "XDG_STATE_HOME=" + home, "XDG_CACHE_HOME=" + home});
        if (peak <= 0) state.SkipWithError("the program failed");
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_WindowPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    CPeakMeter meter;
    g_pPeakMeter = &meter;
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    const double preview = reporter.Time("BM_CommandLinePreview");
    if (reporter.PrintRatio("preview / read folder", "BM_CommandLinePreview", "BM_ReadFolder") > 0)
        std::printf("preview: %.2f us per name\n", preview * 1000.0 / FILE_COUNT);
    reporter.PrintRatio("rename -0 -n / preview", "BM_PerlRenameDryRun", "BM_CommandLinePreview",
                        "1.5 or more");
    reporter.PrintRatio("mmv -n / preview", "BM_MmvDryRun", "BM_CommandLinePreview",
                        "1.5 or more");
    if (g_fFloorMs > 0 && g_fApplyMs > 0)
        std::printf("--apply / bare renameat2 loop: %.2f (fastest of 10 each, %.0f / %.0f ms; "
                    "median of the pairs %.2f; goal: 1.10 or less)\n",
                    g_fApplyMs / g_fFloorMs, g_fApplyMs, g_fFloorMs, g_fMedianRatio);
    if (g_fFloorMs > 0 && g_fListMs > 0)
        std::printf("  of which the kernel's listing of the folder alone (bare getdents64 loop): "
                    "%.0f ms, %.2f of the floor\n",
                    g_fListMs, g_fListMs / g_fFloorMs);
    std::printf("memory: see the counters of BM_PreviewPeakMemory (copies: goal 4 or fewer) and "
                "BM_WindowPeakMemory (peak_MB: goal 80 or less)\n");
    return 0;
}
