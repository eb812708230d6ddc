// The left pane of the main window: holds the folder pane, made when the view is first updated.
#include "shell/CQuilletViewList.h"

#include <QVBoxLayout>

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
    setFocusProxy(m_pDialog->Tree());
}

}  // namespace quillet
