// File, Undo History...: the journal's batches, and an Undo button for the selected one.
#pragma once

#include <QDialog>

class QPushButton;
class QTableView;

namespace quillet {

class CQuilletDoc;
class CUndoHistoryModel;

class CUndoHistoryDlg : public QDialog {
    Q_OBJECT

public:
    /// doc undoes the batches; its journal fills the list.
    explicit CUndoHistoryDlg(CQuilletDoc& doc, QWidget* parent = nullptr);

    QTableView* Table() const { return m_pTable; }
    QPushButton* UndoButton() const { return m_pUndo; }
    CUndoHistoryModel* Model() const { return m_pModel; }

    /// Undoes the selected batch after the question of Undo Last Written Changes.
    void OnUndo();

private:
    void UpdateUndoButton();

    CQuilletDoc& m_Doc;
    CUndoHistoryModel* m_pModel = nullptr;
    QTableView* m_pTable = nullptr;
    QPushButton* m_pUndo = nullptr;
};

}  // namespace quillet
