// Settings in QSettings("Ashgrove", "Quillet").
#include "platform/qt/CQtSettings.h"

#include <QSettings>

#include "platform/FileIo.h"
#include "platform/Utf8.h"

namespace quillet {

namespace {
QString Key(const std::string& section, const std::string& name) {
    return QString::fromUtf8(section + "/" + name);
}
}  // namespace

CQtSettings::CQtSettings() : m_pSettings(std::make_unique<QSettings>("Ashgrove", "Quillet")) {}

CQtSettings::CQtSettings(const std::string& iniPath)
    : m_pSettings(std::make_unique<QSettings>(QString::fromStdString(iniPath),
                                              QSettings::IniFormat)) {}

CQtSettings::~CQtSettings() = default;

int CQtSettings::GetInt(const std::string& section, const std::string& name, int def) const {
    bool ok = false;
    int value = m_pSettings->value(Key(section, name), def).toInt(&ok);
    return ok ? value : def;
}

std::string CQtSettings::GetString(const std::string& section, const std::string& name,
                                   const std::string& def) const {
    QVariant value = m_pSettings->value(Key(section, name));
    if (!value.isValid()) return def;
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
    return value.toString().toStdString();
}

void CQtSettings::SetInt(const std::string& section, const std::string& name, int value) {
    m_pSettings->setValue(Key(section, name), value);
}

void CQtSettings::SetString(const std::string& section, const std::string& name,
                            const std::string& value) {
    // A path need not be UTF-8; its bytes are kept as bytes, which a text would not keep.
    if (utf8::IsValid(value))
        m_pSettings->setValue(Key(section, name), QString::fromStdString(value));
    else
        m_pSettings->setValue(Key(section, name), QByteArray::fromStdString(value));
}

bool CQtSettings::Exists(const std::string& section, const std::string& name) const {
    return m_pSettings->contains(Key(section, name));
}

FsResult CQtSettings::Sync() {
    m_pSettings->sync();
    const std::string path = m_pSettings->fileName().toStdString();
    switch (m_pSettings->status()) {
    case QSettings::NoError: return {true, 0, {}};
    case QSettings::AccessError: return FileError(path, "the file cannot be written");
    case QSettings::FormatError: break;
    }
    return FileError(path, "the file is damaged");
}

}  // namespace quillet
