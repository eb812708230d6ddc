// The application: start-up in its order, the one document, its panes and the main window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "platform/CommandIds.h"
#include "shell/CFolderTree.h"

namespace quillet {

class CDesktopLauncher;
class CLatinKeys;
class CJournal;
class CQuilletDoc;
class CQuilletView;
class CQuilletViewList;
class IClipboard;
class IFileSystem;
class ISettings;
class IUserPrompt;

/// The platform services the program runs on; the program passes the real ones, tests theirs.
struct AppServices {
    ISettings& settings;
    IUserPrompt& prompt;
    IFileSystem& fileSystem;
    IClipboard& clipboard;
};

class CQuilletApp : public ICommandTarget {
public:
    explicit CQuilletApp(AppServices services);
    ~CQuilletApp() override;

    /// Start-up: keeps commandLine as the start path, creates the document, the panes and the
    /// frame, and shows the frame when show is set. False when the document cannot start.
    bool InitInstance(const std::string& commandLine, bool show = true);
    /// Exit: the frame goes first, then the document, which writes its settings.
    int ExitInstance();

    /// The command line exactly as given (arguments joined by blanks), or empty.
    const std::string& StartPath() const { return m_strStartPath; }
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    CQuilletDoc* Document() const { return m_pDocument.get(); }
    CQuilletViewList* FolderPane() const { return m_pFolderPane; }
    CQuilletView* NameView() const { return m_pNameView; }

    /// The folder tree's roots; empty (the default) means home, "/" and the mounted volumes.
    void SetFolderRoots(std::vector<FolderRoot> roots) { m_aFolderRoots = std::move(roots); }

    /// The rename journal of every apply and undo, $XDG_STATE_HOME/Ashgrove/Quillet/journal/.
    CJournal* Journal() const { return m_pJournal.get(); }

    /// About (57664), Register and UnRegister Shell Extension (32796, 32797), Undo History
    /// (32816).
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    /// Joins the arguments after the program name with single blanks.
    static std::string JoinCommandLine(int argc, char** argv);

protected:
    /// The factory of the two panes and the editor's search, for a document.
    virtual FrameParts CreatePanes(CQuilletDoc& doc);
    /// Runs after the frame exists: the panes' first update (the folder pane opens the start
    /// path or the last folder).
    virtual void InitialUpdate();

    AppServices m_Services;

private:
    std::string m_strStartPath;
    std::vector<FolderRoot> m_aFolderRoots;
    std::unique_ptr<CDesktopLauncher> m_pLauncher;
    std::unique_ptr<CJournal> m_pJournal;
    CQuilletViewList* m_pFolderPane = nullptr;  ///< owned by the frame
    CQuilletView* m_pNameView = nullptr;         ///< owned by the frame
    std::unique_ptr<CQuilletDoc> m_pDocument;
    std::unique_ptr<CLatinKeys> m_pLatinKeys;  ///< Ctrl and Alt keys under any layout
    std::unique_ptr<CMainFrame> m_pMainFrame;
};

}  // namespace quillet
