// The rows of the Undo History dialog: one batch of the journal per row, newest first.
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "core/CJournal.h"

namespace quillet {

class CUndoHistoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { COL_ID, COL_TIME, COL_FOLDER, COL_RENAMES, COL_STATE, COLUMN_COUNT };

    explicit CUndoHistoryModel(const CJournal& journal, QObject* parent = nullptr);

    /// Reads the journal again.
    void Refresh();
    const BatchSummary& Batch(int row) const { return m_aBatches[size_t(row)]; }
    /// Whether the row's batch can be undone: an apply that renamed files, not undone yet and
    /// not being written.
    bool CanUndo(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const CJournal& m_Journal;
    std::vector<BatchSummary> m_aBatches;
};

}  // namespace quillet
