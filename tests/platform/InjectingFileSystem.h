// The real POSIX file layer with a hook on every system call of a move, so a test can make
// one step fail, force a fallback, or act between two steps as another program would.
#pragma once

#include <functional>
#include <string>

#include "platform/CPosixFileSystem.h"

namespace quillet::test {

class CInjectingFileSystem : public CPosixFileSystem {
public:
    using MoveCall = CPosixFileSystem::MoveCall;
    /// Asked before each call: an errno fails it untouched, 0 lets it run. from and to are
    /// as the call gets them (to is null for Unlink and ClaimTarget).
    std::function<int(MoveCall call, const char* from, const char* to)> m_fnBefore;

protected:
    int Call(MoveCall call, int fromDir, const char* from, int toDir, const char* to) override {
        if (m_fnBefore) {
            if (int error = m_fnBefore(call, from, to); error != 0) return error;
        }
        return CPosixFileSystem::Call(call, fromDir, from, toDir, to);
    }
};

}  // namespace quillet::test
