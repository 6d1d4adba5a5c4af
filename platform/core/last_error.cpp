/*
 * Each thread starts at ERROR_SUCCESS and sees only its own code.
 */
#include "platform/core/last_error.h"

namespace {
thread_local DWORD g_tLastError = ERROR_SUCCESS;
}

void SetLastError(DWORD errorCode) {
    g_tLastError = errorCode;
}

DWORD GetLastError() {
    return g_tLastError;
}
