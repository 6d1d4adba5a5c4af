#pragma once
// Runs a shell command for a test and gives back what it printed on standard
// output (standard error too when the command redirects it there) and its
// status as pclose reports it (decode with WIFEXITED / WEXITSTATUS).

#include <cstdio>
#include <string>

namespace quendrel::testing {

inline std::string run_command(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    status = pclose(pipe);
    return output;
}

} // namespace quendrel::testing
