// Settings held in memory: for the Qt-free tests and the command-line mode.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "platform/ISettings.h"

namespace quillet {

class CMemorySettings : public ISettings {
public:
    int GetInt(const std::string& section, const std::string& name, int def) const override;
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& def = {}) const override;
    void SetInt(const std::string& section, const std::string& name, int value) override;
    void SetString(const std::string& section, const std::string& name,
                   const std::string& value) override;
    bool Exists(const std::string& section, const std::string& name) const override;

private:
    std::map<std::pair<std::string, std::string>, std::variant<int, std::string>> m_mapValues;
};

}  // namespace quillet
