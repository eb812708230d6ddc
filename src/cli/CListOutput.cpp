// Standard output as the command line's lists go to it.
#include "cli/CListOutput.h"

#include <cerrno>
#include <cstring>

#include "cli/CCommandLine.h"

namespace quillet {

int CListOutput::Finish(int status, std::ostream& err) {
    if (m_nError == 0) {
        errno = 0;
        if (!m_Out.flush()) m_nError = errno != 0 ? errno : EIO;
    }
    if (m_nError == 0 || m_nError == EPIPE) return status;
    err << "quillet: cannot write the list to standard output: " << std::strerror(m_nError)
        << "\n";
    return status == CLI_SCRIPT_ERROR ? status : CLI_USAGE;
}

void CListOutput::Write(std::string_view first, std::string_view second, bool pair) {
    if (m_nError != 0) return;
    errno = 0;
    m_Out << first;
    if (pair) m_Out << '\t' << second;
    m_Out << '\n';
    if (!m_Out) m_nError = errno != 0 ? errno : EIO;
}

}  // namespace quillet
