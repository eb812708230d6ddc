// Runs the command-line mode in this process, with standard input given and both outputs kept.
#pragma once

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CCommandLine.h"

namespace quillet::test {

struct Outcome {
    int nStatus;
    std::string strOut;
    std::string strErr;
};

inline Outcome RunCli(std::vector<std::string> args, const std::string& input = {},
                      const volatile std::sig_atomic_t* stopFlag = nullptr) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunCommandLine(args, in, out, err, stopFlag);
    return {status, out.str(), err.str()};
}

}  // namespace quillet::test
