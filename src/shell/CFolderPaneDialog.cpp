// The folder pane's content: the folder tree, reading the selected folder into the document.
#include "shell/CFolderPaneDialog.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QMenu>
#include <QVBoxLayout>

#include "core/CQuilletDoc.h"
#include "platform/FileIo.h"
#include "platform/IClipboard.h"
#include "platform/ISettings.h"
#include "platform/IUserPrompt.h"
#include "shell/CWaitCursor.h"
#include "shell/FolderPath.h"

namespace quillet {

namespace {

QString LocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

}  // namespace

CFolderPaneDialog::CFolderPaneDialog(CQuilletDoc* doc, const FolderPaneServices& services,
                                     QWidget* parent)
    : QWidget(parent), m_pDoc(doc), m_Services(services), m_pTree(new CFolderTree(this)) {
    m_pTree->setObjectName("FolderTree");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTree);
    m_fnTrackMenu = [](QMenu& menu, const QPoint& pos) { return menu.exec(pos); };
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
    connect(m_pTree, &CFolderTree::ContextMenuRequested, this,
            &CFolderPaneDialog::ShowContextMenu);
    if (m_pDoc != nullptr) m_pDoc->m_pFolderPane = this;
}

CFolderPaneDialog::~CFolderPaneDialog() {
    // The tree's teardown must not read folders into a document that may be going away.
    m_pTree->blockSignals(true);
    if (m_pDoc != nullptr && m_pDoc->m_pFolderPane == this) m_pDoc->m_pFolderPane = nullptr;
}

void CFolderPaneDialog::InitDialog(const std::string& startPath,
                                   const std::vector<FolderRoot>& roots) {
    m_pTree->PopulateTree(roots);
    std::string folder = StartFolder(startPath, m_Services.settings);
    if (folder.empty()) return;
    SelectPath(folder);
}

std::string CFolderPaneDialog::StartFolder(const std::string& startPath,
                                           const ISettings& settings) {
    if (startPath.empty()) return settings.GetString("Settings", "LastPath");
    size_t slash = startPath.rfind('/');
    if (slash != std::string::npos && slash > 0) return startPath.substr(0, slash);
    // A file or folder right under "/" lives in "/" (cutting there would leave nothing).
    if (slash == 0 && startPath.size() > 1) return "/";
    return startPath;
}

bool CFolderPaneDialog::SelectPath(const std::string& path) {
    // A folder that cannot be listed would only show an empty list.
    if (!CanListFolder(path)) {
        m_Services.prompt.MessageBox(path, PromptButtons::Ok, PromptIcon::Stop,
                                     "Folder not found");
        return false;
    }
    return OpenPath(path);
}

bool CFolderPaneDialog::OpenPath(const std::string& path) {
    std::string folder = NormalizeFolderPath(path);
    // The root that holds the path most closely: a volume under /media before "/".
    QTreeWidgetItem* at = nullptr;
    size_t best = 0;
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = m_pTree->topLevelItem(i);
        std::string rootPath = CFolderTree::ItemPath(root);
        if (FolderHoldsPath(rootPath, folder) && (at == nullptr || rootPath.size() > best)) {
            at = root;
            best = rootPath.size();
        }
    }
    if (at == nullptr) return false;
    m_pTree->scrollToItem(at);
    m_pTree->setCurrentItem(at);
    for (const std::string& part : SplitFolderPath(folder.substr(best))) {
        m_pTree->FillChildren(at);
        QTreeWidgetItem* child = m_pTree->FindChild(at, part);
        // A hidden folder, or one made since its parent was read, is added for this path.
        if (child == nullptr) child = m_pTree->InsertChildFolder(at, part);
        if (child == nullptr) return false;
        m_pTree->expandItem(at);
        m_pTree->scrollToItem(child);
        m_pTree->setCurrentItem(child);
        at = child;
    }
    return true;
}

void CFolderPaneDialog::OnCurrentItemChanged(QTreeWidgetItem* current) {
    if (current == nullptr) return;
    CWaitCursor wait;
    m_pTree->FillChildren(current);
    if (m_pDoc != nullptr) m_pDoc->LoadFolder(CFolderTree::ItemPath(current));
}

bool CFolderPaneDialog::LoadFolder(const std::string& path) {
    if (m_pDoc == nullptr) return false;
    CWaitCursor wait;
    return m_pDoc->LoadFolder(path);
}

const QStringList& CFolderPaneDialog::TerminalPrograms() {
    static const QStringList programs = {
        "x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal",
        "lxterminal", "qterminal", "tilix", "terminator", "alacritty", "kitty", "foot", "xterm"};
    return programs;
}

void CFolderPaneDialog::ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    if (item == nullptr) return;
    QMenu menu(this);
    struct Entry {
        const char* pszText;
        FolderCommand command;
    };
    static const Entry ENTRIES[] = {
        {"Open in File Manager", FolderCommand::OpenInFileManager},
        {"Open Terminal Here", FolderCommand::OpenTerminal},
        {"Copy Path", FolderCommand::CopyPath},
        {"Refresh", FolderCommand::Refresh},
    };
    for (const Entry& entry : ENTRIES)
        menu.addAction(tr(entry.pszText))->setData(int(entry.command));
    // The menu runs an event loop of its own, in which the mount watch may take the item's
    // volume away; a command chosen then has nothing left to act on.
    const QPersistentModelIndex index = m_pTree->PersistentIndex(item);
    QAction* chosen = m_fnTrackMenu(menu, globalPos);
    item = m_pTree->ItemAt(index);
    if (chosen == nullptr || item == nullptr) return;
    InvokeCommand(FolderCommand(chosen->data().toInt()), item);
}

FsResult CFolderPaneDialog::InvokeCommand(FolderCommand command, QTreeWidgetItem* item) {
    const std::string path = CFolderTree::ItemPath(item);
    const std::string shown = DisplayFolderPath(path);
    IDesktopLauncher& launcher = m_Services.launcher;
    // Why a launch failed: the system's reason when there is one.
    auto because = [](const FsResult& result, const char* pszUnknown) {
        return result.nError > 0 ? std::string(std::strerror(result.nError))
                                 : std::string(pszUnknown);
    };
    FsResult result{true};
    std::string failure;
    switch (command) {
    case FolderCommand::OpenInFileManager:
        result = launcher.OpenUrl(QUrl::fromLocalFile(LocalPath(shown)));
        if (!result)
            failure = "Can't open " + shown + " in the file manager: " +
                      because(result, "the desktop has no program that opens folders");
        break;
    case FolderCommand::OpenTerminal: {
        QString program;
        for (const QString& name : TerminalPrograms()) {
            program = launcher.FindExecutable(name);
            if (!program.isEmpty()) break;
        }
        if (program.isEmpty()) {
            result = FileError(shown, ENOENT);
            failure = "Can't open a terminal in " + shown +
                      ": none of these programs was found: " +
                      TerminalPrograms().join(QStringLiteral(", ")).toStdString() + ".";
            break;
        }
        result = launcher.StartDetached(program, {}, LocalPath(path));
        if (!result)
            failure = "Can't start " + QFile::encodeName(program).toStdString() + " in " + shown +
                      ": " + because(result, "the program did not start");
        break;
    }
    case FolderCommand::CopyPath:
        if (!m_Services.clipboard.SetText(shown)) {
            result = FileError(shown, "the clipboard did not take it");
            failure = "Can't copy " + shown + " to the clipboard.";
        }
        break;
    case FolderCommand::Refresh:
        m_pTree->RefreshChildren(item);
        break;
    }
    if (!failure.empty()) m_Services.prompt.MessageBox(failure);
    return result;
}

}  // namespace quillet
