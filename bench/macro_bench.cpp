// Play Macro in Loop: a 16-event keystroke macro replayed on every line of 10,000 and of
// 100,000 names, in a shown name editor on the offscreen platform, by its own replay timer.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/CQuilletDoc.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"

namespace {

using namespace quillet;

struct Editor {
    explicit Editor(int lines) : doc(fileSystem, prompt, settings), view(doc) {
        char name[32];
        for (int i = 0; i < lines; ++i) {
            std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
            doc.m_aOriginalNames.emplace_back(name);
        }
        doc.FillBuffer();
        view.SetUserPrompt(&prompt);
        view.resize(1000, 700);
        view.show();
        QApplication::processEvents();
        // 16 events: two characters (key-down, character, key-up each), then Home, Delete,
        // End, Left and Down (key-down and key-up each).
        view.SetCaret(TextPos(0, 0));
        view.OnRecordMacro();
        Click(Qt::Key_A, "a");
        Click(Qt::Key_B, "b");
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_Delete, Qt::Key_End, Qt::Key_Left, Qt::Key_Down})
            Click(key, QString());
        view.OnRecordMacro();
        view.OnCommand(ID_EDIT_UNDO);  // what recording typed is not part of the measure
        view.OnCommand(ID_EDIT_UNDO);
    }
    void Click(Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
    }
    CPosixFileSystem fileSystem;
    CScriptedPrompt prompt;
    CMemorySettings settings;
    CQuilletDoc doc;
    CQuilletView view;
};

void BM_PlayMacroInLoop(benchmark::State& state) {
    const int lines = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>(lines);
        if (editor->view.Macro().Events().size() != 16) state.SkipWithError("not 16 events");
        state.ResumeTiming();
        editor->view.OnPlayMacroLoop();
        while (editor->view.IsReplayTimerActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        if (editor->view.Macro().LoopPass() != lines) state.SkipWithError("the loop stopped early");
        editor.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_PlayMacroInLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    const double small = reporter.Time("BM_PlayMacroInLoop/10000");
    if (small > 0) std::printf("10,000 names: %.2f s (goal: 10 s or less)\n", small / 1000.0);
    const double large = reporter.Time("BM_PlayMacroInLoop/100000");
    if (small > 0 && large > 0)
        std::printf("time per name, 100,000 names / 10,000 names: %.2f\n", large / 10.0 / small);
    return 0;
}
