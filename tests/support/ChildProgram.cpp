#include "support/ChildProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace quillet::test {

namespace {

/// The null-ended pointers execve takes, to words that outlive them.
std::vector<char*> PointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string BuiltProgram() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "src/app/quillet").string();
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::optional<std::vector<std::string>>& env,
                   const std::function<void()>& inChild) {
    // Made before the fork: the child only redirects and replaces itself.
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> assignments = env.value_or(std::vector<std::string>());
    const std::vector<char*> argv = PointersTo(words), envp = PointersTo(assignments);
    const pid_t pid = fork();
    if (pid == 0) {
        if (inChild) inChild();
        if (env) {
            execve(argv[0], argv.data(), envp.data());
        } else {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    return pid;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quillet::test
