// The clipboard's text, and the desktop's selection, through QClipboard.
#include "platform/qt/CQtClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillet {
namespace {

/// The exact bytes beside the text: a name need not be UTF-8, and the text other programs read
/// would give it back with U+FFFD in place of such bytes.
constexpr const char* BYTES_FORMAT = "application/x-quillet-bytes";

bool GetFrom(QClipboard::Mode mode, std::string& text) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr || !data->hasText()) return false;
    const QString shown = data->text();
    if (data->hasFormat(BYTES_FORMAT)) {
        const QByteArray bytes = data->data(BYTES_FORMAT);
        // Only while the text beside them is still the one copied with them.
        if (QString::fromUtf8(bytes) == shown) {
            text.assign(bytes.constData(), size_t(bytes.size()));
            return true;
        }
    }
    text = shown.toStdString();
    return true;
}

bool SetIn(QClipboard::Mode mode, const std::string& text) {
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    auto* data = new QMimeData;  // the clipboard owns it
    data->setText(QString::fromUtf8(bytes));
    data->setData(BYTES_FORMAT, bytes);
    QGuiApplication::clipboard()->setMimeData(data, mode);
    return true;
}

}  // namespace

bool CQtClipboard::GetText(std::string& text) { return GetFrom(QClipboard::Clipboard, text); }

bool CQtClipboard::SetText(const std::string& text) { return SetIn(QClipboard::Clipboard, text); }

bool CQtClipboard::GetSelectionText(std::string& text) {
    return QGuiApplication::clipboard()->supportsSelection() && GetFrom(QClipboard::Selection, text);
}

bool CQtClipboard::SetSelectionText(const std::string& text) {
    return QGuiApplication::clipboard()->supportsSelection() && SetIn(QClipboard::Selection, text);
}

}  // namespace quillet
