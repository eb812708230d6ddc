// The Dided Edoved dialog: write a script, try it on sample names, keep it in the script library
// and run it over every name.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "meta/CFileFacts.h"
#include "platform/qt/CQtMessagePump.h"
#include "script/CBasic.h"
#include "script/CScriptRunner.h"
#include "script/ScriptNames.h"

class QGroupBox;
class QHBoxLayout;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillet {

class COutputList;
class CDeferredSync;
class CPaintPacer;
class CScriptEditor;
class IFileSystem;
class IUserPrompt;

/// Modal: the opener sets the public fields, calls exec() and reads them back. Whatever the
/// outcome m_strScript holds what the editor showed last; m_strResult is meant only after OK.
/// While a run is under way only "Stop" (and the display-only output list) stays enabled, and
/// the dialog cannot be closed: the interpreter is not built for a run inside a run, nor for
/// losing its dialog under a running script.
class CScriptDlg : public QDialog {
    Q_OBJECT
public:
    /// The dialog's control ids; Control(id) gives the widget.
    enum ControlId {
        IDC_RUN_SCRIPT = 1,
        IDC_CLOSE = 2,
        IDC_TEST_INPUT = 1002,
        IDC_TEST_OUTPUT = 1003,
        IDC_TEST_RUN = 1012,
        IDC_STOP = 1014,
        IDC_SAVE_SCRIPT = 1015,
        IDC_SCRIPT_NAME = 1016,
        IDC_DELETE_SCRIPT = 1017,
        IDC_SNIPPETS = 1018,
        IDC_SCRIPT_LIST = 1081,
        IDC_SCRIPT_EDITOR = 10000,
        IDC_OUTPUT_LIST = 10001,
    };

    /// strScriptFolder is the script library (see DefaultScriptFolder); "/" is added when
    /// missing. Prompt and file system are not owned and must outlive the dialog.
    CScriptDlg(IUserPrompt& prompt, IFileSystem& fileSystem, std::string strScriptFolder,
               QWidget* pParent = nullptr);
    ~CScriptDlg() override;

    /// The program's script library: "Scripts/" beside the program file when that folder
    /// exists, else the per-user folder, created when missing.
    static std::string DefaultScriptFolder(IFileSystem& fileSystem);
    /// The entries of the snippet list, in their order.
    static const std::vector<std::string>& SnippetEntries();
    /// The text a double click on a snippet entry inserts into the script.
    static std::string SnippetText(const std::string& strEntry);

    // Exchanged with the opener.
    std::string m_strScript;                    ///< in: the script; out: the editor's text
    std::string m_strScriptName = SCRIPT_NEW_NAME;  ///< box "Script Name"
    std::string m_strNames;      ///< in: every name, CR LF between them
    /// in: the file a line of m_strNames stands for (the folder and the name as read), which
    /// the file-fact functions read during Run Script; "" (or no function) where there is none.
    std::function<std::string(int nLine)> m_fnFileOfLine;
    std::string m_strTestInput;  ///< box "Test Input", CR LF between lines
    std::string m_strTestOutput; ///< box "Test Output"
    std::string m_strResult;     ///< out, after OK: the new names, CR LF between them

    const std::string& ScriptFolder() const { return m_strScriptFolder; }
    bool IsRunning() const { return m_bRunning; }
    QWidget* Control(int nId) const { return m_mapControls.value(nId); }
    CScriptEditor* Editor() const { return m_pEditor; }
    COutputList* OutputList() const { return m_pOutput; }
    /// Files done out of "FileCount" of the current or last run.
    QProgressBar* Progress() const { return m_pProgress; }

    /// Runs once, when the dialog is first shown (after the opener set the fields).
    bool OnInitDialog();
    void OnRunScript();
    void OnTestRun();
    void OnStop();
    void OnSelectScript();
    void OnSaveScript();
    void OnDeleteScript();
    void OnInsertSnippet();
    void FillScriptList();

    /// Sizes the dialog to fit available (a screen's free area) with its frame, and moves it
    /// inside; the first show does this with the dialog's own screen.
    void FitToScreen(const QRect& available);

protected:
    void showEvent(QShowEvent* pEvent) override;
    /// Every way of closing ends here: refused during a run; otherwise the editor's text is
    /// copied into m_strScript first.
    void done(int nResult) override;
    /// Enter on a snippet inserts it, as a left double click does.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void BuildControls();
    /// Names a control and files it under its id for Control().
    void Remember(int nId, QWidget* pWidget, const char* pszName);
    /// The script editor, the output list and the progress bar, top to bottom.
    QVBoxLayout* BuildScriptPane();
    /// The script list, the name box, Save and Delete, and the snippet list.
    void BuildLibraryControls();
    /// "Test / Debug": the two boxes and Test Run.
    QGroupBox* BuildTestBox();
    /// The right-hand column: the library's controls with their labels over the test box.
    QScrollArea* BuildSideColumn(QGroupBox* pTestBox);
    /// Close, Run and Stop along the bottom.
    QHBoxLayout* BuildButtons();
    void SetTabOrder();
    void ReadBoxes();
    void WriteBoxes();
    void CopyEditorText();
    CScriptRunner::Result RunOverNames(const std::string& strSource, CScriptRunner::Finish finish);
    void SetRunning(bool bRunning);
    void ShowProgress(int nDone, int nCount);
    void ApplyProgress();
    /// The selected entry of the script list as its file name; false without a selection.
    bool SelectedScript(int& nRow, std::string& strEntry) const;

    IUserPrompt& m_Prompt;
    IFileSystem& m_FileSystem;
    std::string m_strScriptFolder;
    std::string m_strHeldScript;  ///< the editor text before the first saved script was picked

    CBasic m_Basic;
    CFileFacts m_FileFacts;  ///< the file of the line being run, for the file-fact functions
    CQtMessagePump m_Pump;
    std::unique_ptr<CScriptRunner> m_pRunner;

    CScriptEditor* m_pEditor = nullptr;
    COutputList* m_pOutput = nullptr;
    QProgressBar* m_pProgress = nullptr;
    std::unique_ptr<CPaintPacer> m_pProgressPacer;  ///< a run moves the bar once per file
    std::unique_ptr<CDeferredSync> m_pProgressSync;  ///< and tells it the count only when it matters
    int m_nShownDone = 0, m_nShownCount = 0;
    QListWidget* m_pScriptList = nullptr;
    QListWidget* m_pSnippetList = nullptr;
    QLineEdit* m_pNameBox = nullptr;
    QPlainTextEdit* m_pTestInput = nullptr;
    QPlainTextEdit* m_pTestOutput = nullptr;
    QPushButton* m_pStopButton = nullptr;
    QHash<int, QWidget*> m_mapControls;
    QPointer<QWidget> m_pFocusBeforeRun;

    bool m_bInitialised = false;
    bool m_bFitted = false;  ///< sized to its screen at the first show
    bool m_bRunning = false;
};

}  // namespace quillet
