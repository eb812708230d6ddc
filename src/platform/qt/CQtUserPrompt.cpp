// Message boxes and beeps through QMessageBox and QApplication.
#include "platform/qt/CQtUserPrompt.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>

namespace quillet {

PromptAnswer CQtUserPrompt::ShowMessage(const std::string& text, PromptButtons buttons,
                                       PromptIcon icon, const std::string& caption) {
    QMessageBox box(m_pParent);
    box.setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    }
    // Long work shows the wait cursor; a question in its middle still wants an answer.
    const bool bWaiting = QApplication::overrideCursor() != nullptr;
    if (bWaiting) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const int nAnswer = box.exec();
    if (bWaiting) QApplication::restoreOverrideCursor();
    switch (nAnswer) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default:
        // Escape on a Yes-No box counts as No; on the others as Cancel or OK.
        if (buttons == PromptButtons::YesNo) return PromptAnswer::No;
        return buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel : PromptAnswer::Ok;
    }
}

void CQtUserPrompt::DoBeep(BeepKind) { QApplication::beep(); }

PromptAnswer CQtUserPrompt::ShowChoice(const std::string& text, const std::string& yesText,
                                       const std::string& noText) {
    QMessageBox box(m_pParent);
    box.setWindowTitle(QString::fromUtf8(APP_TITLE));
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(QString::fromStdString(yesText), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QString::fromStdString(noText), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? PromptAnswer::Yes : PromptAnswer::No;
}

}  // namespace quillet
