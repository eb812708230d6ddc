// The document: the folder's name list, the buffer that shows it, applying and undoing renames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CBatchSteps.h"
#include "core/CLivePlan.h"
#include "core/JournalBatch.h"
#include "editor/CTextBuffer.h"
#include "platform/CommandIds.h"
#include "platform/IFileSystem.h"
#include "platform/Progress.h"

namespace quillet {

class CFolderHandle;
class CFolderNameIndex;
class CJournal;
class CJournalWriter;
class CNameBlock;
class CQuilletDoc;
class IFileSystem;
class IFolderPane;
class ISettings;
class IUserPrompt;

inline constexpr int SORT_BY_NAME = 0;
inline constexpr int SORT_AS_ON_DISK = 1;
inline constexpr int SORT_NATURAL = 2;  ///< digits by value: photo2 before photo10
inline constexpr int SORT_BY_DATE = 3;  ///< modification time, oldest first
inline constexpr int SORT_BY_SIZE = 4;  ///< smallest first

/// What start-up recovery does with a batch that stopped before its end.
enum class RecoveryChoice {
    ASK,   ///< the window: the user chooses "Undo Them" or "Keep Them"
    KEEP,  ///< the command line: the renames stay, and the caller tells how to undo them
};

/// Whether SetJournal reads the journal's newest batch as the batch of written changes.
enum class WrittenChanges {
    READ,  ///< Undo Last Written Changes can reverse the last apply of an earlier run
    SKIP,  ///< a run that only applies need not read it
    /// Neither read nor kept: an apply leaves the batch of written changes empty in memory,
    /// the journal alone holding it (the command line's --apply, which never undoes and ends).
    JOURNAL_ONLY,
};

/// The document's buffer: it never lets the document count as modified.
class CDocTextBuffer : public CTextBuffer {
public:
    explicit CDocTextBuffer(CQuilletDoc* doc) : m_pDoc(doc) {}
    void SetModified(bool modified) override;

private:
    CQuilletDoc* m_pDoc;
};

class CQuilletDoc : public ICommandTarget {
public:
    /// Reads "Settings"/"Sort".
    CQuilletDoc(IFileSystem& fileSystem, IUserPrompt& prompt, ISettings& settings);
    /// Writes "Settings"/"Sort" and, when a folder was read, "Settings"/"LastPath".
    ~CQuilletDoc() override;

    /// One empty line (CR LF mode): the state at start-up.
    bool OnNewDocument();
    void DeleteContents();

    /// Reads the folder's plain files into the name list and the buffer; false if the folder
    /// cannot be listed (the name list is then empty and the buffer unchanged). An empty path
    /// names no folder: nothing is read and m_strFolder is emptied.
    bool LoadFolder(const std::string& path);
    /// The file line stands for, as Apply pairs lines with names: the folder and the name as
    /// read; "" past the names or before a folder was read.
    std::string FileOfLine(int line) const;
    void FillBuffer();
    /// Reads m_strFolder again through the folder pane; nothing without pane or folder.
    void ReloadFolder();

    /// Renames every file whose line differs from its name, in list order; the renames that
    /// took place become the batch of written changes.
    void OnApplyChanges();
    /// Renames the batch back, last rename first, and empties it. With a journal, the batch
    /// is the journal's newest one (another process may have written it meanwhile).
    void OnUndoWrittenChanges();

    /// The journal that every apply and undo writes before its first move; without one
    /// (tests of the renaming rules alone) they run unrecorded. Setting it reads the batch of
    /// written changes from it unless told to skip it, so the undo survives the program.
    void SetJournal(CJournal* journal, WrittenChanges written = WrittenChanges::READ);
    CJournal* Journal() const { return m_pJournal; }
    /// Reverses batch id of the journal as Undo Last Written Changes does, after its question
    /// when ask is set; a batch that cannot be undone is refused with a message saying why.
    /// True when the undo ran.
    bool UndoJournalBatch(uint64_t id, bool ask);
    /// Settles every batch of the journal that stopped before its end, as choice says, and
    /// gives the sentence that tells of each ("The last apply in … stopped after K of N
    /// renames."). Files left under a temporary name get their planned or their old name.
    std::vector<std::string> RecoverInterrupted(RecoveryChoice choice);
    /// Plays the apply through against the folder's listing without moving anything: shows
    /// every message Apply would show, in its order, and tells onMove of each line that Apply
    /// would rename. False when the line count alone refuses the apply.
    bool DryRunApply(const std::function<void(size_t line, std::string_view newName)>& onMove);
    /// DryRunApply for Resolve Swaps and Chains, from the rename plan: the renames in list
    /// order, and for each refused line the message Apply would show; where Apply leaves it
    /// to the system, the system's answer as the disk foretells it, or else the plan's reason.
    bool DryRunPlan(const std::function<void(size_t line, std::string_view newName)>& onMove);
    /// Apply's line-count check: shows the refusal and gives false when the buffer's lines
    /// and the names differ in number.
    bool CheckLineCount();
    /// The new name line i asks Apply for, in newName (valid until the next change); false
    /// when it asks for none. A line of blanks shows "An Empty Line?".
    bool NewNameForLine(size_t i, std::string_view& newName);
    /// One rename with its checks and messages; never replaces a file. A change of letter
    /// case only goes through a temporary name, so it works where the file system folds case.
    bool RenameFile(const std::string& oldPath, const std::string& newPath, bool caseOnly);
    bool FileExists(const std::string& path);

    /// The order of the moves of Apply; also what the plan, and so the marks, assume.
    void SetApplyOrder(ApplyOrder order) { m_Plan.SetOrder(order); }
    ApplyOrder GetApplyOrder() const { return m_Plan.Order(); }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    /// Where reading a folder, Apply and Undo Last Written Changes tell how far they got.
    void SetProgressCallback(ProgressCallback fnProgress) { m_fnProgress = std::move(fnProgress); }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }

    CDocTextBuffer m_TextBuffer;
    std::string m_strFolder;  ///< always ends in "/"; empty until a folder was read
    /// The buffer's ReferenceLines read this list in place once FillBuffer ran, so it changes
    /// only through LoadFolder, which first hands the buffer the list it showed.
    std::vector<std::string> m_aOriginalNames;
    std::string m_strText;  ///< the names joined with CR LF, as last loaded into the buffer
    int m_nSortMode = SORT_BY_NAME;
    IFolderPane* m_pFolderPane = nullptr;  ///< not owned; set by the folder pane
    std::vector<std::string> m_aWrittenOld;
    std::vector<std::string> m_aWrittenNew;
    uint64_t m_nWrittenBatch = 0;  ///< the journal's id of that batch; 0 when unrecorded
    /// The folder's sub-folders as last read: names that no file can take.
    std::vector<DirEntry> m_aSubFolders;
    /// What Apply would do with each line, kept current as the lines change.
    CLivePlan m_Plan{m_TextBuffer, m_strFolder, m_aOriginalNames, m_aSubFolders};

private:
    /// Undo Last Written Changes' question, also before the undo of a batch of the history.
    static constexpr const char* MSG_UNDO_QUESTION =
        "This will Undo the last changes written to disk.\nDo you wan't to continue? ";

    enum LineKind { LINE_UNCHANGED, LINE_BLANK, LINE_RENAMED };
    /// NewNameForLine without its message: whether line i is left alone, blank, or renamed.
    LineKind LineOutcome(size_t i, std::string_view& newName);
    using BatchStep = CBatchSteps::Step;
    /// Resolve Swaps and Chains: the plan's moves in an order where each target is free, a
    /// cycle going through a temporary name, then the refused lines in list order.
    void AddOrderedSteps(CBatchSteps& steps);
    /// The message with which an ordered apply refuses a line without trying its move, or
    /// empty where the move is tried.
    static std::string PlanRefusal(PlanOutcome outcome, const std::string& newPath);
    /// The name of this folder that a path such as "./x" or "sub/../x" leads to, as the
    /// system walks it; empty for a path that leads elsewhere or through no folder.
    std::string NameBackInFolder(std::string_view path);
    /// A path in folder, prefix plus a random part, where nothing is now.
    std::string FreeTempPath(const std::string& folder, const char* prefix);
    /// Runs the steps as one batch in their folder: the journal's plan first (nothing moves when
    /// it cannot be written, and false says so), then every move in order, each recorded.
    /// The moves of an apply that took place become the batch of written changes (old path,
    /// where it went), unless the journal was set without it.
    bool RunBatch(BatchKind kind, uint64_t undoes, CBatchSteps& steps);
    /// m_aWrittenOld/m_aWrittenNew from the journal's newest batch, when that is an apply
    /// that moved files and was not undone; empty otherwise.
    void ReadWrittenBatch();

    /// RenameFile inside a batch (m_pNameIndex set): DONE when the file is at newPath,
    /// AT_TEMP when a case change could neither finish nor go back (tempPath then holds where
    /// the file is), FAILED when it did not move.
    MoveOutcome MoveWithChecks(const std::string& oldPath, const std::string& newPath,
                               bool caseOnly, std::string& tempPath);
    /// Whether a batch of this kind fills a name only to park a file there (a cycle's
    /// temporary name), as the plan's order and an undo do; in list order a name the batch
    /// fills is one a line asked for.
    bool ParksInTemp(BatchKind kind) const;
    /// After the move of step nStep out of a cycle's temporary name failed: the file parked
    /// there goes back to its own name, or the user is told where it is.
    void PutBackParked(CBatchSteps& steps, size_t nStep);
    /// One no-replace move, inside the batch's open folder when there is one.
    FsResult MoveOne(const std::string& oldPath, const std::string& newPath);
    MoveOutcome MoveCaseOnly(const std::string& oldPath, const std::string& newPath,
                             std::string& tempPath);
    /// The message for a move that failed with error: the file missing, the name taken, or
    /// the new path with the system's reason.
    void ReportFailedMove(const std::string& oldPath, const std::string& newPath, bool oldExists,
                          int error);
    void ReportFailedMove(const std::string& oldPath, const std::string& newPath, int error) {
        ReportFailedMove(oldPath, newPath, FileExists(oldPath), error);
    }
    bool AskYesNo(const std::string& question);
    /// Empties the name list; the buffer keeps the names its lines were read with.
    void ClearNames();
    /// The names listed in folder, in the order m_nSortMode names.
    std::vector<std::string> SortNames(const std::string& folder, const CNameBlock& listed);

    IFileSystem& m_FileSystem;
    IUserPrompt& m_Prompt;
    ISettings& m_Settings;
    bool m_bModified = false;
    ProgressCallback m_fnProgress;
    /// The exact names of the folders the running apply, undo or rename touches; null
    /// outside one.
    CFolderNameIndex* m_pNameIndex = nullptr;
    /// The folder of the running apply or undo, open so its moves are relative to it; null
    /// outside one.
    const CFolderHandle* m_pOpenFolder = nullptr;
    CJournal* m_pJournal = nullptr;  ///< not owned
    /// False when the journal was set with WrittenChanges::JOURNAL_ONLY: an apply leaves the
    /// batch of written changes empty.
    bool m_bKeepWrittenBatch = true;
    /// The running batch's journal, and the move it is at with its planned temporary name
    /// (a full path; empty when the move is no case change); null outside a recorded batch.
    CJournalWriter* m_pWriter = nullptr;
    size_t m_nJournalMove = 0;
    std::string m_strPlannedTemp;
    std::string m_strBatchFolder;
};

}  // namespace quillet
