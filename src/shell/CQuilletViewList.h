// The left pane of the main window: holds the folder pane, made when the view is first updated.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "shell/CFolderPaneDialog.h"

namespace quillet {

class CQuilletViewList : public QWidget {
    Q_OBJECT
public:
    CQuilletViewList(CQuilletDoc& doc, const FolderPaneServices& services,
                     QWidget* parent = nullptr);

    /// Creates the folder pane once (which stores itself in the document) and opens the start
    /// folder; later calls do nothing. roots empty: the default roots.
    void OnInitialUpdate(const std::string& startPath,
                         const std::vector<FolderRoot>& roots = {});

    /// Null until OnInitialUpdate.
    CFolderPaneDialog* FolderPane() const { return m_pDialog; }

private:
    CQuilletDoc& m_Doc;
    FolderPaneServices m_Services;
    CFolderPaneDialog* m_pDialog = nullptr;
};

}  // namespace quillet
