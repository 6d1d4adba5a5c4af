#pragma once
// Checked invariants. QUENDREL_VERIFY states a rule the code relies on (a
// bound a caller promised to clip to, a precondition of an entry point). With
// the checks on (the QUENDREL_CHECKS build switch: the debug and sanitizer
// presets) a broken rule stops the program with a message saying which rule
// and where; in a release build the condition is not even evaluated.

#include "platform/core/program_name.h"

#include <cstdio>
#include <cstdlib>

namespace quendrel::core {

[[noreturn]] inline void verify_failed(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s: check failed: %s (%s:%d)\n", program_name().c_str(), rule, file,
                 line);
    std::fflush(stderr);
    std::abort();
}

} // namespace quendrel::core

#if defined(QUENDREL_CHECKS)
#define QUENDREL_VERIFY(condition, rule)                                                           \
    ((condition) ? static_cast<void>(0) : ::quendrel::core::verify_failed(rule, __FILE__, __LINE__))
#else
#define QUENDREL_VERIFY(condition, rule) static_cast<void>(0)
#endif
