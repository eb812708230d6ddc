// The editing layer over CTextView: typing, delete keys, clipboard, undo and redo.
#include "editor/qt/CEditView.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "editor/qt/CFindDialog.h"
#include "editor/qt/CReplaceDialog.h"
#include "editor/qt/Utf8Line.h"

namespace quillet {

CEditView::CEditView(QWidget* parent) : CTextView(parent) {
    AddKeyBindings(CommandTarget::EditView);
}

CEditView::~CEditView() = default;

bool CEditView::QueryEditable() const { return Buffer() != nullptr && !Buffer()->IsReadOnly(); }

void CEditView::Reset() {
    CTextView::Reset();
    m_bOvrMode = false;
}

void CEditView::OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster,
                                uint32_t hints, int line) {
    CTextView::OnBufferChanged(source, adjuster, hints, line);
    if (m_bSelectionPushed && adjuster != nullptr) {
        adjuster->AdjustPoint(m_ptSavedSelStart);
        adjuster->AdjustPoint(m_ptSavedSelEnd);
    }
}

void CEditView::SetReplaceRange(TextPos start, TextPos end) {
    m_ptSavedSelStart = start;
    m_ptSavedSelEnd = end;
    m_bSelectionPushed = true;
}

void CEditView::ReleaseReplaceRange() { m_bSelectionPushed = false; }

void CEditView::GetReplaceRange(TextPos& start, TextPos& end) const {
    start = m_ptSavedSelStart;
    end = m_ptSavedSelEnd;
}

// ---------------------------------------------------------------------------------------------
// Typing

bool CEditView::IsRefusedCharacter(char32_t c) {
    if (c < 32) return true;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return true;
    switch (c) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        return true;
    default: return false;
    }
}

void CEditView::TypeCharacter(char32_t c) {
    if (IsRefusedCharacter(c) || Buffer() == nullptr) return;
    CTextBuffer* buffer = Buffer();
    if (QueryEditable()) {
        // Characters other than a space join the step closed last: a typed word is one undo.
        buffer->BeginUndoGroup(c != ' ');
        TextPos point = GetCaret();
        if (!HasSelection()) {
            if (m_bOvrMode && point.x < LineLength(point.y))
                buffer->DeleteText(this, point.y, point.x, point.y, NextCharPos(point.y, point.x),
                                   ACTION_TYPING);
        } else {
            TextPos end;
            GetSelection(point, end);
            DeleteCurrentSelection();
        }
        std::string bytes;
        utf8::Encode(c, bytes);
        int endLine = point.y, endChar = point.x;
        if (buffer->InsertText(this, point.y, point.x, bytes.c_str(), endLine, endChar,
                               ACTION_TYPING))
            MoveCaretTo(TextPos(endChar, endLine));
        buffer->EndUndoGroup(this);
    }
    IsLineChangedForView(GetCaret().y);
}

void CEditView::OnUnboundKey(QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        event->ignore();
        return;
    }
    event->accept();
    if (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) return;
    for (char32_t c : text.toUcs4()) TypeCharacter(c);
}

void CEditView::inputMethodEvent(QInputMethodEvent* event) {
    for (char32_t c : event->commitString().toUcs4()) TypeCharacter(c);
    event->accept();
}

bool CEditView::event(QEvent* event) {
    // A plain character typed into the editor is never taken by a one-key shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (CommandForKey(key->keyCombination()) == 0 && !key->text().isEmpty() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            key->text().at(0).unicode() >= 32) {
            event->accept();
            return true;
        }
    }
    return CTextView::event(event);
}

// ---------------------------------------------------------------------------------------------
// Selection operations

bool CEditView::DeleteCurrentSelection() {
    if (!HasSelection() || Buffer() == nullptr) return false;
    TextPos start, end;
    GetSelection(start, end);
    MoveCaretTo(start);
    return Buffer()->DeleteText(this, start.y, start.x, end.y, end.x, ACTION_DELSEL);
}

bool CEditView::ReplaceSelection(const std::string& text) {
    if (!HasSelection() || !QueryEditable()) return false;
    DeleteCurrentSelection();
    InsertReplacement(GetCaret(), text);
    return true;
}

bool CEditView::ReplaceMatch(TextPos pos, int length, const std::string& text) {
    if (!QueryEditable()) return false;
    if (length == 0 && text.empty()) return true;  // an empty match replaced by nothing
    // The match's own bytes, not the selection that shows it: a selection stands on whole
    // characters, and a match may end before one that joins its last letter (U+200B).
    if (length > 0) {
        MoveCaretTo(pos);
        if (!Buffer()->DeleteText(this, pos.y, pos.x, pos.y, pos.x + length, ACTION_DELSEL))
            return false;
    }
    InsertReplacement(pos, text);
    return true;
}

void CEditView::InsertReplacement(TextPos start, const std::string& text) {
    int endLine = start.y, endChar = start.x;
    Buffer()->InsertText(this, start.y, start.x, text.c_str(), endLine, endChar, ACTION_REPLACE);
    const TextPos end(endChar, endLine);
    SetCaret(end);
    SetAnchor(end);
    SetSelection(start, end);
    EnsureVisible(end);
    UpdateCaret();
}

// ---------------------------------------------------------------------------------------------
// Delete keys: they never leave their line

void CEditView::Delete() {
    if (!QueryEditable()) return;
    TextPos start, end;
    GetSelection(start, end);
    end.y = start.y;
    const int len = LineLength(start.y);
    if (start.x == end.x) {
        if (start.x >= len) return;
        end.x = NextCharPos(start.y, start.x);
    }
    end.x = SnapToCharacter(TextPos(std::min(end.x, len), start.y)).x;
    if (start.x >= end.x) return;
    MoveCaretTo(start);
    Buffer()->DeleteText(this, start.y, start.x, start.y, end.x, ACTION_DELETE);
    IsLineChangedForView(start.y);
}

void CEditView::Backspace() {
    if (HasSelection()) {
        Delete();
        return;
    }
    if (!QueryEditable()) return;
    const TextPos caret = GetCaret();
    if (caret.x == 0) return;
    const int prev = PrevCharPos(caret.y, caret.x);
    MoveCaretTo(TextPos(prev, caret.y));
    Buffer()->DeleteText(this, caret.y, prev, caret.y, caret.x, ACTION_BACKSPACE);
    IsLineChangedForView(caret.y);
}

void CEditView::Unindent() {
    if (!QueryEditable()) return;
    TextPos start, end;
    GetSelection(start, end);
    const int tabSize = TabSize();
    if (start != end && start.y != end.y) {
        CTextBuffer* buffer = Buffer();
        buffer->BeginUndoGroup(false);
        const int first = start.y;
        const int last = end.x == 0 ? end.y - 1 : end.y;
        const TextPos newStart(0, first);
        const TextPos newEnd =
            last + 1 < LineCount() ? TextPos(0, last + 1) : TextPos(LineLength(last), last);
        SetAnchor(newStart);
        SetSelection(newStart, newEnd);
        SetCaret(newEnd);
        EnsureVisible(newEnd);
        m_bHorzScrollBarLocked = true;
        for (int line = first; line <= last; ++line) {
            const char* text = LineText(line);
            const int len = LineLength(line);
            if (len == 0) continue;
            int count = 0;
            while (count < len && count < tabSize && text[count] == ' ') ++count;
            if (count < len && count < tabSize && text[count] == '\t') ++count;
            if (count > 0) buffer->DeleteText(this, line, 0, line, count, ACTION_INDENT);
        }
        m_bHorzScrollBarLocked = false;
        RecalcHorzScrollBar();
        buffer->EndUndoGroup(this);
        return;
    }
    const TextPos caret = GetCaret();
    if (caret.x <= 0) return;
    const int column = CalculateActualOffset(caret.y, caret.x);
    int target = column / tabSize * tabSize;
    if (target == column && target > 0) target -= tabSize;
    MoveCaretTo(TextPos(CharIndexFromColumn(caret.y, std::max(0, target)), caret.y));
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void CEditView::Cut() {
    if (!QueryEditable() || !HasSelection()) return;
    TextPos start, end;
    GetSelection(start, end);
    // The text leaves the buffer only once it is safe on the clipboard.
    if (!PutClipboardText(GetTextRange(start, end, "\r\n"))) return;
    MoveCaretTo(start);
    Buffer()->DeleteText(this, start.y, start.x, end.y, end.x, ACTION_CUT);
    Buffer()->RefreshChangeMarks();
}

void CEditView::Paste() {
    if (!QueryEditable()) return;
    std::string text;
    if (!GetClipboardText(text)) text.clear();
    PasteText(text, true);
}

void CEditView::PasteText(const std::string& text, bool replaceSelection) {
    CTextBuffer* buffer = Buffer();
    buffer->BeginUndoGroup(false);
    if (replaceSelection) DeleteCurrentSelection();
    if (!text.empty()) {
        const TextPos caret = GetCaret();
        int endLine = caret.y, endChar = caret.x;
        if (buffer->InsertText(this, caret.y, caret.x, text.c_str(), endLine, endChar,
                               ACTION_PASTE))
            MoveCaretTo(TextPos(endChar, endLine));
    }
    buffer->EndUndoGroup(this);
    if (size_t(buffer->LineCount()) != buffer->ReferenceLines.size() && UserPrompt() != nullptr)
        UserPrompt()->Beep(BeepKind::Warning);
    buffer->RefreshChangeMarks();
}

void CEditView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        CTextView::mousePressEvent(event);
        return;
    }
    // The desktop's selection goes in where the middle button points, as in every text field
    // of an X11 desktop; it does not replace the text selected here.
    const QPoint point = event->position().toPoint();
    std::string text;
    if (point.x() < MarginWidth() || IsDragSelecting() || !QueryEditable() ||
        !GetSelectionClipboardText(text) || text.empty())
        return;
    MoveCaretTo(CaretStopAt(point));
    PasteText(text, false);
}

// ---------------------------------------------------------------------------------------------
// Undo and redo

void CEditView::Undo() {
    if (Buffer() == nullptr || !Buffer()->CanUndo()) return;
    TextPos pos;
    if (Buffer()->Undo(pos)) MoveCaretTo(pos);
}

void CEditView::Redo() {
    if (Buffer() == nullptr || !Buffer()->CanRedo()) return;
    TextPos pos;
    if (Buffer()->Redo(pos)) MoveCaretTo(pos);
}

std::string CEditView::UndoMenuText() const {
    if (Buffer() == nullptr || !Buffer()->CanUndo()) return "&Undo\tCtrl+Z";
    std::string description;
    Buffer()->UndoDescription(description);
    return "&Undo " + description + "\tCtrl+Z";
}

std::string CEditView::RedoMenuText() const {
    if (Buffer() == nullptr || !Buffer()->CanRedo()) return "&Redo\tCtrl+Z";
    std::string description;
    Buffer()->RedoDescription(description);
    return "&Redo " + description + "\tCtrl+Y";
}

void CEditView::SetOverwriteMode(bool overwrite) { m_bOvrMode = overwrite; }

// ---------------------------------------------------------------------------------------------
// Replace

void CEditView::OnEditReplace() {
    if (!QueryEditable()) return;
    CReplaceDialog dialog(*this, this);
    ISettings* settings = Settings();
    if (settings != nullptr) {
        dialog.m_bMatchCase = settings->GetInt(REPLACE_SECTION, "MatchCase", 0) != 0;
        dialog.m_bWholeWord = settings->GetInt(REPLACE_SECTION, "WholeWord", 0) != 0;
        dialog.m_bRegex = settings->GetInt(REPLACE_SECTION, "Regex", 0) != 0;
        dialog.m_strText = settings->GetString(REPLACE_SECTION, "FindWhat", "");
        dialog.m_strNewText = settings->GetString(REPLACE_SECTION, "ReplaceWith", "");
    }
    TextPos start, end;
    GetSelection(start, end);
    if (start != end && start.y != end.y) {
        dialog.m_nScope = 0;
        dialog.m_bEnableScopeSelection = true;
        dialog.m_ptStartPos = dialog.m_ptBlockBegin = start;
        dialog.m_ptBlockEnd = end;
        // The view keeps the selection up to date while the replacements change the text.
        SetReplaceRange(start, end);
    } else {
        dialog.m_nScope = 1;
        dialog.m_bEnableScopeSelection = false;
        dialog.m_ptStartPos = GetCaret();
    }

    SetKeepSelectionVisible(true);
    dialog.exec();
    SetKeepSelectionVisible(false);

    if (IsReplaceRangeActive()) {
        TextPos rangeStart, rangeEnd;
        GetReplaceRange(rangeStart, rangeEnd);
        ReleaseReplaceRange();
        // Caret and anchor at its ends, so that Shift and an arrow key extend this selection.
        SetAnchor(rangeStart);
        SetCaret(rangeEnd);
        SetSelection(rangeStart, rangeEnd);
    }
    if (settings != nullptr) {
        settings->SetInt(REPLACE_SECTION, "MatchCase", dialog.m_bMatchCase ? 1 : 0);
        settings->SetInt(REPLACE_SECTION, "WholeWord", dialog.m_bWholeWord ? 1 : 0);
        settings->SetInt(REPLACE_SECTION, "Regex", dialog.m_bRegex ? 1 : 0);
        settings->SetString(REPLACE_SECTION, "FindWhat", dialog.m_strText);
        settings->SetString(REPLACE_SECTION, "ReplaceWith", dialog.m_strNewText);
    }
}


// ---------------------------------------------------------------------------------------------
// Commands

bool CEditView::OnCommand(int id) {
    switch (id) {
    case ID_EDIT_CUT: Cut(); return true;
    case ID_EDIT_PASTE: Paste(); return true;
    case ID_EDIT_DELETE: Delete(); return true;
    case ID_EDIT_DELETE_BACK: Backspace(); return true;
    case ID_EDIT_TAB: return true;  // tabs cannot go into a name
    case ID_EDIT_UNTAB: Unindent(); return true;
    case ID_EDIT_SWITCH_OVRMODE: m_bOvrMode = !m_bOvrMode; return true;
    case ID_EDIT_UNDO: Undo(); return true;
    case ID_EDIT_REDO: Redo(); return true;
    case ID_EDIT_REPLACE: OnEditReplace(); return true;
    default: return CTextView::OnCommand(id);
    }
}

bool CEditView::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
    case ID_EDIT_CUT: state.bEnabled = HasSelection(); return true;
    case ID_EDIT_PASTE: state.bEnabled = ClipboardHasText(); return true;
    case ID_EDIT_UNDO:
        state.bEnabled = Buffer() != nullptr && Buffer()->CanUndo();
        state.SetText(UndoMenuText());
        return true;
    case ID_EDIT_REDO:
        state.bEnabled = Buffer() != nullptr && Buffer()->CanRedo();
        state.SetText(RedoMenuText());
        return true;
    case ID_INDICATOR_OVR:
        state.bEnabled = m_bOvrMode;
        state.SetText("OVR");
        return true;
    case ID_EDIT_SWITCH_OVRMODE:
        state.bEnabled = true;
        state.bChecked = m_bOvrMode;
        return true;
    case ID_INDICATOR_READ:
        state.bEnabled = Buffer() != nullptr && Buffer()->IsReadOnly();
        return true;
    case ID_INDICATOR_ALWAYS_OFF: state.bEnabled = false; return true;
    case ID_EDIT_DELETE:
    case ID_EDIT_DELETE_BACK:
    case ID_EDIT_TAB:
    case ID_EDIT_UNTAB:
    case ID_EDIT_REPLACE: state.bEnabled = true; return true;
    default: return CTextView::OnUpdateCommand(id, state);
    }
}

}  // namespace quillet
