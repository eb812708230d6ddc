// The clipboard's text through QClipboard.
#include "platform/qt/CQtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillet {

bool CQtClipboard::GetText(std::string& text) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return false;
    text = data->text().toStdString();
    return true;
}

bool CQtClipboard::SetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return true;
}

}  // namespace quillet
