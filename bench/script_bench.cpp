// A typical renaming script run once per name through CBasic::Run, against the same transform
// written as a plain C++ loop.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "script/CBasic.h"

namespace {

using quillet::CBasic;

constexpr int NAME_COUNT = 100000;

const char* const RENAME_SCRIPT =
    "{ spaces and dashes to underscores, short names, numbered, upper-case extension }\r\n"
    "name = Replace(FileName, \" \", \"_\")\r\n"
    "name = Replace(name, \"-\", \"_\")\r\n"
    "if Len(name) > 12 then\r\n"
    "  name = Left(name, 12)\r\n"
    "endif\r\n"
    "FileName = name + \"_\" + Format(FileNumber, 6)\r\n"
    "FileExt = UCase(FileExt)\r\n"
    "if FileExt == \"JPEG\" then\r\n"
    "  FileExt = \"JPG\"\r\n"
    "endif\r\n";

struct Name {
    std::string strName;
    std::string strExt;
};

const std::vector<Name>& Names() {
    static const std::vector<Name> s_aNames = [] {
        const char* aWords[] = {"Holiday photo", "scan-page", "IMG", "family dinner - evening",
                                "x"};
        const char* aExts[] = {"jpeg", "jpg", "png", "Jpeg", "tif"};
        std::vector<Name> a;
        a.reserve(NAME_COUNT);
        for (int i = 0; i < NAME_COUNT; ++i) {
            a.push_back({std::string(aWords[i % 5]) + " " + std::to_string(i), aExts[i % 7 % 5]});
        }
        return a;
    }();
    return s_aNames;
}

std::string RunScript(CBasic& basic, int nNumber, const Name& name) {
    basic.SetVariableInt("FileNumber", nNumber);
    basic.SetVariableString("FileName", name.strName);
    basic.SetVariableString("FileExt", name.strExt);
    basic.Run(RENAME_SCRIPT);
    return basic.GetVariableString("FileName") + "." + basic.GetVariableString("FileExt");
}

std::string ReplaceAll(std::string s, char cOld, char cNew) {
    for (char& c : s) {
        if (c == cOld) c = cNew;
    }
    return s;
}

/// The same transform in C++.
std::string PlainTransform(int nNumber, const Name& name) {
    std::string str = ReplaceAll(ReplaceAll(name.strName, ' ', '_'), '-', '_');
    if (str.size() > 12) str.resize(12);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06d", nNumber);
    str += '_';
    str += buf;
    std::string strExt = name.strExt;
    for (char& c : strExt) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (strExt == "JPEG") strExt = "JPG";
    return str + "." + strExt;
}

void BM_InterpretedScript(benchmark::State& state) {
    CBasic basic;
    basic.Reset();
    const auto& aNames = Names();
    for (auto _ : state) {
        for (int i = 0; i < NAME_COUNT; ++i) {
            std::string str = RunScript(basic, i + 1, aNames[static_cast<std::size_t>(i)]);
            benchmark::DoNotOptimize(str);
        }
    }
    if (basic.ErrorLine() != -1) state.SkipWithError("the script reported an error");
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_InterpretedScript)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state) {
    const auto& aNames = Names();
    for (auto _ : state) {
        for (int i = 0; i < NAME_COUNT; ++i) {
            std::string str = PlainTransform(i + 1, aNames[static_cast<std::size_t>(i)]);
            benchmark::DoNotOptimize(str);
        }
    }
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Both sides must compute the same names, or the comparison means nothing.
    CBasic basic;
    basic.Reset();
    for (int i = 0; i < NAME_COUNT; i += 997) {
        const Name& name = Names()[static_cast<std::size_t>(i)];
        std::string strScript = RunScript(basic, i + 1, name);
        std::string strPlain = PlainTransform(i + 1, name);
        if (strScript != strPlain) {
            std::fprintf(stderr, "transforms differ: %s vs %s\n", strScript.c_str(),
                         strPlain.c_str());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    quillet::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double script = reporter.Time("BM_InterpretedScript");
    const double plain = reporter.Time("BM_PlainLoop");
    if (script > 0 && plain > 0) {
        std::printf("interpreted: %.2f us per name, plain loop: %.3f us per name, ratio %.1f\n",
                    script * 1000.0 / NAME_COUNT, plain * 1000.0 / NAME_COUNT, script / plain);
    }
    return 0;
}
