#pragma once
// The demonstration's command line: it takes no arguments but the usual two
// questions, --help and --version, answered before any window opens.

#include <cstdio>

enum class CommandLineVerdict {
    Run,      // no arguments: open the dialog
    Answered, // --help or --version was answered: end with status 0
    Refused,  // anything else: one line on `err` was written; end with status 2
};

CommandLineVerdict ReadCommandLine(int argc, const char* const* argv, std::FILE* out,
                                   std::FILE* err);
