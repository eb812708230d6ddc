// The text view's key table, commands, status texts and clipboard access.
#include "editor/qt/CTextView.h"

#include <QApplication>

#include <algorithm>

#include "editor/qt/Utf8Line.h"

namespace quillet {

// ---------------------------------------------------------------------------------------------
// Keys and commands

const std::vector<CTextView::KeyBinding>& CTextView::DefaultKeyTable() {
    static const std::vector<KeyBinding> table = CCommandTable::ViewKeys(CommandTarget::TextView);
    return table;
}

void CTextView::AddKeyBindings(CommandTarget layer) {
    for (const KeyBinding& binding : CCommandTable::ViewKeys(layer))
        AddKeyBinding(binding.key, binding.nCommand);
}

static QKeyCombination NormalizedKey(QKeyCombination key) {
    const Qt::KeyboardModifiers relevant = Qt::ShiftModifier | Qt::ControlModifier |
                                           Qt::AltModifier | Qt::MetaModifier;
    return QKeyCombination(key.keyboardModifiers() & relevant, key.key());
}

int CTextView::CommandForKey(QKeyCombination key) const {
    key = NormalizedKey(key);
    for (const KeyBinding& binding : m_aKeyTable)
        if (binding.key == key) return binding.nCommand;
    return 0;
}

void CTextView::AddKeyBinding(QKeyCombination key, int command) {
    key = NormalizedKey(key);
    for (KeyBinding& binding : m_aKeyTable) {
        if (binding.key == key) {
            binding.nCommand = command;
            return;
        }
    }
    m_aKeyTable.push_back({key, command});
}

void CTextView::keyPressEvent(QKeyEvent* event) {
    const int command = CommandForKey(event->keyCombination());
    if (command != 0) {
        TextPos start, end;
        GetSelection(start, end);
        // A command nobody here handles goes on to the parent, as an unbound key would.
        event->setAccepted(OnCommand(command));
        TextPos newStart, newEnd;
        GetSelection(newStart, newEnd);
        if (newStart != start || newEnd != end) PublishSelection();
        return;
    }
    OnUnboundKey(event);
}

bool CTextView::event(QEvent* event) {
    // While the view has focus, a key of its table wins over a window-wide shortcut, but only
    // for a command that the view answers for: Find, for one, stays with whoever handles it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int command = CommandForKey(key->keyCombination());
        CommandState state;
        if (command != 0 && OnUpdateCommand(command, state)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CTextView::focusNextPrevChild(bool) {
    return false;  // Tab and Shift+Tab are commands of the editor
}

bool CTextView::OnCommand(int id) {
    switch (id) {
    case ID_EDIT_CHAR_LEFT: case ID_EDIT_EXT_CHAR_LEFT: MoveLeft(id & 1); return true;
    case ID_EDIT_CHAR_RIGHT: case ID_EDIT_EXT_CHAR_RIGHT: MoveRight(id & 1); return true;
    case ID_EDIT_WORD_LEFT: case ID_EDIT_EXT_WORD_LEFT: MoveWordLeft(id & 1); return true;
    case ID_EDIT_WORD_RIGHT: case ID_EDIT_EXT_WORD_RIGHT: MoveWordRight(id & 1); return true;
    case ID_EDIT_LINE_UP: case ID_EDIT_EXT_LINE_UP: MoveUp(id & 1); return true;
    case ID_EDIT_LINE_DOWN: case ID_EDIT_EXT_LINE_DOWN: MoveDown(id & 1); return true;
    case ID_EDIT_SCROLL_UP: ScrollLineUp(); return true;
    case ID_EDIT_SCROLL_DOWN: ScrollLineDown(); return true;
    case ID_EDIT_PAGE_UP: case ID_EDIT_EXT_PAGE_UP: MovePageUp(id & 1); return true;
    case ID_EDIT_PAGE_DOWN: case ID_EDIT_EXT_PAGE_DOWN: MovePageDown(id & 1); return true;
    case ID_EDIT_LINE_END: case ID_EDIT_EXT_LINE_END: MoveLineEnd(id & 1); return true;
    case ID_EDIT_HOME: case ID_EDIT_EXT_HOME: MoveLineStart(id & 1); return true;
    case ID_EDIT_TEXT_BEGIN: case ID_EDIT_EXT_TEXT_BEGIN: MoveTextStart(id & 1); return true;
    case ID_EDIT_TEXT_END: case ID_EDIT_EXT_TEXT_END: MoveTextEnd(id & 1); return true;
    case ID_EDIT_SELECT_ALL: SelectAll(); return true;
    case ID_EDIT_COPY: Copy(); return true;
    case ID_EDIT_TOGGLE_BOOKMARK: ToggleUnnumberedBookmark(); return true;
    case ID_EDIT_NEXT_BOOKMARK: NextBookmark(); return true;
    case ID_EDIT_PREV_BOOKMARK: PrevBookmark(); return true;
    case ID_EDIT_CLEAR_BOOKMARKS: ClearBookmarks(); return true;
    case ID_EDIT_FIND: OnEditFind(); return true;
    case ID_EDIT_REPEAT: FindNext(); return true;
    case ID_EDIT_FIND_PREVIOUS: FindPrevious(); return true;
    default: break;
    }
    if (id >= ID_EDIT_TOGGLE_BOOKMARK0 && id <= ID_EDIT_TOGGLE_BOOKMARK0 + 9) {
        ToggleBookmark(id - ID_EDIT_TOGGLE_BOOKMARK0);
        return true;
    }
    if (id >= ID_EDIT_GO_BOOKMARK0 && id <= ID_EDIT_GO_BOOKMARK0 + 9) {
        GoToBookmark(id - ID_EDIT_GO_BOOKMARK0);
        return true;
    }
    return false;
}

bool CTextView::IsCommandHandled(int id) const {
    return (id >= ID_EDIT_CHAR_LEFT && id <= ID_EDIT_EXT_TEXT_END) ||
           (id >= ID_EDIT_TOGGLE_BOOKMARK0 && id <= ID_EDIT_GO_BOOKMARK0 + 9);
}

bool CTextView::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
    case ID_EDIT_SELECT_ALL: state.bEnabled = true; return true;
    case ID_EDIT_COPY: state.bEnabled = HasSelection(); return true;
    case ID_EDIT_TOGGLE_BOOKMARK: state.bEnabled = true; return true;
    case ID_EDIT_NEXT_BOOKMARK:
    case ID_EDIT_PREV_BOOKMARK:
    case ID_EDIT_CLEAR_BOOKMARKS: state.bEnabled = m_bBookmarkExist; return true;
    case ID_EDIT_FIND: state.bEnabled = true; return true;
    case ID_EDIT_REPEAT:
    case ID_EDIT_FIND_PREVIOUS: state.bEnabled = m_bLastSearch; return true;
    case ID_INDICATOR_POSITION:
        state.bEnabled = true;
        state.SetText(PositionText());
        return true;
    case ID_INDICATOR_CRLF:
        state.bEnabled = m_pBuffer != nullptr;
        state.SetText(LineBreakText());
        return true;
    default: break;
    }
    if (IsCommandHandled(id)) {
        state.bEnabled = true;
        return true;
    }
    return false;
}

std::string CTextView::PositionText() const {
    const int characters =
        utf8::CharCount(LineText(m_ptCursorPos.y), LineLength(m_ptCursorPos.y), m_ptCursorPos.x);
    return "Ln " + std::to_string(m_ptCursorPos.y + 1) + ", Col " + std::to_string(characters + 1);
}

std::string CTextView::LineBreakText() const {
    if (m_pBuffer == nullptr) return {};
    switch (m_pBuffer->GetLineBreakMode()) {
    case LINEBREAK_DOS: return "DOS";
    case LINEBREAK_UNIX: return "UNIX";
    case LINEBREAK_MAC: return "MAC";
    default: return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Clipboard

bool CTextView::ClipboardHasText() {
    std::string text;
    return m_pClipboard != nullptr && m_pClipboard->GetText(text);
}

/// Other programs here expect a lone LF between lines.
static std::string WithPlainBreaks(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
    return plain;
}

/// The buffer breaks lines at CR; text from other programs breaks them with a lone LF.
static std::string WithBufferBreaks(const std::string& raw) {
    std::string text;
    text.reserve(raw.size() + raw.size() / 8);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) text += '\r';
        text += raw[i];
    }
    return text;
}

bool CTextView::PutClipboardText(const std::string& text) {
    if (text.empty() || m_pClipboard == nullptr) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = m_pClipboard->SetText(WithPlainBreaks(text));
    QApplication::restoreOverrideCursor();
    return done;
}

bool CTextView::GetClipboardText(std::string& text) {
    std::string raw;
    if (m_pClipboard == nullptr || !m_pClipboard->GetText(raw)) return false;
    text = WithBufferBreaks(raw);
    return true;
}

void CTextView::PublishSelection() {
    if (!HasSelection() || m_pClipboard == nullptr) return;
    TextPos start, end;
    GetSelection(start, end);
    m_pClipboard->SetSelectionText(WithPlainBreaks(GetTextRange(start, end, "\r\n")));
}

bool CTextView::GetSelectionClipboardText(std::string& text) {
    std::string raw;
    if (m_pClipboard == nullptr || !m_pClipboard->GetSelectionText(raw)) return false;
    text = WithBufferBreaks(raw);
    return true;
}

void CTextView::Copy() {
    if (!HasSelection()) return;
    TextPos start, end;
    GetSelection(start, end);
    PutClipboardText(GetTextRange(start, end, "\r\n"));
}

}  // namespace quillet
