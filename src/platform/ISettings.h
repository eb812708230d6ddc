// Per-user settings by section and value name, kept in ~/.config/Ashgrove/Quillet.conf.
#pragma once

#include <string>

namespace quillet {

/// A section may hold sub-sections, joined with "/" ("Editor/Find").
class ISettings {
public:
    virtual ~ISettings() = default;
    virtual int GetInt(const std::string& section, const std::string& name, int def) const = 0;
    virtual std::string GetString(const std::string& section, const std::string& name,
                                  const std::string& def = {}) const = 0;
    virtual void SetInt(const std::string& section, const std::string& name, int value) = 0;
    virtual void SetString(const std::string& section, const std::string& name,
                           const std::string& value) = 0;
    virtual bool Exists(const std::string& section, const std::string& name) const = 0;
};

}  // namespace quillet
