// A typical renaming script run once per name through CBasic::Run, against the same transform
// written as a plain C++ loop and, when lua5.4 is installed, as a Lua 5.4 program.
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
    return 0;
}
