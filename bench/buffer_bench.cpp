// Text buffer speed: loading a large folder's names, typing whose cost must not grow with the
// number of lines, and searching them.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "editor/CTextBuffer.h"
#include "editor/CTextSearch.h"

namespace {

using quillet::CTextBuffer;

constexpr int CHARS_TYPED = 1000;

/// A view that takes every notification, so typing pays for notifying as in the program.
class QuietView : public quillet::ITextBufferView {
public:
    void OnBufferChanged(ITextBufferView*, const quillet::PositionAdjuster* adjuster, uint32_t,
                         int) override {
        if (adjuster) adjuster->AdjustPoint(m_ptCaret);
    }
    quillet::TextPos m_ptCaret;
};

/// Names as a camera folder holds them, joined with CR LF as the document joins them.
std::string MakeNames(int count) {
    std::string text;
    text.reserve(size_t(count) * 16);
    char name[32];
    for (int i = 0; i < count; ++i) {
        if (i) text += "\r\n";
        std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
        text += name;
    }
    return text;
}

void BM_LoadFromMemory(benchmark::State& state) {
    const std::string text = MakeNames(int(state.range(0)));
    CTextBuffer buffer;
    for (auto _ : state) {
        buffer.Clear();
        buffer.LoadFromMemory(text.data(), text.size(), quillet::LINEBREAK_DETECT);
        benchmark::DoNotOptimize(buffer.LineCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_LoadFromMemory)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Types CHARS_TYPED characters one by one into the middle line, as the editing view does.
void BM_TypeIntoMiddleLine(benchmark::State& state) {
    const int lines = int(state.range(0));
    const std::string text = MakeNames(lines);
    CTextBuffer buffer;
    buffer.LoadFromMemory(text.data(), text.size(), quillet::LINEBREAK_DETECT);
    buffer.ReferenceLines = buffer.Lines();
    QuietView view;
    buffer.AddView(&view);
    const int line = lines / 2;
    for (auto _ : state) {
        int pos = 4;
        for (int i = 0; i < CHARS_TYPED; ++i) {
            int endLine = 0, endChar = 0;
            buffer.BeginUndoGroup(true);
            buffer.InsertText(&view, line, pos, "x", endLine, endChar, quillet::ACTION_TYPING);
            buffer.EndUndoGroup(&view);
            pos = endChar;
        }
        state.PauseTiming();
        buffer.DeleteTextNoUndo(nullptr, line, 4, line, 4 + CHARS_TYPED);
        buffer.DiscardUndoHistory();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * CHARS_TYPED);
}
BENCHMARK(BM_TypeIntoMiddleLine)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// Find Next for a text that is nowhere: the whole text twice (wrap), folding every line.
void BM_FindTextNoMatch(benchmark::State& state) {
    const std::string text = MakeNames(int(state.range(0)));
    CTextBuffer buffer;
    buffer.LoadFromMemory(text.data(), text.size(), quillet::LINEBREAK_DETECT);
    quillet::CTextSearch search(buffer);
    for (auto _ : state) {
        quillet::TextPos found;
        benchmark::DoNotOptimize(search.FindText("img_x", quillet::TextPos(0, 50000),
                                                 quillet::SEARCH_WHOLE_WORD, true, found));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FindTextNoMatch)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    reporter.PrintRatio("Typing cost per character, 100,000 lines / 1,000 lines",
                        "BM_TypeIntoMiddleLine/100000", "BM_TypeIntoMiddleLine/1000");
    return 0;
}
