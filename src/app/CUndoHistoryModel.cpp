// The rows of the Undo History dialog.
#include "app/CUndoHistoryModel.h"

#include <QDateTime>

#include "shell/CWaitCursor.h"

namespace quillet {

namespace {

QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString StateText(const BatchSummary& batch) {
    QStringList marks;
    if (batch.nKind == BatchKind::UNDO) marks << QStringLiteral("undo of %1").arg(batch.nUndoes);
    if (batch.bUndone) marks << QStringLiteral("undone");
    if (batch.bInterrupted) marks << QStringLiteral("interrupted");
    if (batch.bRunning) marks << QStringLiteral("running");
    return marks.join(QStringLiteral(", "));
}

}  // namespace

CUndoHistoryModel::CUndoHistoryModel(const CJournal& journal, QObject* parent)
    : QAbstractTableModel(parent), m_Journal(journal) {
    Refresh();
}

void CUndoHistoryModel::Refresh() {
    // Every batch is read whole: a hundred large ones take seconds.
    const CWaitCursor wait;
    beginResetModel();
    m_aBatches = m_Journal.History();
    endResetModel();
}

bool CUndoHistoryModel::CanUndo(int row) const {
    if (row < 0 || size_t(row) >= m_aBatches.size()) return false;
    const BatchSummary& batch = m_aBatches[size_t(row)];
    return batch.strError.empty() && batch.nKind == BatchKind::APPLY && batch.nMoved > 0 &&
           !batch.bUndone && !batch.bRunning;
}

int CUndoHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_aBatches.size());
}

int CUndoHistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant CUndoHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_aBatches.size()) return {};
    const BatchSummary& batch = m_aBatches[size_t(index.row())];
    if (role == Qt::TextAlignmentRole && (index.column() == COL_ID || index.column() == COL_RENAMES))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (!batch.strError.empty()) {
        // A file that cannot be read shows why, across the row.
        if (index.column() == COL_ID) return QString::number(batch.nId);
        return index.column() == COL_FOLDER ? FromBytes(batch.strError) : QVariant();
    }
    switch (index.column()) {
    case COL_ID: return QString::number(batch.nId);
    case COL_TIME:
        return QDateTime::fromSecsSinceEpoch(batch.nTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case COL_FOLDER: return FromBytes(batch.strFolder);
    case COL_RENAMES: return QString::number(qulonglong(batch.nMoved));
    case COL_STATE: return StateText(batch);
    default: return {};
    }
}

QVariant CUndoHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case COL_ID: return tr("Batch");
    case COL_TIME: return tr("Time");
    case COL_FOLDER: return tr("Folder");
    case COL_RENAMES: return tr("Renames");
    case COL_STATE: return tr("State");
    default: return {};
    }
}

}  // namespace quillet
