// The built program started in a process of its own, as a user starts it from a shell.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillet::test {

/// The program is built next to the tests: build/<name>/src/app/quillet.
std::string BuiltProgram();

/// Starts program with args and exactly env (the test's own environment where env is none).
/// inChild runs in the new process before the program replaces it: its streams, its signals.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::optional<std::vector<std::string>>& env,
                   const std::function<void()>& inChild = nullptr);

/// Waits for the process to end: its exit status, 128 + the signal that ended it, or -1.
int WaitForExit(pid_t pid);

}  // namespace quillet::test
