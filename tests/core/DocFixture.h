// A document over a real temporary folder, with a scripted prompt, in-memory settings, a
// folder pane that reads folders back into it, and a file system that can refuse chosen moves.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CJournal.h"
#include "core/CQuilletDoc.h"
#include "core/IFolderPane.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "platform/FileIo.h"
#include "platform/InjectingFileSystem.h"
#include "support/TempFolder.h"

namespace quillet::test {

/// The real file system; Move fails, touching nothing, with the errno that m_fnFailMove gives
/// (0: the move is made).
class CFailingFileSystem : public IFileSystem {
public:
    FsResult ListFolder(const std::string& path, std::vector<DirEntry>& entries) override {
        ++m_nListings;
        return m_Real.ListFolder(path, entries);
    }
    bool Exists(const std::string& path) override {
        if (m_fnFailLookup && m_fnFailLookup(path) != 0) return false;
        return m_Real.Exists(path);
    }
    using IFileSystem::Move;
    FsResult Move(const std::string& oldPath, const std::string& newPath,
                  CFolderNameIndex* names) override {
        ++m_nMoves;
        if (m_fnFailMove) {
            if (int error = m_fnFailMove(oldPath, newPath); error != 0) return {false, error};
        }
        return m_Real.Move(oldPath, newPath, names);
    }
    FsResult MoveInFolder(const CFolderHandle& folder, const std::string& oldPath,
                          const std::string& newPath, CFolderNameIndex* names) override {
        ++m_nMoves;
        if (m_fnFailMove) {
            if (int error = m_fnFailMove(oldPath, newPath); error != 0) return {false, error};
        }
        return m_Real.MoveInFolder(folder, oldPath, newPath, names);
    }
    int OpenFolder(const std::string& path) override {
        m_aOpened.push_back(path);
        return m_Real.OpenFolder(path);
    }
    void CloseFolder(int descriptor) override { m_Real.CloseFolder(descriptor); }
    std::string ProgramPath() override { return m_Real.ProgramPath(); }
    FsResult Status(const std::string& path, FileStatus& status) override {
        if (m_fnFailLookup) {
            if (int error = m_fnFailLookup(path); error != 0) return FileError(path, error);
        }
        return m_Real.Status(path, status);
    }

    std::function<int(const std::string& oldPath, const std::string& newPath)> m_fnFailMove;
    /// Looking path up (Exists, Status) fails with this errno (0: looked up for real), as in
    /// a folder that lost its search permission, which root's calls never meet.
    std::function<int(const std::string& path)> m_fnFailLookup;
    int m_nListings = 0;
    int m_nMoves = 0;
    /// Every folder opened for a batch of moves.
    std::vector<std::string> m_aOpened;
    /// The layer underneath, for faults inside one move (m_Real.m_fnBefore).
    CInjectingFileSystem m_Real;
};

/// What the folder pane does for the document: read the folder back in.
class CTestFolderPane : public IFolderPane {
public:
    explicit CTestFolderPane(CQuilletDoc& doc) : m_Doc(doc) {}
    bool LoadFolder(const std::string& path) override {
        m_aLoaded.push_back(path);
        return m_Doc.LoadFolder(path);
    }
    std::vector<std::string> m_aLoaded;

private:
    CQuilletDoc& m_Doc;
};

/// The question Undo Last Written Changes asks first.
constexpr const char* UNDO_QUESTION =
    "This will Undo the last changes written to disk.\nDo you wan't to continue? ";

class DocFixture : public testing::Test {
protected:
    DocFixture() { Recreate(); }

    /// A new document (after the old one wrote its settings), folder pane attached.
    void Recreate() {
        m_pPane.reset();
        m_pDoc.reset();
        m_pDoc = std::make_unique<CQuilletDoc>(m_FileSystem, m_Prompt, m_Settings);
        m_pDoc->OnNewDocument();
        m_pPane = std::make_unique<CTestFolderPane>(*m_pDoc);
        m_pDoc->m_pFolderPane = m_pPane.get();
        if (m_pJournal) m_pDoc->SetJournal(m_pJournal.get());
    }

    /// From now on every document records its batches in a journal of the test's own, as
    /// the program's documents do.
    void UseJournal() {
        m_pJournal = std::make_unique<CJournal>(m_State / "journal/");
        m_pDoc->SetJournal(m_pJournal.get());
    }

    CQuilletDoc& Doc() { return *m_pDoc; }

    /// The folder's plain files with their contents, sub-folders walked ("sub/name").
    static std::map<std::string, std::string> Contents(const std::string& root) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::string rel = std::filesystem::relative(entry.path(), root).string();
            files[rel] = ReadAt(entry.path().string());
        }
        return files;
    }
    std::map<std::string, std::string> Contents() const { return Contents(m_Folder.Path()); }

    static std::string ReadAt(const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::string out;
        if (file == nullptr) return out;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
        std::fclose(file);
        return out;
    }

    /// Loads the test folder; the folder is expected to be readable.
    void Load() { ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path())); }

    /// Files whose content is their name, so a test sees where each one went.
    void MakeFiles(std::initializer_list<const char*> names) {
        for (const char* name : names) m_Folder.WriteFile(name, name);
    }

    bool UndoEnabled() {
        CommandState state;
        EXPECT_TRUE(Doc().OnUpdateCommand(ID_UNDO_WRITTEN_CHANGES, state));
        return state.bEnabled;
    }

    std::vector<std::string> Lines() { return Doc().m_TextBuffer.Lines(); }

    /// Replaces the text of line i as typing would, through the buffer's editing operations.
    void SetLine(int line, const std::string& text) {
        CTextBuffer& buffer = Doc().m_TextBuffer;
        int endLine = 0, endChar = 0;
        if (buffer.LineLength(line) > 0) {
            ASSERT_TRUE(buffer.DeleteText(nullptr, line, 0, line, buffer.LineLength(line),
                                          ACTION_DELETE));
        }
        if (!text.empty()) {
            ASSERT_TRUE(buffer.InsertTextBytes(nullptr, line, 0, text, endLine, endChar,
                                               ACTION_TYPING));
        }
    }

    /// Sets the line that shows name to text.
    void Rename(const std::string& name, const std::string& text) {
        const auto& names = Doc().m_aOriginalNames;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) return SetLine(int(i), text);
        }
        ADD_FAILURE() << "no line for " << name;
    }

    /// Applies (the scripted prompt answers Yes unless told otherwise).
    void Apply() {
        m_Prompt.ClearRecord();
        Doc().OnApplyChanges();
    }
    /// Undoes the written changes, likewise.
    void Undo() {
        m_Prompt.ClearRecord();
        Doc().OnUndoWrittenChanges();
    }

    TempFolder m_Folder;
    TempFolder m_State;  ///< the journal's state folder, once UseJournal was called
    std::unique_ptr<CJournal> m_pJournal;
    CFailingFileSystem m_FileSystem;
    CScriptedPrompt m_Prompt;
    CMemorySettings m_Settings;
    std::unique_ptr<CQuilletDoc> m_pDoc;
    std::unique_ptr<CTestFolderPane> m_pPane;
};

}  // namespace quillet::test
