// The command table against the program: the target it names for a command is the one that
// answers it, and every key of the table is one key, bound where the table says, to one command.
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/CQuilletApp.h"
#include "core/CQuilletDoc.h"
#include "editor/qt/CEditView.h"
#include "nameview/IMacroFileDialogs.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "platform/qt/CCommandTable.h"
#include "support/MemoryClipboard.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

/// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* pszName, const std::string& value) : m_strName(pszName) {
        const char* old = std::getenv(pszName);
        m_bHad = old != nullptr;
        if (m_bHad) m_strOld = old;
        setenv(pszName, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_bHad) setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else unsetenv(m_strName.c_str());
    }

private:
    std::string m_strName, m_strOld;
    bool m_bHad = false;
};

/// Both macro file dialogs are cancelled.
class CancelledDialogs : public IMacroFileDialogs {
public:
    bool AskSavePath(std::string&) override { return false; }
    bool AskOpenPath(std::string&) override { return false; }
};

const char* TargetName(CommandTarget target) {
    switch (target) {
    case CommandTarget::None: return "no one";
    case CommandTarget::TextView: return "the text view";
    case CommandTarget::EditView: return "the edit view";
    case CommandTarget::NameView: return "the name view";
    case CommandTarget::Document: return "the document";
    case CommandTarget::Frame: return "the frame";
    case CommandTarget::Application: return "the application";
    }
    return "?";
}

bool IsEditorLayer(CommandTarget target) {
    return target == CommandTarget::TextView || target == CommandTarget::EditView ||
           target == CommandTarget::NameView;
}

/// The whole program on a folder of two files, its settings, data and journal in a temporary
/// home, and a text view and an edit view of their own that tell the name editor's layers apart.
class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Home.WriteFile("names/a.txt");
        m_Home.WriteFile("names/b.txt");
        m_pApp = std::make_unique<CQuilletApp>(
            AppServices{m_Settings, m_Prompt, m_FileSystem, m_Clipboard});
        m_pApp->SetFolderRoots({FolderRoot{m_Home.Path(), "Home", QIcon()}});
        ASSERT_TRUE(m_pApp->InitInstance(m_Home / "names/", false));
        m_pApp->NameView()->SetMacroFileDialogs(&m_Dialogs);
        m_Buffer.CreateEmpty();
        for (CTextView* view : std::initializer_list<CTextView*>{&m_TextView, &m_EditView}) {
            view->AttachBuffer(&m_Buffer);
            view->SetClipboard(&m_Clipboard);
            view->SetUserPrompt(&m_Prompt);
        }
    }
    void TearDown() override { m_pApp.reset(); }

    /// Offers id along the frame's route, the name editor split into its layers from the
    /// lowest up, and gives the first target that takes it. The command runs there.
    CommandTarget Answering(int id) {
        if (m_TextView.OnCommand(id)) return CommandTarget::TextView;
        if (m_EditView.OnCommand(id)) return CommandTarget::EditView;
        if (m_pApp->NameView()->OnCommand(id)) return CommandTarget::NameView;
        if (m_pApp->Document()->OnCommand(id)) return CommandTarget::Document;
        if (m_pApp->MainFrame()->OnCommand(id)) return CommandTarget::Frame;
        if (m_pApp->OnCommand(id)) return CommandTarget::Application;
        return CommandTarget::None;
    }

    test::TempFolder m_Home;
    ScopedEnv m_HomeEnv{"HOME", m_Home.Path()};
    ScopedEnv m_DataEnv{"XDG_DATA_HOME", m_Home / ".local/share"};
    ScopedEnv m_StateEnv{"XDG_STATE_HOME", m_Home / ".local/state"};
    ScopedEnv m_ConfigEnv{"XDG_CONFIG_HOME", m_Home / ".config"};
    CMemorySettings m_Settings;
    CScriptedPrompt m_Prompt;
    CPosixFileSystem m_FileSystem;
    test::CMemoryClipboard m_Clipboard;
    CancelledDialogs m_Dialogs;
    std::unique_ptr<CQuilletApp> m_pApp;
    CTextBuffer m_Buffer;
    CTextView m_TextView;
    CEditView m_EditView;
};

TEST_F(CommandTableTest, EachCommandIsAnsweredByTheOneTargetTheTableNames) {
    // Dialogs that a command opens (Find, Replace, the script dialog, About, Undo History)
    // are closed as soon as they show.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(10);
    for (const CommandInfo& info : CCommandTable::Commands()) {
        // A reserved key is the editing layer's, but no one answers its command.
        const CommandTarget expected =
            info.nKeyScope == KeyScope::Reserved ? CommandTarget::None : info.nTarget;
        EXPECT_STREQ(TargetName(Answering(info.nId)), TargetName(expected))
            << "command " << info.nId << " ("
            << (info.pszMenuText != nullptr ? info.pszMenuText : info.pszKeys) << ")";
    }
}

TEST_F(CommandTableTest, EveryKeyIsOneKeyBoundWhereTheTableSaysToOneCommand) {
    // The name editor sits in the main window, so the window's shortcuts and the editor's own
    // keys are one context: no key may stand in two rows. The keys of other windows (the
    // script editor, the Find and Replace dialogs) are their widgets' own, not the table's.
    std::map<std::string, int> owners;
    CQuilletView* editor = m_pApp->NameView();
    for (const CommandInfo& info : CCommandTable::Commands()) {
        const QList<QKeySequence> keys = CCommandTable::Keys(info);
        const QStringList written =
            QString::fromUtf8(info.pszKeys).split(QStringLiteral("; "), Qt::SkipEmptyParts);
        ASSERT_EQ(keys.size(), written.size()) << info.pszKeys;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QKeySequence& key = keys[i];
            const std::string text = key.toString().toStdString();
            ASSERT_EQ(key.count(), 1) << info.pszKeys;
            EXPECT_NE(key[0].key(), Qt::Key_unknown) << info.pszKeys;
            // The menu shows the text of the table; it must be the key that is bound.
            EXPECT_EQ(text, written[i].toStdString());
            auto [it, fresh] = owners.emplace(text, info.nId);
            EXPECT_TRUE(fresh) << text << " is bound to " << it->second << " and " << info.nId;

            const bool windowKey = CCommandTable::IsWindowKey(info);
            if (QAction* action = m_pApp->MainFrame()->Action(info.nId))
                EXPECT_EQ(action->shortcuts().contains(key), windowKey) << text;
            else
                EXPECT_FALSE(windowKey) << text << " has no action to run it";
            const bool editorKey = IsEditorLayer(info.nTarget) &&
                                   info.nKeyScope != KeyScope::WindowOnly;
            EXPECT_EQ(editor->CommandForKey(key[0]), editorKey ? info.nId : 0) << text;
        }
    }
}

}  // namespace
}  // namespace quillet
