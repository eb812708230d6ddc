// The document: the folder's name list, the buffer that shows it, applying and undoing renames.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/CTextBuffer.h"
#include "platform/CommandIds.h"

namespace quillet {

class CFolderNameIndex;
class CQuilletDoc;
class IFileSystem;
class IFolderPane;
class ISettings;
class IUserPrompt;

inline constexpr int SORT_BY_NAME = 0;
inline constexpr int SORT_AS_ON_DISK = 1;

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
    /// cannot be listed (the name list is then empty and the buffer unchanged).
    bool LoadFolder(const std::string& path);
    void FillBuffer();
    /// Reads m_strFolder again through the folder pane; nothing without pane or folder.
    void ReloadFolder();

    /// Renames every file whose line differs from its name, in list order; the renames that
    /// took place become the batch of written changes.
    void OnApplyChanges();
    /// Renames the batch back, last rename first, and empties it.
    void OnUndoWrittenChanges();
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

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }

    CDocTextBuffer m_TextBuffer;
    std::string m_strFolder;  ///< always ends in "/"; empty until a folder was read
    std::vector<std::string> m_aOriginalNames;
    std::string m_strText;  ///< the names joined with CR LF, as last loaded into the buffer
    int m_nSortMode = SORT_BY_NAME;
    IFolderPane* m_pFolderPane = nullptr;  ///< not owned; set by the folder pane
    std::vector<std::string> m_aWrittenOld;
    std::vector<std::string> m_aWrittenNew;

private:
    /// RenameFile inside a batch (m_pNameIndex set); landedAt receives where the file went when it moved at all (newPath, or
    /// the temporary name when a case change could neither finish nor go back), else empty.
    bool MoveWithChecks(const std::string& oldPath, const std::string& newPath, bool caseOnly,
                        std::string& landedAt);
    bool MoveCaseOnly(const std::string& oldPath, const std::string& newPath,
                      std::string& landedAt);
    /// The message for a move that failed with error: the file missing, the name taken, or
    /// the new path with the system's reason.
    void ReportFailedMove(const std::string& oldPath, const std::string& newPath, int error);
    bool AskYesNo(const std::string& question);

    IFileSystem& m_FileSystem;
    IUserPrompt& m_Prompt;
    ISettings& m_Settings;
    bool m_bModified = false;
    /// The exact names of the folders the running apply, undo or rename touches; null
    /// outside one.
    CFolderNameIndex* m_pNameIndex = nullptr;
};

}  // namespace quillet
