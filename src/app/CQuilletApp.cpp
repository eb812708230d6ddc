// The application object: start-up, the factory of document, panes and frame, and exit.
#include "app/CQuilletApp.h"

#include <QApplication>
#include <QStatusBar>

#include "app/CStatusProgress.h"
#include "app/CUndoHistoryDlg.h"
#include "core/CJournal.h"
#include "core/CQuilletDoc.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/IFileSystem.h"
#include "platform/IUserPrompt.h"
#include "platform/qt/CLatinKeys.h"
#include "script/ScriptNames.h"
#include "shell/CAboutBox.h"
#include "shell/CDesktopLauncher.h"
#include "shell/CQuilletViewList.h"
#include "shell/CShellExtension.h"

namespace quillet {

CQuilletApp::CQuilletApp(AppServices services)
    : m_Services(services),
      m_pLauncher(std::make_unique<CDesktopLauncher>()),
      m_pJournal(std::make_unique<CJournal>(CJournal::DefaultFolder())) {}

CQuilletApp::~CQuilletApp() { ExitInstance(); }

std::string CQuilletApp::JoinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

bool CQuilletApp::InitInstance(const std::string& commandLine, bool show) {
    if (!commandLine.empty()) m_strStartPath = commandLine;
    // The per-user Scripts folder is made here, where an installer would have made it.
    DefaultScriptFolder(m_Services.fileSystem.ProgramPath());

    m_pDocument = std::make_unique<CQuilletDoc>(m_Services.fileSystem, m_Services.prompt,
                                                m_Services.settings);
    m_pDocument->SetJournal(m_pJournal.get());
    FrameParts parts = CreatePanes(*m_pDocument);
    parts.pDocument = m_pDocument.get();
    parts.pApplication = this;
    m_pMainFrame = std::make_unique<CMainFrame>(m_Services.settings, std::move(parts));
    // Installed after the frame's own filter, so that one already sees the Latin keys.
    m_pLatinKeys = std::make_unique<CLatinKeys>();
    qApp->installEventFilter(m_pLatinKeys.get());
    if (m_pNameView != nullptr) m_pNameView->SetQuickFindBox(m_pMainFrame.get());
    // Long work over the names shows itself in the frame's status bar.
    m_pDocument->SetProgressCallback(m_pMainFrame->StatusProgress().Callback());
    if (m_pNameView != nullptr)
        m_pNameView->SetProgressCallback(m_pMainFrame->StatusProgress().Callback());
    if (m_pNameView != nullptr)
        m_pNameView->SetStatusMessageSink([frame = m_pMainFrame.get()](const std::string& text) {
            frame->statusBar()->showMessage(QString::fromStdString(text), 10000);
        });
    if (!m_pDocument->OnNewDocument()) {
        m_pDocument->SetProgressCallback({});
        m_pMainFrame.reset();
        m_pDocument.reset();
        return false;
    }
    InitialUpdate();
    if (show) m_pMainFrame->show();
    // A batch that a crash stopped is settled before anything else is renamed; the window
    // stands behind the question.
    if (!m_pDocument->RecoverInterrupted(RecoveryChoice::ASK).empty()) m_pDocument->ReloadFolder();
    return true;
}

int CQuilletApp::ExitInstance() {
    m_pFolderPane = nullptr;
    m_pNameView = nullptr;
    // The status bar goes with the frame; the document outlives it.
    if (m_pDocument != nullptr) m_pDocument->SetProgressCallback({});
    m_pMainFrame.reset();
    m_pDocument.reset();
    return 0;
}

FrameParts CQuilletApp::CreatePanes(CQuilletDoc& doc) {
    FrameParts parts;
    m_pFolderPane = new CQuilletViewList(
        doc, FolderPaneServices{m_Services.prompt, m_Services.settings, m_Services.clipboard,
                                *m_pLauncher});
    parts.folderPane.pWidget = m_pFolderPane;

    auto* editor = new CQuilletView(doc);  // on the document's buffer
    editor->SetClipboard(&m_Services.clipboard);
    editor->SetUserPrompt(&m_Services.prompt);
    editor->SetSettings(&m_Services.settings);
    editor->SetFileSystem(&m_Services.fileSystem);  // the script dialog's library
    m_pNameView = editor;
    parts.editor = {editor, editor};
    parts.fnFindInEditor = [editor](const std::string& text) {
        editor->SetLastSearchText(text);
        editor->OnCommand(ID_EDIT_REPEAT);
    };
    return parts;
}

void CQuilletApp::InitialUpdate() {
    // The folder pane opens the start path, else the folder used last.
    if (m_pFolderPane != nullptr) m_pFolderPane->OnInitialUpdate(m_strStartPath, m_aFolderRoots);
    m_pMainFrame->ActivateFolderPane();
}

bool CQuilletApp::OnCommand(int id) {
    switch (id) {
    case ID_APP_ABOUT: {
        CAboutBox about(m_Services.prompt, *m_pLauncher, m_pMainFrame.get());
        about.exec();
        return true;
    }
    case ID_UNDO_HISTORY: {
        CUndoHistoryDlg history(*m_pDocument, m_pMainFrame.get());
        history.exec();
        return true;
    }
    case ID_REGISTER_SHELL_EXT:
    case ID_UNREGISTER_SHELL_EXT: {
        const std::string program = m_Services.fileSystem.ProgramPath();
        CShellExtension extension(CShellExtension::DefaultSourceFolder(program), program);
        const std::string dataHome = CShellExtension::DefaultDataHome();
        if (id == ID_REGISTER_SHELL_EXT) extension.OnRegisterShellExt(m_Services.prompt, dataHome);
        else extension.OnUnregisterShellExt(m_Services.prompt, dataHome);
        return true;
    }
    default:
        return false;
    }
}

bool CQuilletApp::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
    case ID_REGISTER_SHELL_EXT:
    case ID_UNREGISTER_SHELL_EXT:
    case ID_APP_ABOUT:
    case ID_UNDO_HISTORY:
        state.bEnabled = true;
        return true;
    default:
        return false;
    }
}

}  // namespace quillet
