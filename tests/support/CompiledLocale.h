// A locale compiled for a test from the sources of Debian's "locales" package, in a folder of
// its own: what a user's language changes in the C library, whatever locales this machine has
// generated.
#pragma once

#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace quillet::test {

class CompiledLocale {
public:
    /// Compiles "localedef -i INPUT -f CHARMAP" as the locale "INPUT.CHARMAP".
    CompiledLocale(const std::string& strInput, const std::string& strCharmap);
    ~CompiledLocale() { Restore(); }
    CompiledLocale(const CompiledLocale&) = delete;
    CompiledLocale& operator=(const CompiledLocale&) = delete;

    bool Made() const { return m_bMade; }
    const std::string& Name() const { return m_strName; }
    /// Lets the C library find the locale and sets category to it; false when it cannot.
    bool Use(int nCategory);
    /// Sets the category Use set back to "C" and the library's search path back as it was.
    void Restore();

private:
    TempFolder m_Folder;
    std::string m_strName;
    bool m_bMade = false;
    int m_nCategory = -1;
    std::optional<std::string> m_strOldPath;
};

}  // namespace quillet::test
