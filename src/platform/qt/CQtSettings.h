// Settings in QSettings("Ashgrove", "Quillet"): ~/.config/Ashgrove/Quillet.conf.
#pragma once

#include <memory>

#include "platform/IFileSystem.h"
#include "platform/ISettings.h"

class QSettings;

namespace quillet {

class CQtSettings : public ISettings {
public:
    /// The program's own settings file.
    CQtSettings();
    /// Settings in the given INI file (tests).
    explicit CQtSettings(const std::string& iniPath);
    ~CQtSettings() override;

    int GetInt(const std::string& section, const std::string& name, int def) const override;
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& def = {}) const override;
    void SetInt(const std::string& section, const std::string& name, int value) override;
    void SetString(const std::string& section, const std::string& name,
                   const std::string& value) override;
    bool Exists(const std::string& section, const std::string& name) const override;
    /// Writes pending changes to disk; fails ("PATH: reason") when the file cannot be written,
    /// so that settings lost at exit are said.
    FsResult Sync();

private:
    std::unique_ptr<QSettings> m_pSettings;
};

}  // namespace quillet
