#pragma once
// The program's last word when memory runs out: an allocation that fails
// anywhere below the entry ends the program with one line and status 1
// instead of std::terminate's abort.

namespace quendrel::afx {

// Runs `program` with the arguments and returns its exit status; 1, after
// saying so on stderr, when memory ran out inside it.
int run_reporting_out_of_memory(int (*program)(int, char**), int argc, char** argv);

} // namespace quendrel::afx
