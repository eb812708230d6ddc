// The editing layer over CTextView: typing, delete keys, clipboard, undo and redo. Each line is
// a file name, so typing refuses what a name cannot hold and the delete keys stay in one line.
#pragma once

#include <memory>
#include <string>

#include "editor/qt/CTextView.h"
#include "platform/IUserPrompt.h"

namespace quillet {

class CEditView : public CTextView {
    Q_OBJECT

public:
    explicit CEditView(QWidget* parent = nullptr);
    ~CEditView() override;

    /// A buffer is attached and it is not read-only.
    virtual bool QueryEditable() const;
    void Reset() override;
    void OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster,
                         uint32_t hints, int line) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    /// Types one character (a Unicode scalar value) as a key press would, without the
    /// modifier and mouse-button checks: refused characters are dropped silently.
    void TypeCharacter(char32_t c);
    /// True when typing c is refused: control codes and " * / : < > ? \ |.
    static bool IsRefusedCharacter(char32_t c);

    bool DeleteCurrentSelection();
    bool ReplaceSelection(const std::string& text);
    /// Replaces the length bytes at pos on their line, which may be none (nothing to delete,
    /// so one undo step), and selects the text put there as ReplaceSelection does.
    bool ReplaceMatch(TextPos pos, int length, const std::string& text);

    void Cut();
    void Paste();
    void Delete();
    void Backspace();
    void Unindent();
    void Undo();
    void Redo();
    void SetOverwriteMode(bool overwrite);
    /// The Replace dialog, when the view is editable.
    void OnEditReplace();
    bool IsOverwriteMode() const { return m_bOvrMode; }

    /// "&Undo Typing\tCtrl+Z" and the like, as the undo and redo menu entries show them.
    std::string UndoMenuText() const;
    std::string RedoMenuText() const;

    /// While active, the replace range follows every change of the text.
    void SetReplaceRange(TextPos start, TextPos end);
    void ReleaseReplaceRange();
    bool IsReplaceRangeActive() const { return m_bSelectionPushed; }
    void GetReplaceRange(TextPos& start, TextPos& end) const;

protected:
    void OnUnboundKey(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;

private:
    /// Inserts text at the caret (ACTION_PASTE) as one undo step, in place of the selection
    /// when replaceSelection; beeps when the lines no longer match the names read.
    void PasteText(const std::string& text, bool replaceSelection);
    /// Inserts text at start (ACTION_REPLACE), selects it and puts caret and anchor at its end.
    void InsertReplacement(TextPos start, const std::string& text);

    bool m_bOvrMode = false;
    bool m_bSelectionPushed = false;  ///< the replace range is active
    TextPos m_ptSavedSelStart;
    TextPos m_ptSavedSelEnd;
};

}  // namespace quillet
