// A file size limit for one scope: a write past it fails half way (EFBIG), as on a full disk.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace quillet::test {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        m_bSet = getrlimit(RLIMIT_FSIZE, &m_Old) == 0;
        // The signal would end the test program; the write's error is what is tested.
        m_pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_Old;
        small.rlim_cur = bytes;
        m_bSet = m_bSet && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~ScopedFileSizeLimit() {
        if (m_bSet) setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_pOldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    /// False when the system refused the limit.
    bool IsSet() const { return m_bSet; }

private:
    struct rlimit m_Old {};
    void (*m_pOldHandler)(int) = SIG_DFL;
    bool m_bSet = false;
};

}  // namespace quillet::test
