// How long work tells how far it got, so that a window can show it and stay painted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

namespace quillet {

/// Called (0, total) when the work starts, (done, total) with 0 < done < total as it goes,
/// and (total, total) once when it ends, also when it ends early; total is at least 1.
/// Work that cannot count its steps reports only its start and its end.
using ProgressCallback = std::function<void(size_t nDone, size_t nTotal)>;

/// Reports the start when made and the end when it goes, whichever way the work ends.
class CProgressScope {
public:
    CProgressScope(ProgressCallback fnProgress, size_t nTotal)
        : m_fnProgress(std::move(fnProgress)), m_nTotal(std::max<size_t>(nTotal, 1)) {
        if (m_fnProgress) m_fnProgress(0, m_nTotal);
    }
    ~CProgressScope() {
        if (m_fnProgress) m_fnProgress(m_nTotal, m_nTotal);
    }
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

    /// Steps outside 0 < done < total are left out: those two are the start and the end.
    void Step(size_t nDone) const {
        if (m_fnProgress && nDone > 0 && nDone < m_nTotal) m_fnProgress(nDone, m_nTotal);
    }

private:
    ProgressCallback m_fnProgress;  /// a copy: the end goes where the start went
    size_t m_nTotal;
};

}  // namespace quillet
