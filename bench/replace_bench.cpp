// Replace All over the 100,000 names of a shown edit view on the offscreen platform: every
// name holds the text once.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/CTextBuffer.h"
#include "editor/qt/CEditView.h"
#include "editor/qt/CReplaceDialog.h"
#include "platform/CScriptedPrompt.h"

namespace {

using namespace quillet;

constexpr int LINES = 100000;

void BM_ReplaceAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CTextBuffer buffer;
        std::string text;
        char name[32];
        for (int i = 0; i < LINES; ++i) {
            std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
            if (i) text += "\r\n";
            text += name;
            buffer.ReferenceLines.emplace_back(name);
        }
        buffer.LoadFromMemory(text.data(), text.size(), LINEBREAK_DOS);
        CScriptedPrompt prompt;
        auto view = std::make_unique<CEditView>();
        view->SetUserPrompt(&prompt);
        view->resize(1000, 700);
        view->AttachBuffer(&buffer);
        view->show();
        QApplication::processEvents();
        CReplaceDialog dialog(*view);
        dialog.m_strText = "IMG_";
        dialog.m_strNewText = "photo-";
        dialog.m_nScope = 1;
        dialog.m_bEnableScopeSelection = false;
        state.ResumeTiming();
        dialog.OnReplaceAll();
        QApplication::processEvents();  // the painting it leaves behind
        state.PauseTiming();
        if (std::string(buffer.LineText(LINES - 1), size_t(buffer.LineLength(LINES - 1))) !=
            "photo-099999.jpg")
            state.SkipWithError("not every name was replaced");
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    const double time = reporter.Time("BM_ReplaceAll");
    if (time > 0) std::printf("Replace All, 100,000 names: %.3f s (goal: 0.5 s or less)\n", time / 1000.0);
    return 0;
}
