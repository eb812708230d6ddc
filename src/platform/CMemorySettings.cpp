// Settings held in memory.
#include "platform/CMemorySettings.h"

#include <cstdlib>

namespace quillet {

int CMemorySettings::GetInt(const std::string& section, const std::string& name, int def) const {
    auto it = m_mapValues.find({section, name});
    if (it == m_mapValues.end()) return def;
    if (const int* n = std::get_if<int>(&it->second)) return *n;
    // A string value read as an integer gives its leading digits ("12px" reads 12, "x" 0).
    return std::atoi(std::get<std::string>(it->second).c_str());
}

std::string CMemorySettings::GetString(const std::string& section, const std::string& name,
                                       const std::string& def) const {
    auto it = m_mapValues.find({section, name});
    if (it == m_mapValues.end()) return def;
    if (const int* n = std::get_if<int>(&it->second)) return std::to_string(*n);
    return std::get<std::string>(it->second);
}

void CMemorySettings::SetInt(const std::string& section, const std::string& name, int value) {
    m_mapValues[{section, name}] = value;
}

void CMemorySettings::SetString(const std::string& section, const std::string& name,
                                const std::string& value) {
    m_mapValues[{section, name}] = value;
}

bool CMemorySettings::Exists(const std::string& section, const std::string& name) const {
    return m_mapValues.count({section, name}) != 0;
}

}  // namespace quillet
