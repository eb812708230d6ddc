// The console output of a benchmark run, plus each benchmark's fastest time, for the ratios
// that every benchmark program prints at its end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace quillet::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that saved output stays readable.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // The fastest repetition is the one least disturbed by the rest of the machine.
            const std::string name = BaseName(run.benchmark_name());
            const double time = run.GetAdjustedRealTime();
            auto it = m_mapTimes.find(name);
            if (it == m_mapTimes.end() || time < it->second) m_mapTimes[name] = time;
        }
    }

    /// Reads the benchmark flags and runs every benchmark they select through this reporter;
    /// false (Google Benchmark has said why) when a flag is unknown.
    bool RunAll(int& argc, char** argv) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return true;
    }

    /// Fastest real time of a benchmark (in its own unit), 0 when it did not run; the name
    /// without "/repeats:" or "/iterations:" ("BM_LoadFolder/0").
    double Time(const std::string& name) const {
        auto it = m_mapTimes.find(name);
        return it == m_mapTimes.end() ? 0 : it->second;
    }

    /// Prints label: numerator / denominator when both ran, and returns the ratio (0 if not).
    double PrintRatio(const char* label, const std::string& numerator,
                      const std::string& denominator, const char* goal = nullptr) const {
        const double top = Time(numerator), bottom = Time(denominator);
        if (top <= 0 || bottom <= 0) return 0;
        const double ratio = top / bottom;
        if (goal != nullptr)
            std::printf("%s: %.2f (goal: %s)\n", label, ratio, goal);
        else
            std::printf("%s: %.2f\n", label, ratio);
        return ratio;
    }

private:
    static std::string BaseName(std::string name) {
        for (const char* suffix : {"/repeats:", "/iterations:"}) {
            const size_t at = name.find(suffix);
            if (at != std::string::npos) name.erase(at);
        }
        return name;
    }

    std::map<std::string, double> m_mapTimes;
};

}  // namespace quillet::bench
