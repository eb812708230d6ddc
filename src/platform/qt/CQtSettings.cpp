// Settings in QSettings("Ashgrove", "Quillet").
#include "platform/qt/CQtSettings.h"

#include <QSettings>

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
    return value.toString().toStdString();
}

void CQtSettings::SetInt(const std::string& section, const std::string& name, int value) {
    m_pSettings->setValue(Key(section, name), value);
}

void CQtSettings::SetString(const std::string& section, const std::string& name,
                            const std::string& value) {
    m_pSettings->setValue(Key(section, name), QString::fromStdString(value));
}

bool CQtSettings::Exists(const std::string& section, const std::string& name) const {
    return m_pSettings->contains(Key(section, name));
}

void CQtSettings::Sync() { m_pSettings->sync(); }

}  // namespace quillet
