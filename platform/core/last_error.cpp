#include "platform/core/last_error.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

void SetLastError(DWORD errorCode) {
    t_lastError = errorCode;
}

DWORD GetLastError() {
    return t_lastError;
}
