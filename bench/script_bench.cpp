// A typical renaming script run once per name through CBasic::Run, against the same transform
// written as a plain C++ loop and, when lua5.4 is installed, as a Lua 5.4 program; and the
// runner's loop as the command line runs it, against the same change in plain C++.
#include <benchmark/benchmark.h>

#include "NameFolder.h"
#include "RatioReporter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "meta/CFileFacts.h"
#include "meta/FileFactFunctions.h"
#include "script/CBasic.h"
#include "script/CScriptRunner.h"
#include "script/IOutputSink.h"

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

/// The variables the host sets for every name, looked up by their names once, as the runner does.
struct HostVariables {
    CBasic::CHostVariable number{"FileNumber"}, name{"FileName"}, ext{"FileExt"};
};

std::string RunScript(CBasic& basic, HostVariables& vars, int nNumber, const Name& name) {
    basic.SetVariableInt(vars.number, nNumber);
    basic.SetVariableString(vars.name, name.strName);
    basic.SetVariableString(vars.ext, name.strExt);
    basic.Run(RENAME_SCRIPT);
    return basic.VariableString(vars.name) + "." + basic.VariableString(vars.ext);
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

/// The same names and transform in Lua 5.4; it times its own loop (so start-up is not counted),
/// prints the seconds, then every 997th new name for the check before timing.
const char* const LUA_PROGRAM = R"lua(
local N = tonumber(arg[1])
local words = {"Holiday photo", "scan-page", "IMG", "family dinner - evening", "x"}
local exts = {"jpeg", "jpg", "png", "Jpeg", "tif"}
local names, extOf = {}, {}
for i = 0, N - 1 do
  names[i + 1] = words[i % 5 + 1] .. " " .. i
  extOf[i + 1] = exts[i % 7 % 5 + 1]
end
local function transform(number, fileName, fileExt)
  local name = fileName:gsub(" ", "_"):gsub("%-", "_")
  if #name > 12 then
    name = name:sub(1, 12)
  end
  fileName = name .. "_" .. string.format("%06d", number)
  fileExt = fileExt:upper()
  if fileExt == "JPEG" then
    fileExt = "JPG"
  end
  return fileName .. "." .. fileExt
end
local out
local start = os.clock()
for i = 1, N do
  out = transform(i, names[i], extOf[i])
end
print(os.clock() - start)
for i = 1, N, 997 do
  print(transform(i, names[i], extOf[i]))
end
)lua";

bool LuaInstalled() { return std::system("command -v lua5.4 >/dev/null 2>&1") == 0; }

/// Runs the Lua program once: its loop time in seconds and the sample names; false on failure.
bool RunLua(double& dSeconds, std::vector<std::string>& aSamples) {
    // The program's folder goes at exit, with the program in it.
    static const quillet::bench::TempFolder s_Folder("script");
    static const std::string s_strPath = [] {
        std::string strPath = s_Folder.Path() + "names.lua";
        std::ofstream(strPath) << LUA_PROGRAM;
        return strPath;
    }();
    std::string strCommand = "lua5.4 " + s_strPath + " " + std::to_string(NAME_COUNT);
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (pPipe == nullptr) return false;
    std::vector<std::string> aLines;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pPipe) != nullptr) {
        std::string str(buf);
        while (!str.empty() && (str.back() == '\n' || str.back() == '\r')) str.pop_back();
        aLines.push_back(str);
    }
    if (pclose(pPipe) != 0 || aLines.empty()) return false;
    dSeconds = std::atof(aLines[0].c_str());
    aSamples.assign(aLines.begin() + 1, aLines.end());
    return true;
}

void BM_LuaScript(benchmark::State& state) {
    if (!LuaInstalled()) {
        state.SkipWithError("lua5.4 is not installed (tools/setup installs it)");
        return;
    }
    for (auto _ : state) {
        double dSeconds = 0;
        std::vector<std::string> aSamples;
        if (!RunLua(dSeconds, aSamples)) {
            state.SkipWithError("lua5.4 failed");
            return;
        }
        state.SetIterationTime(dSeconds);
    }
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_LuaScript)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_InterpretedScript(benchmark::State& state) {
    CBasic basic;
    basic.Reset();
    HostVariables vars;
    const auto& aNames = Names();
    for (auto _ : state) {
        for (int i = 0; i < NAME_COUNT; ++i) {
            std::string str = RunScript(basic, vars, i + 1, aNames[static_cast<std::size_t>(i)]);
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

// The command line's script phase: the lines read in place, the file-fact functions registered
// and each line's file named to them, no progress lines (--quiet).
const char* const RUNNER_SCRIPT =
    "FileName = Replace(FileName, \"photo\", \"img\")\r\n"
    "FileName = FileName + \"_\" + Format(FileNumber, 6)\r\n";

const std::vector<std::string>& PhotoNames() {
    static const std::vector<std::string> s_aNames = [] {
        std::vector<std::string> a;
        char buf[32];
        for (int i = 0; i < NAME_COUNT; ++i) {
            std::snprintf(buf, sizeof buf, "photo%06d.JPG", i);
            a.emplace_back(buf);
        }
        return a;
    }();
    return s_aNames;
}

struct QuietSink : quillet::IOutputSink {
    void AddLine(const std::string&) override {}
    bool KeepsLines() const override { return false; }
};

std::string RunnerOverPhotoNames() {
    const std::vector<std::string>& aNames = PhotoNames();
    CBasic basic;
    QuietSink sink;
    quillet::CScriptRunner runner(basic, sink);
    quillet::CFileFacts facts;
    quillet::RegisterFileFactFunctions(basic, facts);
    basic.Reset();
    const std::string strFolder = "/nonexistent/";
    runner.SetBeforeEachLine([&](int i) { facts.SetFile(strFolder + aNames[size_t(i)]); });
    quillet::CScriptRunner::Result result = runner.RunOverNames(
        aNames.size(), [&](size_t i) { return std::string_view(aNames[i]); }, RUNNER_SCRIPT,
        quillet::CScriptRunner::Finish::RunScript);
    return result.bSucceeded ? result.strText : std::string();
}

/// The same change in C++, into one text as the runner gives it.
std::string PlainOverPhotoNames() {
    std::string strText;
    char buf[16];
    int nNumber = 0;
    for (const std::string& str : PhotoNames()) {
        const size_t nDot = str.rfind('.');
        std::string strName = str.substr(0, nDot);
        if (const size_t nAt = strName.find("photo"); nAt != std::string::npos)
            strName.replace(nAt, 5, "img");
        std::snprintf(buf, sizeof buf, "_%06d", ++nNumber);
        if (!strText.empty()) strText += "\r\n";
        strText += strName + buf + str.substr(nDot);
    }
    return strText;
}

void BM_RunnerOverNames(benchmark::State& state) {
    PhotoNames();
    for (auto _ : state) {
        std::string str = RunnerOverPhotoNames();
        if (str.empty()) state.SkipWithError("the script reported an error");
        benchmark::DoNotOptimize(str);
    }
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_RunnerOverNames)->Unit(benchmark::kMillisecond);

void BM_PlainOverNames(benchmark::State& state) {
    PhotoNames();
    for (auto _ : state) {
        std::string str = PlainOverPhotoNames();
        benchmark::DoNotOptimize(str);
    }
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_PlainOverNames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Both sides must compute the same names, or the comparison means nothing.
    CBasic basic;
    basic.Reset();
    HostVariables vars;
    for (int i = 0; i < NAME_COUNT; i += 997) {
        const Name& name = Names()[static_cast<std::size_t>(i)];
        std::string strScript = RunScript(basic, vars, i + 1, name);
        std::string strPlain = PlainTransform(i + 1, name);
        if (strScript != strPlain) {
            std::fprintf(stderr, "transforms differ: %s vs %s\n", strScript.c_str(),
                         strPlain.c_str());
            return 1;
        }
    }
    if (LuaInstalled()) {
        double dSeconds = 0;
        std::vector<std::string> aSamples;
        if (!RunLua(dSeconds, aSamples)) {
            std::fprintf(stderr, "lua5.4 failed\n");
            return 1;
        }
        std::size_t k = 0;
        for (int i = 0; i < NAME_COUNT; i += 997, ++k) {
            std::string strPlain = PlainTransform(i + 1, Names()[static_cast<std::size_t>(i)]);
            if (k >= aSamples.size() || aSamples[k] != strPlain) {
                std::fprintf(stderr, "the Lua transform differs at name %d\n", i + 1);
                return 1;
            }
        }
    }
    if (RunnerOverPhotoNames() != PlainOverPhotoNames()) {
        std::fprintf(stderr, "the runner and the plain loop give different names\n");
        return 1;
    }
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    const double script = reporter.Time("BM_InterpretedScript");
    const double plain = reporter.Time("BM_PlainLoop");
    if (script > 0 && plain > 0) {
        std::printf("interpreted: %.2f us per name, plain loop: %.3f us per name, ratio %.1f\n",
                    script * 1000.0 / NAME_COUNT, plain * 1000.0 / NAME_COUNT, script / plain);
    }
    reporter.PrintRatio("interpreted / plain C++", "BM_InterpretedScript", "BM_PlainLoop",
                        "5 or less");
    reporter.PrintRatio("Lua 5.4 / interpreted", "BM_LuaScript/manual_time",
                        "BM_InterpretedScript",
                        "more than 2");
    reporter.PrintRatio("runner / plain C++", "BM_RunnerOverNames", "BM_PlainOverNames", nullptr);
    return 0;
}
