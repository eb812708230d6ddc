// RegexReplace through the command-line preview over 100,000 names: against the same change
// by the plain Replace function, and against perl's rename with the same regular expression.
#include <benchmark/benchmark.h>

#include "NameFolder.h"
#include "RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/CCommandLine.h"

namespace {

constexpr int FILE_COUNT = 100000;

// In a script string a backslash is an escape: the pattern is ^IMG_(\d+).
const char* const REGEX_SCRIPT =
    "FileName = RegexReplace(FileName, \"^IMG_(\\\\d+)\", \"Photo-$1\")\r\n";
const char* const PLAIN_SCRIPT = "FileName = Replace(FileName, \"IMG_\", \"Photo-\")\r\n";
const char* const PERL_EXPRESSION = "s/^IMG_(\\d+)/Photo-$1/";

struct Folder : quillet::bench::NameFolder {
    std::string strRegexScript;
    std::string strPlainScript;
    Folder() : NameFolder("IMG_%06d.jpg", FILE_COUNT) {
        strRegexScript = WriteBeside(".regex", REGEX_SCRIPT);
        strPlainScript = WriteBeside(".plain", PLAIN_SCRIPT);
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

/// quillet --script S --quiet FOLDER, in-process; the listing of old and new names.
std::string Preview(const std::string& script, std::string& error) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status =
        quillet::RunCommandLine({"--script", script, "--quiet", TheFolder().strPath}, in, out, err);
    error = status == 0 ? "" : err.str();
    return out.str();
}

void RunPreview(benchmark::State& state, const std::string& script) {
    std::string error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Preview(script, error).size());
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}

void BM_RegexReplacePreview(benchmark::State& state) {
    RunPreview(state, TheFolder().strRegexScript);
}
BENCHMARK(BM_RegexReplacePreview)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainReplacePreview(benchmark::State& state) {
    RunPreview(state, TheFolder().strPlainScript);
}
BENCHMARK(BM_PlainReplacePreview)->Unit(benchmark::kMillisecond)->Iterations(3);

/// rename -0 -n with the same expression, the sorted names on standard input.
void BM_PerlRenameRegex(benchmark::State& state) {
    if (std::system("command -v rename >/dev/null 2>&1") != 0) {
        state.SkipWithError("rename is not installed (tools/setup installs it)");
        return;
    }
    for (auto _ : state)
        if (!TheFolder().PerlRenameDryRun(PERL_EXPRESSION))
            state.SkipWithError("rename failed");
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_PerlRenameRegex)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Both scripts must rename every file the same way, or the comparison means nothing.
    std::string error;
    const std::string regex = Preview(TheFolder().strRegexScript, error);
    const std::string plain = Preview(TheFolder().strPlainScript, error);
    if (regex != plain || regex.find("IMG_000042.jpg\tPhoto-000042.jpg\n") == std::string::npos) {
        std::fprintf(stderr, "regex_bench: the two scripts disagree %s\n", error.c_str());
        return 1;
    }
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    reporter.PrintRatio("RegexReplace / Replace", "BM_RegexReplacePreview",
                        "BM_PlainReplacePreview");
    reporter.PrintRatio("RegexReplace / rename -0 -n", "BM_RegexReplacePreview",
                        "BM_PerlRenameRegex", "below 1");
    return 0;
}
