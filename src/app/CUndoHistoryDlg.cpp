// File, Undo History...: the journal's batches, and an Undo button for the selected one.
#include "app/CUndoHistoryDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/CUndoHistoryModel.h"
#include "core/CQuilletDoc.h"

namespace quillet {

CUndoHistoryDlg::CUndoHistoryDlg(CQuilletDoc& doc, QWidget* parent)
    : QDialog(parent), m_Doc(doc) {
    setWindowTitle(tr("Undo History"));
    m_pModel = new CUndoHistoryModel(*doc.Journal(), this);
    m_pTable = new QTableView(this);
    m_pTable->setModel(m_pModel);
    m_pTable->setAccessibleName(tr("Written batches"));  // the dialog's only field has no label
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setSectionResizeMode(CUndoHistoryModel::COL_FOLDER,
                                                       QHeaderView::Stretch);
    m_pTable->resizeColumnsToContents();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_pUndo = buttons->addButton(tr("&Undo"), QDialogButtonBox::ActionRole);
    connect(m_pUndo, &QPushButton::clicked, this, &CUndoHistoryDlg::OnUndo);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CUndoHistoryDlg::UpdateUndoButton);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, &CUndoHistoryDlg::UpdateUndoButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable);
    layout->addWidget(buttons);
    resize(720, 360);
    if (m_pModel->rowCount() > 0) m_pTable->selectRow(0);
    UpdateUndoButton();
}

void CUndoHistoryDlg::OnUndo() {
    const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    if (rows.isEmpty() || !m_pModel->CanUndo(rows.front().row())) return;
    const uint64_t id = m_pModel->Batch(rows.front().row()).nId;
    m_Doc.UndoJournalBatch(id, true);
    m_pModel->Refresh();
    if (m_pModel->rowCount() > 0) m_pTable->selectRow(0);
}

void CUndoHistoryDlg::UpdateUndoButton() {
    const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    m_pUndo->setEnabled(!rows.isEmpty() && m_pModel->CanUndo(rows.front().row()));
}

}  // namespace quillet
