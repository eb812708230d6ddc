// The name editor: the edit view over the document's buffer, with the name-editing commands
// (case changes, Add Number, Fast Find) and keystroke macros.
#pragma once

#include <QBasicTimer>
#include <QFont>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/ILineMarks.h"
#include "editor/qt/CEditView.h"
#include "nameview/CKeyMacro.h"
#include "nameview/IMacroFileDialogs.h"
#include "nameview/IQuickFindBox.h"
#include "platform/Progress.h"

namespace quillet {

class CQuilletDoc;
class IFileSystem;

/// What the Dided Edoved command hands to the script dialog and takes back from it.
struct ScriptDialogExchange {
    std::string strScript;
    std::string strScriptName;
    std::string strNames;      ///< every line trimmed, CR LF between them
    std::string strTestInput;  ///< the first seven of those lines
    /// The file a line stands for: the folder and the name as read ("" past the names).
    std::function<std::string(int nLine)> fnFileOfLine;
    std::string strResult;     ///< after OK: the new names, CR LF between them
};
/// Shows the dialog modally; true when it closed with OK.
using ScriptDialogRunner = std::function<bool(ScriptDialogExchange&)>;

// Action ids of the name-editing commands; they have no description, so the undo entry
// names no action for them.
inline constexpr int ACTION_LOWER_CASE = 13;
inline constexpr int ACTION_UPPER_CASE = 14;
inline constexpr int ACTION_SWAP_CASE = 15;
inline constexpr int ACTION_CAPITALIZE = 16;
inline constexpr int ACTION_ADD_NUMBER = 14;  ///< shares Upper Case's id
inline constexpr int ACTION_UNICODE = 17;

/// Period of the replay timer, the replay's pace-maker.
inline constexpr int MACRO_REPLAY_INTERVAL_MS = 10;
/// How long one timer tick replays events: the rest of the period is the window's, so it
/// paints and takes Stop between the ticks.
inline constexpr int MACRO_REPLAY_SLICE_MS = 8;

/// "1 conflict", "N conflicts".
std::string ConflictCountText(size_t count);

class CQuilletView : public CEditView {
    Q_OBJECT

public:
    explicit CQuilletView(CQuilletDoc& doc, QWidget* parent = nullptr);
    ~CQuilletView() override;

    /// preferred where it is fixed pitch, else it with the first fixed-pitch family of "Courier"
    /// and "DejaVu Sans Mono": each character of a name takes whole cells.
    static QFont NameFont(const QFont& preferred);

    /// The document's buffer.
    CTextBuffer* FindBuffer() override;
    CQuilletDoc& Document() const { return m_Doc; }

    /// Where Fast Find puts its text; null: nowhere (the search still runs).
    void SetQuickFindBox(IQuickFindBox* box) { m_pQuickFindBox = box; }
    /// The save and open dialogs of the macro commands; null: the Qt file dialogs.
    void SetMacroFileDialogs(IMacroFileDialogs* dialogs);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // Name-editing commands
    void OnSwapCase();
    void OnLowerCase();
    void OnUpperCase();
    void OnCapitalize();
    void OnAddNumber();
    /// Compose, Decompose, Remove Accents, Transliterate to ASCII or Make Safe for Windows
    /// over the selection, or every line without one: one undo step; a line that is not UTF-8
    /// stays and is counted as skipped, and the status message tells both counts.
    void OnUnicodeCommand(int id);
    void OnFastFind();
    /// Where short messages go (the status bar); the last one is kept for tests.
    using StatusMessageSink = std::function<void(const std::string&)>;
    void SetStatusMessageSink(StatusMessageSink sink) { m_fnStatusMessage = std::move(sink); }
    const std::string& LastStatusMessage() const { return m_strLastStatus; }
    /// Dided Edoved: the names through the script dialog; on OK its result replaces the text.
    void OnScriptDialog();
    /// The file system the script dialog keeps its library with; null: none (no dialog).
    void SetFileSystem(IFileSystem* fileSystem) { m_pFileSystem = fileSystem; }
    /// Replaces the modal script dialog (tests); empty: the real dialog.
    void SetScriptDialogRunner(ScriptDialogRunner runner) { m_fnScriptDialog = std::move(runner); }

    /// Caret to the start of the next line whose rename would be refused, wrapping.
    void OnNextConflict();
    /// Where the margin's plan marks come from; null: no marks.
    void SetLineMarks(ILineMarks* marks) { m_pLineMarks = marks; }

    // ITextBufferView
    void OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster,
                         uint32_t hints, int line) override;

    // Keystroke macros
    void OnRecordMacro();
    void OnPlayMacro();
    void OnPlayMacroLoop();
    void OnStopMacro();
    void OnSaveMacro();
    void OnLoadMacro();
    /// One step of the replay: replays the next event, or ends a pass or the replay. Each
    /// tick of the replay timer takes steps for MACRO_REPLAY_SLICE_MS.
    void OnReplayTimer();

    const CKeyMacro& Macro() const { return m_Macro; }
    bool IsReplayTimerActive() const { return m_tmReplay.isActive(); }

    /// The script dialog's text and name, kept for the life of the view.
    std::string m_strScript;
    std::string m_strScriptName;

protected:
    void DrawMarginRow(QPainter& painter, const QRect& rect, int line) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    /// Text committed by an input method is recorded as the characters it types.
    void inputMethodEvent(QInputMethodEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    /// The frame of the case commands: the selection's text through transform as one undo
    /// step, the selection and caret as they were.
    void TransformSelection(std::string (*transform)(const std::string&), int action);
    /// Puts make(selected text, selection start) in place of the selection as one undo step,
    /// keeping the selection and the caret where they were.
    void ReplaceSelectionWith(const std::function<std::string(const std::string&, TextPos)>& make,
                              int action);
    void RecordKeyEvent(const QKeyEvent& event);
    void ReplayEvent(const MacroEvent& event);
    void OnReplayTick();
    /// Every way a replay ends: the timer stops and a loop's progress reports its end.
    void StopReplayTimer();
    IMacroFileDialogs& FileDialogs();
    /// The line whose margin row holds point, or -1.
    int LineOfMarginPoint(QPoint point);

    CQuilletDoc& m_Doc;
    bool RunScriptDialog(ScriptDialogExchange& exchange);
    void ShowStatusMessage(const std::string& text);

    IQuickFindBox* m_pQuickFindBox = nullptr;
    ILineMarks* m_pLineMarks = nullptr;
    IFileSystem* m_pFileSystem = nullptr;
    ScriptDialogRunner m_fnScriptDialog;
    StatusMessageSink m_fnStatusMessage;
    std::string m_strLastStatus;
    IMacroFileDialogs* m_pFileDialogs = nullptr;
    std::unique_ptr<IMacroFileDialogs> m_pOwnFileDialogs;
    CKeyMacro m_Macro;
    QBasicTimer m_tmReplay;
    bool m_bInReplayTick = false;  ///< a replayed event that runs a modal loop must not nest ticks
    std::unique_ptr<CProgressScope> m_pLoopProgress;  ///< the passes of Play in Loop
};

}  // namespace quillet
