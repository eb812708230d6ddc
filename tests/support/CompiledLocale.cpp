#include "support/CompiledLocale.h"

#include <clocale>
#include <cstdlib>

namespace quillet::test {

CompiledLocale::CompiledLocale(const std::string& strInput, const std::string& strCharmap)
    : m_strName(strInput + "." + strCharmap) {
    const std::string strCommand = "localedef -i '" + strInput + "' -f '" + strCharmap + "' '" +
                                   (m_Folder / m_strName) + "' >/dev/null 2>&1";
    m_bMade = std::system(strCommand.c_str()) == 0;
}

bool CompiledLocale::Use(int nCategory) {
    if (!m_bMade) return false;
    if (m_nCategory < 0) {
        if (const char* szPath = std::getenv("LOCPATH")) m_strOldPath = szPath;
        ::setenv("LOCPATH", m_Folder.Path().c_str(), 1);
    }
    m_nCategory = nCategory;
    return std::setlocale(nCategory, m_strName.c_str()) != nullptr;
}

void CompiledLocale::Restore() {
    if (m_nCategory < 0) return;
    std::setlocale(m_nCategory, "C");
    if (m_strOldPath) ::setenv("LOCPATH", m_strOldPath->c_str(), 1);
    else ::unsetenv("LOCPATH");
    m_nCategory = -1;
    m_strOldPath.reset();
}

}  // namespace quillet::test
