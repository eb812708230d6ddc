// Text view speed: painting a screen, moving the caret and typing a character must cost the
// same on a 100,000-line list as on a 1,000-line one.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/CQuilletDoc.h"
#include "editor/CTextBuffer.h"
#include "editor/qt/CEditView.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"

namespace {

using namespace quillet;

/// Names of Latin letters, or led by two wide characters (写真, "photo"), which the view lays
/// out in cells from the C library's width data.
enum class Names { LATIN, WIDE };

/// A buffer of camera names, each its own reference name, with an edit view on it, shown and
/// scrolled to the middle line.
struct Fixture {
    explicit Fixture(int lines, Names names = Names::LATIN) {
        std::string text;
        char name[32];
        const char* pattern = names == Names::WIDE ? "\xE5\x86\x99\xE7\x9C\x9F_%06d.jpg"
                                                   : "IMG_%06d.jpg";
        for (int i = 0; i < lines; ++i) {
            if (i) text += "\r\n";
            std::snprintf(name, sizeof name, pattern, i);
            text += name;
            buffer.ReferenceLines.emplace_back(name);
        }
        buffer.LoadFromMemory(text.data(), text.size(), LINEBREAK_DOS);
        // Every tenth line changed, so that rows of both kinds are painted.
        for (int i = 0; i < lines; i += 10) {
            int endLine, endChar;
            buffer.InsertText(nullptr, i, 0, "x", endLine, endChar, ACTION_TYPING);
        }
        buffer.DiscardUndoHistory();
        view = std::make_unique<CEditView>();
        view->SetUserPrompt(&prompt);
        view->resize(1000, 700);
        view->AttachBuffer(&buffer);
        view->show();
        QApplication::processEvents();
        middle = lines / 2;
        view->SetCaret(TextPos(6, middle));
        view->EnsureVisible(TextPos(6, middle));
        view->SetKeepSelectionVisible(true);
        QApplication::processEvents();
    }
    ~Fixture() { view.reset(); }

    CTextBuffer buffer;
    CScriptedPrompt prompt;
    std::unique_ptr<CEditView> view;
    int middle = 0;
};

void PaintScreen(benchmark::State& state, Names names) {
    Fixture fixture(int(state.range(0)), names);
    QWidget* viewport = fixture.view->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    fixture.view->SetSelection(TextPos(2, fixture.middle - 3), TextPos(5, fixture.middle + 2));
    for (auto _ : state) {
        viewport->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * fixture.view->ScreenLines());
}
void BM_PaintScreen(benchmark::State& state) { PaintScreen(state, Names::LATIN); }
void BM_PaintWideScreen(benchmark::State& state) { PaintScreen(state, Names::WIDE); }
BENCHMARK(BM_PaintScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintWideScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// Down, Right, Up, Left: four caret moves through the key table, each made visible.
void BM_MoveCaret(benchmark::State& state) {
    Fixture fixture(int(state.range(0)));
    CEditView& view = *fixture.view;
    for (auto _ : state) {
        view.OnCommand(ID_EDIT_LINE_DOWN);
        view.OnCommand(ID_EDIT_CHAR_RIGHT);
        view.OnCommand(ID_EDIT_LINE_UP);
        view.OnCommand(ID_EDIT_CHAR_LEFT);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_MoveCaret)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// One typed character and the Backspace that takes it away again, with undo records and
/// change marks as in the program.
void TypeCharacter(benchmark::State& state, Names names) {
    Fixture fixture(int(state.range(0)), names);
    CEditView& view = *fixture.view;
    for (auto _ : state) {
        view.TypeCharacter(U'x');
        view.OnCommand(ID_EDIT_DELETE_BACK);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
void BM_TypeCharacter(benchmark::State& state) { TypeCharacter(state, Names::LATIN); }
void BM_TypeWideCharacter(benchmark::State& state) { TypeCharacter(state, Names::WIDE); }
BENCHMARK(BM_TypeCharacter)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeWideCharacter)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// Typing as above in the name editor over the document, whose rename plan follows every
/// character; every tenth line asks for the name of the line below it, so there are
/// conflicts to keep track of.
void BM_TypeCharacterWithMarks(benchmark::State& state) {
    CPosixFileSystem fileSystem;
    CScriptedPrompt prompt;
    CMemorySettings settings;
    CQuilletDoc doc(fileSystem, prompt, settings);
    doc.OnNewDocument();
    const int lines = int(state.range(0));
    doc.m_strFolder = "/nonexistent-quillet-bench/";
    char name[32];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
        doc.m_aOriginalNames.emplace_back(name);
    }
    doc.FillBuffer();
    for (int i = 0; i + 1 < lines; i += 10) {
        const std::string& taken = doc.m_aOriginalNames[size_t(i + 1)];
        int endLine, endChar;
        doc.m_TextBuffer.DeleteText(nullptr, i, 0, i, doc.m_TextBuffer.LineLength(i));
        doc.m_TextBuffer.InsertText(nullptr, i, 0, taken.c_str(), endLine, endChar);
    }
    doc.m_TextBuffer.DiscardUndoHistory();
    CQuilletView view(doc);
    view.SetUserPrompt(&prompt);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    const int middle = lines / 2;
    view.SetCaret(TextPos(6, middle));
    view.EnsureVisible(TextPos(6, middle));
    QApplication::processEvents();
    if (doc.m_Plan.ConflictCount() != size_t((lines + 9) / 10)) state.SkipWithError("no marks");
    for (auto _ : state) {
        view.TypeCharacter(U'x');
        view.OnCommand(ID_EDIT_DELETE_BACK);
        benchmark::DoNotOptimize(doc.m_Plan.ConflictCount());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeCharacterWithMarks)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quillet::bench::RatioReporter reporter;
    if (!reporter.RunAll(argc, argv)) return 1;
    for (const char* name : {"BM_PaintScreen", "BM_PaintWideScreen", "BM_MoveCaret",
                             "BM_TypeCharacter", "BM_TypeWideCharacter",
                             "BM_TypeCharacterWithMarks"}) {
        const std::string label = std::string(name) + ", 100,000 lines / 1,000 lines";
        reporter.PrintRatio(label.c_str(), std::string(name) + "/100000",
                            std::string(name) + "/1000", "1.5 or less");
    }
    return 0;
}
