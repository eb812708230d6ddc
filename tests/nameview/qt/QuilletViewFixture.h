// A document over a real file system and the name editor on it, for the name editor's widget tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CQuilletDoc.h"
#include "nameview/CQuickFindList.h"
#include "nameview/IMacroFileDialogs.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "support/MemoryClipboard.h"
#include "support/TempFolder.h"

namespace quillet::test {

/// Answers the macro file dialogs with a path, or cancels when the path is empty.
class ScriptedDialogs : public IMacroFileDialogs {
public:
    bool AskSavePath(std::string& path) override { return Answer(path, m_nSaveAsked); }
    bool AskOpenPath(std::string& path) override { return Answer(path, m_nOpenAsked); }
    std::string m_strPath;
    int m_nSaveAsked = 0;
    int m_nOpenAsked = 0;

private:
    bool Answer(std::string& path, int& asked) {
        ++asked;
        path = m_strPath;
        return !path.empty();
    }
};

/// The view answers through the scripted prompt; a test hands it the other services it needs.
class QuilletViewFixture : public ::testing::Test {
protected:
    QuilletViewFixture() : m_Doc(m_FileSystem, m_Prompt, m_Settings), m_View(m_Doc) {
        m_View.SetUserPrompt(&m_Prompt);
        m_View.resize(800, 400);
    }

    /// Loads the names as the document does after reading a folder.
    void Load(const std::vector<std::string>& names) {
        m_Doc.m_aOriginalNames = names;
        m_Doc.FillBuffer();
    }
    std::vector<std::string> Text() const { return m_Doc.m_TextBuffer.Lines(); }

    TempFolder m_Folder;
    CPosixFileSystem m_FileSystem;
    CScriptedPrompt m_Prompt;
    CMemorySettings m_Settings;
    CMemoryClipboard m_Clipboard;
    CQuickFindList m_QuickFind;
    ScriptedDialogs m_Dialogs;
    CQuilletDoc m_Doc;
    CQuilletView m_View;
};

}  // namespace quillet::test
