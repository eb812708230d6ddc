// The about box: program icon, name and version, notice, and a link to the user manual.
#include "shell/CAboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/FileIo.h"
#include "shell/CHyperLink.h"

#ifndef QUILLET_VERSION
#define QUILLET_VERSION "0.0.0"
#endif
#ifndef QUILLET_SOURCE_DIR
#define QUILLET_SOURCE_DIR "."
#endif

namespace quillet {

namespace {

constexpr const char* PRODUCT_NAME = "Quillet";
constexpr const char* NOTICE = "Copyright \u00a9 2026 Ashgrove. All rights reserved.";
constexpr const char* PROGRAM_ICON = ":/icons/quillet.svg";
constexpr int ICON_SIZE = 48;

QIcon ProgramIcon() {
    if (QFile::exists(PROGRAM_ICON)) {
        QIcon icon(PROGRAM_ICON);
        if (!icon.pixmap(ICON_SIZE).isNull()) return icon;
    }
    if (!QApplication::windowIcon().isNull()) return QApplication::windowIcon();
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

bool IsFile(const std::string& path) {
    FileKind kind = FileKind::Other;
    return KindOfFile(path, kind) && kind == FileKind::Regular;
}

}  // namespace

CAboutBox::CAboutBox(IUserPrompt& prompt, IDesktopLauncher& launcher, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString("About %1").arg(PRODUCT_NAME));
    setObjectName("AboutBox");

    auto* icon = new QLabel(this);
    icon->setObjectName("AboutIcon");
    icon->setPixmap(ProgramIcon().pixmap(ICON_SIZE));
    icon->setAlignment(Qt::AlignTop);

    auto* product = new QLabel(ProductLine(), this);
    product->setObjectName("AboutProduct");
    auto* notice = new QLabel(QString::fromUtf8(NOTICE), this);
    notice->setObjectName("AboutNotice");
    m_pLink = new CHyperLink(tr("Quillet User Manual"), ManualUrl().toString(), prompt,
                             launcher, this);
    m_pLink->setObjectName("AboutLink");

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(notice);
    texts->addWidget(m_pLink);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setFocus();  // the link is a tab stop, but opening the box must not make it active
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString CAboutBox::ProductLine() { return QString("%1 %2").arg(PRODUCT_NAME, QUILLET_VERSION); }

std::string CAboutBox::ManualPath(const std::string& programFolder) {
    std::string installed = programFolder + "/../share/doc/quillet/manual.html";
    if (IsFile(installed)) return installed;
    return QUILLET_SOURCE_DIR "/docs/manual.html";
}

QUrl CAboutBox::ManualUrl() {
    QString folder = QCoreApplication::applicationDirPath();
    std::string path = ManualPath(QFile::encodeName(folder).toStdString());
    return QUrl::fromLocalFile(QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path))));
}

}  // namespace quillet
