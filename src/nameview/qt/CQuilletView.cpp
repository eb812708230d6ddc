// The name editor's commands and its keystroke macros: recording in the key handling, replay
// by a 10-millisecond timer, .mkr files through injectable dialogs.
#include "nameview/qt/CQuilletView.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QTimerEvent>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/CQuilletDoc.h"
#include "nameview/CMacroFile.h"
#include "nameview/MacroReplay.h"
#include "nameview/NameTransforms.h"
#include "platform/UnicodeText.h"
#include "nameview/qt/CQtMacroFileDialogs.h"
#include "nameview/qt/KeyTranslation.h"
#include "platform/qt/CQtUserPrompt.h"
#include "script/ScriptNames.h"
#include "script/qt/CScriptDlg.h"
#include "script/qt/CScriptEditor.h"

namespace quillet {

CQuilletView::CQuilletView(CQuilletDoc& doc, QWidget* parent)
    : CEditView(parent), m_strScript(SCRIPT_DEFAULT_TEXT), m_strScriptName(SCRIPT_NEW_NAME), m_Doc(doc) {
    AddKeyBindings(CommandTarget::NameView);
    // The first update: the document's buffer, the editor font, and no drag and drop.
    AttachBuffer(nullptr);
    SetFont(NameFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    SetDragDropDisabled(true);
    SetLineMarks(&doc.m_Plan);
    setAccessibleName("Name editor");
    setAccessibleDescription("One line for each file of the folder; the margin at the left shows "
                             "the name each file had when the folder was read");
}

// The replay stops with the view; the events go with it.
CQuilletView::~CQuilletView() { StopReplayTimer(); }

QFont CQuilletView::NameFont(const QFont& preferred) {
    // "monospace" may resolve to a proportional family where the user's language asks for
    // letters the fixed-pitch fonts lack (Hebrew or Arabic with only DejaVu installed).
    if (QFontInfo(preferred).fixedPitch()) return preferred;
    QFont font = preferred;
    const std::string family = CScriptEditor::FirstFixedPitchFamily(
        {QStringLiteral("Courier"), QStringLiteral("DejaVu Sans Mono")});
    if (!family.empty()) font.setFamily(QString::fromStdString(family));
    return font;
}

CTextBuffer* CQuilletView::FindBuffer() { return &m_Doc.m_TextBuffer; }

void CQuilletView::SetMacroFileDialogs(IMacroFileDialogs* dialogs) { m_pFileDialogs = dialogs; }

IMacroFileDialogs& CQuilletView::FileDialogs() {
    if (m_pFileDialogs) return *m_pFileDialogs;
    if (!m_pOwnFileDialogs) m_pOwnFileDialogs = std::make_unique<CQtMacroFileDialogs>(this);
    return *m_pOwnFileDialogs;
}

bool CQuilletView::OnCommand(int id) {
    switch (id) {
    case ID_SWAP_CASE: OnSwapCase(); return true;
    case ID_LOWER_CASE: OnLowerCase(); return true;
    case ID_UPPER_CASE: OnUpperCase(); return true;
    case ID_CAPITALIZE: OnCapitalize(); return true;
    case ID_ADD_NUMBER: OnAddNumber(); return true;
    case ID_UNICODE_NFC:
    case ID_UNICODE_NFD:
    case ID_UNICODE_REMOVE_ACCENTS:
    case ID_UNICODE_TO_ASCII:
    case ID_UNICODE_SAFE_FOR_WINDOWS: OnUnicodeCommand(id); return true;
    case ID_FAST_FIND: OnFastFind(); return true;
    case ID_NEXT_CONFLICT: OnNextConflict(); return true;
    case ID_APPLY_ORDER:
        // The document's choice; the marks of every row follow it.
        m_Doc.OnCommand(id);
        viewport()->update();
        return true;
    case ID_SCRIPT_DIALOG: OnScriptDialog(); return true;
    case ID_RECORD_MACRO: OnRecordMacro(); return true;
    case ID_PLAY_MACRO:
    case ID_PLAY_MACRO_TOOLBAR: OnPlayMacro(); return true;
    case ID_PLAY_MACRO_LOOP: OnPlayMacroLoop(); return true;
    case ID_STOP_MACRO: OnStopMacro(); return true;
    case ID_SAVE_MACRO: OnSaveMacro(); return true;
    case ID_LOAD_MACRO: OnLoadMacro(); return true;
    default: return CEditView::OnCommand(id);
    }
}

bool CQuilletView::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
    case ID_SWAP_CASE:
    case ID_LOWER_CASE:
    case ID_UPPER_CASE:
    case ID_CAPITALIZE:
    case ID_ADD_NUMBER:
    case ID_UNICODE_NFC:
    case ID_UNICODE_NFD:
    case ID_UNICODE_REMOVE_ACCENTS:
    case ID_UNICODE_TO_ASCII:
    case ID_UNICODE_SAFE_FOR_WINDOWS:
    case ID_FAST_FIND:
    case ID_SCRIPT_DIALOG:
    case ID_STOP_MACRO:
    case ID_SAVE_MACRO:
    case ID_LOAD_MACRO:
        state.bEnabled = true;
        return true;
    case ID_RECORD_MACRO:
        state.bEnabled = true;
        state.bChecked = m_Macro.State() == MACRO_RECORDING;
        return true;
    case ID_NEXT_CONFLICT:
        state.bEnabled = m_Doc.m_Plan.ConflictCount() > 0;
        return true;
    case ID_INDICATOR_CONFLICTS: {
        const size_t count = m_Doc.m_Plan.ConflictCount();
        state.bEnabled = count > 0;
        state.SetText(count > 0 ? ConflictCountText(count) : std::string());
        return true;
    }
    case ID_PLAY_MACRO:
    case ID_PLAY_MACRO_TOOLBAR:
        state.bEnabled = true;
        state.bChecked = m_Macro.State() == MACRO_PLAYING;
        return true;
    case ID_PLAY_MACRO_LOOP:
        state.bEnabled = true;
        state.bChecked = m_Macro.State() == MACRO_LOOPING;
        return true;
    default: return CEditView::OnUpdateCommand(id, state);
    }
}

// ---------------------------------------------------------------------------------------------
// Name-editing commands

void CQuilletView::ReplaceSelectionWith(
    const std::function<std::string(const std::string&, TextPos)>& make, int action) {
    CTextBuffer* buffer = Buffer();
    if (!HasSelection() || buffer == nullptr) return;
    const CProgressScope progress(Progress(), 1);  // over every name it takes a while
    const TextPos caret = GetCaret();
    TextPos start, end;
    GetSelection(start, end);
    const std::string text = make(GetTextRange(start, end), start);

    buffer->BeginUndoGroup(false);
    buffer->DeleteText(this, start.y, start.x, end.y, end.x, action);
    int endLine = start.y, endChar = start.x;
    // By length: a NUL byte inside a selected name must not cut off the text after it.
    buffer->InsertTextBytes(this, start.y, start.x, text, endLine, endChar, action);
    SetAnchor(caret);
    SetSelection(start, end);
    SetCaret(caret);
    EnsureVisible(start);
    buffer->EndUndoGroup(this);
}

void CQuilletView::TransformSelection(std::string (*transform)(const std::string&), int action) {
    ReplaceSelectionWith(
        [transform](const std::string& text, TextPos) { return transform(text); }, action);
}

void CQuilletView::OnSwapCase() { TransformSelection(SwapCase, ACTION_SWAP_CASE); }
void CQuilletView::OnLowerCase() { TransformSelection(LowerCase, ACTION_LOWER_CASE); }
void CQuilletView::OnUpperCase() { TransformSelection(UpperCase, ACTION_UPPER_CASE); }
void CQuilletView::OnCapitalize() { TransformSelection(Capitalize, ACTION_CAPITALIZE); }

void CQuilletView::OnAddNumber() {
    CTextBuffer* buffer = Buffer();
    if (buffer == nullptr) return;
    if (HasSelection()) {
        // The number is the line's place in the list, not a count of the selected lines.
        ReplaceSelectionWith(
            [](const std::string& text, TextPos start) { return NumberLines(text, start.y + 1); },
            ACTION_ADD_NUMBER);
        return;
    }
    const TextPos caret = GetCaret();
    int endLine = 0, endChar = 0;
    buffer->BeginUndoGroup(false);
    buffer->InsertText(this, caret.y, 0, LineNumberPrefix(caret.y + 1).c_str(), endLine, endChar,
                       ACTION_ADD_NUMBER);
    // The caret stays where it was; the empty selection goes with it, so that a following
    // Delete or typing acts at the caret and not where the insertion pushed the selection.
    SetAnchor(caret);
    SetSelection(caret, caret);
    SetCaret(caret);
    EnsureVisible(caret);
    buffer->EndUndoGroup(this);
}

void CQuilletView::OnUnicodeCommand(int id) {
    CTextBuffer* buffer = Buffer();
    if (buffer == nullptr) return;
    unicode::Transform transform = nullptr;
    switch (id) {
    case ID_UNICODE_NFC: transform = unicode::ToNfc; break;
    case ID_UNICODE_NFD: transform = unicode::ToNfd; break;
    case ID_UNICODE_REMOVE_ACCENTS: transform = unicode::RemoveAccents; break;
    case ID_UNICODE_TO_ASCII: transform = unicode::ToAscii; break;
    case ID_UNICODE_SAFE_FOR_WINDOWS: transform = unicode::SafeWindowsName; break;
    default: return;
    }
    const TextPos caret = GetCaret();
    TextPos start, end;
    const bool selection = HasSelection();
    if (selection) {
        GetSelection(start, end);
    } else {
        const int last = buffer->LineCount() - 1;
        start = TextPos(0, 0);
        end = TextPos(buffer->LineLength(last), last);
    }
    NameParts parts;
    if (transform == unicode::SafeWindowsName) {
        // Its rules for a name's ends (trailing dots, device names) would break a part of one.
        parts.partTransform = unicode::SafeWindowsCharacters;
        parts.bFirstIsPart = start.x > 0 || (start.y == end.y && end.x < buffer->LineLength(end.y));
        parts.bLastIsPart = end.x > 0 && end.x < buffer->LineLength(end.y);
    }
    // Counted by lines: transliterating every name of a large folder takes seconds.
    const CProgressScope progress(Progress(), size_t(end.y - start.y + 1));
    const UnicodeLinesResult result = TransformNameLines(
        GetTextRange(start, end), transform, parts, [&](size_t nLines) { progress.Step(nLines); });
    if (result.nChanged > 0 && QueryEditable()) {
        buffer->BeginUndoGroup(false);
        buffer->DeleteText(this, start.y, start.x, end.y, end.x, ACTION_UNICODE);
        int endLine = start.y, endChar = start.x;
        buffer->InsertTextBytes(this, start.y, start.x, result.strText, endLine, endChar,
                                ACTION_UNICODE);
        // The text may be shorter or longer now: a selection's caret stays at its end of the
        // new selection; without one the caret keeps its line, within it.
        const TextPos newEnd(endChar, endLine);
        const TextPos kept(std::min(caret.x, buffer->LineLength(caret.y)), caret.y);
        const bool caretAtStart = caret == start;
        const TextPos newCaret = !selection ? kept : caretAtStart ? start : newEnd;
        SetAnchor(!selection ? kept : caretAtStart ? newEnd : start);
        SetSelection(selection ? start : kept, selection ? newEnd : kept);
        SetCaret(newCaret);
        EnsureVisible(newCaret);
        buffer->EndUndoGroup(this);
    }
    ShowStatusMessage(std::to_string(result.nChanged) +
                      (result.nChanged == 1 ? " line changed, " : " lines changed, ") +
                      std::to_string(result.nSkipped) + " skipped (not UTF-8)");
}

void CQuilletView::ShowStatusMessage(const std::string& text) {
    m_strLastStatus = text;
    if (m_fnStatusMessage) m_fnStatusMessage(text);
}

bool CQuilletView::RunScriptDialog(ScriptDialogExchange& exchange) {
    if (m_fnScriptDialog) return m_fnScriptDialog(exchange);
    if (m_pFileSystem == nullptr) return false;
    CQtUserPrompt ownPrompt(this);
    IUserPrompt& prompt = UserPrompt() != nullptr ? *UserPrompt() : ownPrompt;
    CScriptDlg dialog(prompt, *m_pFileSystem, CScriptDlg::DefaultScriptFolder(*m_pFileSystem),
                      window());
    dialog.m_strScript = exchange.strScript;
    dialog.m_strScriptName = exchange.strScriptName;
    dialog.m_strNames = exchange.strNames;
    dialog.m_strTestInput = exchange.strTestInput;
    dialog.m_fnFileOfLine = exchange.fnFileOfLine;
    const bool ok = dialog.exec() == QDialog::Accepted;
    exchange.strScript = dialog.m_strScript;
    exchange.strScriptName = dialog.m_strScriptName;
    if (ok) exchange.strResult = dialog.m_strResult;
    return ok;
}

void CQuilletView::OnScriptDialog() {
    CTextBuffer* buffer = FindBuffer();
    if (buffer == nullptr) return;
    const std::vector<std::string> lines = buffer->Lines();

    ScriptDialogExchange exchange;
    exchange.strScript = m_strScript;
    exchange.strScriptName = m_strScriptName;
    exchange.strNames = BuildNamesText(lines);
    exchange.strTestInput = BuildTestInput(lines);
    exchange.fnFileOfLine = [this](int line) { return m_Doc.FileOfLine(line); };
    if (RunScriptDialog(exchange) && QueryEditable()) {
        // Two undo steps, the deletion and the insertion, as the buffer records them.
        const int last = buffer->LineCount() - 1;
        SetSelection(TextPos(0, 0), TextPos(buffer->LineLength(last), last));
        const TextPos end =
            buffer->ReplaceAll(this, RestoreUntouchedNames(lines, exchange.strResult),
                               CTextBuffer::ReplaceUndo::TWO_STEPS);
        SetAnchor(end);
        SetSelection(end, end);
        SetCaret(end);
        EnsureVisible(end);
        UpdateCaret();
    }
    m_strScript = exchange.strScript;
    m_strScriptName = exchange.strScriptName;
    viewport()->update();
}

void CQuilletView::OnFastFind() {
    std::string text;
    if (HasSelection()) {
        TextPos start, end;
        GetSelection(start, end);
        if (start.y == end.y) text = GetTextRange(start, end);
    } else {
        const TextPos caret = GetCaret();
        const int wordStart = WordStart(caret.y, caret.x);
        const int wordEnd = WordEnd(caret.y, wordStart);
        text = GetTextRange(TextPos(wordStart, caret.y), TextPos(wordEnd, caret.y));
    }
    if (text.empty()) return;
    if (m_pQuickFindBox) m_pQuickFindBox->AddQuickFindText(text);
    SetLastSearchText(text);
    OnCommand(ID_EDIT_REPEAT);
}

// ---------------------------------------------------------------------------------------------
// Keystroke macros

void CQuilletView::keyPressEvent(QKeyEvent* event) {
    RecordKeyEvent(*event);
    CEditView::keyPressEvent(event);
}

void CQuilletView::keyReleaseEvent(QKeyEvent* event) {
    RecordKeyEvent(*event);
    CEditView::keyReleaseEvent(event);
}

void CQuilletView::inputMethodEvent(QInputMethodEvent* event) {
    if (m_Macro.State() == MACRO_RECORDING)
        for (char32_t c : event->commitString().toUcs4())
            m_Macro.Record({WM_CHAR, uint32_t(c), MakeKeyLParam(1, 0, 0), 0, 0});
    CEditView::inputMethodEvent(event);
}

void CQuilletView::RecordKeyEvent(const QKeyEvent& event) {
    if (m_Macro.State() != MACRO_RECORDING) return;
    for (const MacroEvent& message : TranslateKeyEvent(event)) m_Macro.Record(message);
}

void CQuilletView::OnRecordMacro() { m_Macro.ToggleRecording(); }

void CQuilletView::OnStopMacro() { m_Macro.Stop(); }

void CQuilletView::OnPlayMacro() {
    m_pLoopProgress.reset();  // a loop that was still running ends here
    if (!m_Macro.StartPlaying()) {
        UserPrompt()->Beep();
        return;
    }
    m_tmReplay.start(MACRO_REPLAY_INTERVAL_MS, this);
}

void CQuilletView::OnPlayMacroLoop() {
    m_Macro.Stop();
    if (m_Macro.Events().empty()) {
        UserPrompt()->Beep();
        return;
    }
    MoveCaretTo(TextPos(0, 0));
    m_Macro.StartLooping(LineCount());
    m_pLoopProgress.reset();  // a loop that was still running ends here
    m_pLoopProgress = std::make_unique<CProgressScope>(Progress(), size_t(m_Macro.LoopLimit()));
    m_tmReplay.start(MACRO_REPLAY_INTERVAL_MS, this);
}

void CQuilletView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_tmReplay.timerId()) {
        CEditView::timerEvent(event);
        return;
    }
    OnReplayTick();
}

void CQuilletView::OnReplayTick() {
    // One event per tick made a 16-event macro take 170 ms a name; the steps are the same,
    // only more of them go between two paints.
    QElapsedTimer clock;
    clock.start();
    do {
        OnReplayTimer();
    } while (m_tmReplay.isActive() && !m_bInReplayTick && clock.elapsed() < MACRO_REPLAY_SLICE_MS);
}

void CQuilletView::OnReplayTimer() {
    if (m_bInReplayTick) return;
    m_bInReplayTick = true;
    const int nPassBefore = m_Macro.LoopPass();
    const MacroTick tick = m_Macro.Tick();
    if (tick.bReplay) ReplayEvent(tick.event);
    if (m_pLoopProgress && m_Macro.LoopPass() != nPassBefore)
        m_pLoopProgress->Step(size_t(m_Macro.LoopPass()));
    if (tick.bFinished) {
        StopReplayTimer();
        UserPrompt()->Beep();
    }
    if (m_Macro.State() == MACRO_IDLE) {
        StopReplayTimer();
        // A replay that ended scrolled sideways would show every name cut off.
        ScrollToChar(0);
    }
    m_bInReplayTick = false;
}

void CQuilletView::StopReplayTimer() {
    m_tmReplay.stop();
    m_pLoopProgress.reset();
}

void CQuilletView::ReplayEvent(const MacroEvent& event) {
    const MacroReplay replay = ReplayFor(event);
    switch (replay.kind) {
    case ReplayKind::Nothing: return;
    case ReplayKind::Command: OnCommand(replay.nCommand); return;
    case ReplayKind::Message: break;
    }
    // The editor acts on keys through its key table only, so a raw key message has no
    // effect; a character message is typed as the key press that made it would be.
    if (!IsCharMessage(event.message)) return;
    // DEL is what Ctrl+Backspace types; live the key table takes that key, so it is no text.
    if (event.wParam == 127) return;
    const std::unique_ptr<QKeyEvent> key = KeyEventForMessage(event);
    if (!key || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return;
    // Typed whatever the mouse does meanwhile: a loop watched by holding the scroll bar
    // must not leave names without their characters while its moves go on.
    for (char32_t c : key->text().toUcs4()) TypeCharacter(c);
}

void CQuilletView::OnSaveMacro() {
    if (m_Macro.Events().empty()) {
        UserPrompt()->MessageBox("No Macro Recorded");
        return;
    }
    std::string path;
    if (!FileDialogs().AskSavePath(path)) return;
    const MacroFileResult result = CMacroFile::Save(path, m_Macro.Events());
    if (result.status == MacroFileStatus::OpenFailed)
        UserPrompt()->MessageBox(result.strMessage, PromptButtons::Ok, PromptIcon::Warning,
                                 "Unable to open file");
    else if (!result)
        UserPrompt()->MessageBox(result.strMessage, PromptButtons::Ok, PromptIcon::Warning,
                                 "Error saving file");
}

void CQuilletView::OnLoadMacro() {
    m_Macro.Stop();
    std::string path;
    if (!FileDialogs().AskOpenPath(path)) return;
    std::vector<MacroEvent> events;
    const MacroFileResult result = CMacroFile::Load(path, events);
    if (result.status == MacroFileStatus::OpenFailed) {
        UserPrompt()->MessageBox(result.strMessage, PromptButtons::Ok, PromptIcon::Warning,
                                 "Unable to open file");
        return;
    }
    // A replay still running must not go on with the events of the new file.
    StopReplayTimer();
    m_Macro.SetEvents(std::move(events));
    if (!result) UserPrompt()->MessageBox(result.strMessage, PromptButtons::Ok, PromptIcon::Warning);
}

}  // namespace quillet
