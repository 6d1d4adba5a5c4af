#pragma once
// Checked preconditions that guard memory on a public path: a null buffer
// with a size, a point array that is not there. Unlike QUENDREL_VERIFY (which
// costs nothing in release), QUENDREL_REQUIRE_OR_RETURN is checked in every
// build, and a broken rule fails the call the way the thread rule does:
//  - with the checks on (QUENDREL_CHECKS) it stops the program with a message
//    naming the call and the rule;
//  - in a release build the call does nothing and returns `failure`, the last
//    error is ERROR_INVALID_PARAMETER, and the debug channel of `room` (Gdi,
//    Win, Res or Dlg; see debug_channel.h) says which call refused and why.
//
//     int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
//         QUENDREL_REQUIRE_OR_RETURN(Win, buffer != nullptr || size <= 0, "GetWindowTextA",
//                                    "a buffer comes with its size", 0);
//
// The condition costs one well-predicted branch; the refusal is out of line.
// Pass nothing as `failure` in a function returning void.

#include "platform/core/debug_channel.h"

namespace quendrel::core {

// Reports a broken precondition of `call`: stops with the checks on,
// otherwise sets the last error and tells the debug channel of `room`.
[[gnu::cold]] void requirement_failed(DebugRoom room, const char* call, const char* rule,
                                      const char* file, int line);

} // namespace quendrel::core

#define QUENDREL_REQUIRE_OR_RETURN(room, condition, call, rule, failure)                           \
    do {                                                                                           \
        if (!(condition)) [[unlikely]] {                                                           \
            ::quendrel::core::requirement_failed(::quendrel::core::DebugRoom::room, call, rule,    \
                                                 __FILE__, __LINE__);                              \
            return failure;                                                                        \
        }                                                                                          \
    } while (false)
