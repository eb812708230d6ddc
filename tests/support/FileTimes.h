// Time helpers for tests: a file's modification time set exactly, and a time zone set for one
// scope (POSIX rules such as "JST-9" need no time-zone database).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace quillet::test {

/// Sets path's access and modification time; false when the system refuses.
inline bool SetModifiedTime(const std::string& path, std::time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

/// TZ for as long as it lives; the old value (or none) comes back after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_bHad = old != nullptr;
        if (m_bHad) m_strOld = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_bHad) setenv("TZ", m_strOld.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_bHad = false;
    std::string m_strOld;
};

}  // namespace quillet::test
