// Modal QFileDialogs filtered to .mkr files; paths come back as the file system's bytes.
#include "nameview/qt/CQtMacroFileDialogs.h"

#include <QFile>
#include <QFileDialog>

namespace quillet {
namespace {

bool RunDialog(QWidget* parent, QFileDialog::AcceptMode mode, std::string& path) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromLatin1(MACRO_FILE_FILTER));
    dialog.setDefaultSuffix(QString::fromLatin1(MACRO_FILE_SUFFIX));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    path = QFile::encodeName(files.front()).toStdString();
    return true;
}

}  // namespace

bool CQtMacroFileDialogs::AskSavePath(std::string& path) {
    return RunDialog(m_pParent, QFileDialog::AcceptSave, path);
}

bool CQtMacroFileDialogs::AskOpenPath(std::string& path) {
    return RunDialog(m_pParent, QFileDialog::AcceptOpen, path);
}

}  // namespace quillet
