// The left pane of the main window: holds the folder pane, made when the view is first updated.
#include "shell/CQuilletViewList.h"

#include <QVBoxLayout>

#include "shell/CMountWatch.h"

namespace quillet {

CQuilletViewList::CQuilletViewList(CQuilletDoc& doc, const FolderPaneServices& services,
                                   QWidget* parent)
    : QWidget(parent), m_Doc(doc), m_Services(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(200, 250);
}

void CQuilletViewList::OnInitialUpdate(const std::string& startPath,
                                       const std::vector<FolderRoot>& roots) {
    if (m_pDialog != nullptr) return;
    m_pDialog = new CFolderPaneDialog(&m_Doc, m_Services, this);
    layout()->addWidget(m_pDialog);  // the layout keeps the pane covering the view
    m_pDialog->show();
    m_pDialog->InitDialog(startPath, roots.empty() ? CFolderTree::DefaultRoots() : roots);
    // Given roots are a fixed set; the default ones follow the volumes as they come and go.
    if (roots.empty())
        m_pDialog->Tree()->WatchMounts(CMountWatch::DEFAULT_MOUNT_TABLE,
                                       CFolderTree::DefaultVolumePlaces());
    setFocusProxy(m_pDialog->Tree());
}

}  // namespace quillet
