// The Dided Edoved dialog's Run Script over 100,000 names on the offscreen platform, against
// the script runner alone over the same names (no window, no event pump).
#include <benchmark/benchmark.h>

#include "NameFolder.h"
#include "RatioReporter.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "platform/qt/CQtMessagePump.h"
#include "script/CBasic.h"
#include "script/COutputListModel.h"
#include "script/CScriptRunner.h"
#include "script/qt/CScriptDlg.h"

namespace {

using namespace quillet;

constexpr int NAME_COUNT = 100000;

const char* const SCRIPT =
    "FileName = Replace(FileName, \"photo\", \"img\")\r\n"
    "FileName = FileName + \"_\" + Format(FileNumber, 6)\r\n";

const std::string& Names() {
    static const std::string names = [] {
        std::string text;
        char name[32];
        for (int i = 0; i < NAME_COUNT; ++i) {
            std::snprintf(name, sizeof name, "photo%06d.JPG\r\n", i);
            text += name;
        }
        return text;
    }();
    return names;
}

/// The floor: the runner over the names with its output kept in a model, as the dialog keeps
/// it, but nothing painted and no events handled between the files.
void BM_RunnerAlone(benchmark::State& state) {
    for (auto _ : state) {
        CBasic basic;
        COutputListModel output;
        CScriptRunner runner(basic, output);
        const CScriptRunner::Result result =
            runner.RunOverNames(Names(), SCRIPT, CScriptRunner::Finish::RunScript);
        if (!result.bSucceeded) state.SkipWithError("the script failed");
        benchmark::DoNotOptimize(result.strText.size());
    }
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_RunnerAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

/// "Run Script" in a shown dialog: the event pump before every file, the output list and the
/// progress bar kept current.
void BM_DialogRunScript(benchmark::State& state) {
    CScriptedPrompt prompt;
    CPosixFileSystem fileSystem;
    const quillet::bench::TempFolder scripts("dialog");
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<CScriptDlg>(prompt, fileSystem, scripts.Path());
        dialog->m_strScript = SCRIPT;
        dialog->m_strNames = Names();
        dialog->show();
        QApplication::processEvents();
        state.ResumeTiming();
        dialog->OnRunScript();
        if (dialog->result() != QDialog::Accepted) state.SkipWithError("the run failed");
        benchmark::DoNotOptimize(dialog->m_strResult.size());
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_DialogRunScript)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

/// What the dialog cannot leave out: the event pump before every file, alone, with the
/// dialog shown and idle.
void BM_PumpAlone(benchmark::State& state) {
    CScriptedPrompt prompt;
    CPosixFileSystem fileSystem;
    const quillet::bench::TempFolder scripts("dialog");
    CScriptDlg dialog(prompt, fileSystem, scripts.Path());
    dialog.show();
    QApplication::processEvents();
    CQtMessagePump pump;
    for (auto _ : state)
        for (int i = 0; i < NAME_COUNT; ++i) pump.Pump();
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}
BENCHMARK(BM_PumpAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    reporter.PrintRatio("dialog's Run Script / runner alone", "BM_DialogRunScript",
                        "BM_RunnerAlone", "1.5 or less");
    const double runner = reporter.Time("BM_RunnerAlone"), pump = reporter.Time("BM_PumpAlone");
    if (runner > 0 && pump > 0)
        std::printf("the floor with the pump, (runner + pump alone) / runner alone: %.2f\n",
                    (runner + pump) / runner);
    return 0;
}
