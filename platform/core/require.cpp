/*
 * Reports a broken precondition in one of two ways, chosen when the program is built.
 */
#include "platform/core/require.h"

#include "platform/core/last_error.h"
#include "platform/core/verify.h"

#include <cstdio>
#include <string>

namespace quendrel::core {

void requirement_failed(DebugRoom room, const char* call, const char* rule, const char* file,
                        int line) {
#if defined(QUENDREL_CHECKS)
    (void)room;
    const std::string what = std::string(call) + ": " + rule;
    verify_failed(what.c_str(), file, line);
#else
    // Set before the room is asked, so the caller finds the error even when the channel is silent.
    SetLastError(ERROR_INVALID_PARAMETER);
    if (debug_room_on(room)) {
        detail::debug_print(room, "%s refused: %s (%s:%d)", call, rule, file, line);
    }
#endif
}

} // namespace quendrel::core
