/*
 * Supplies the calling thread's kernel id and the failing half of the thread check, reached from
 * the header's inline tests after a mismatch; the build switch decides between ending the process
 * and leaving an error code.
 */
#include "platform/core/thread_rule.h"

#include "platform/core/last_error.h"
#include "platform/core/program_name.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

// This is the kernel's number, not the std::thread::id that the ownership check compares.
DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(gettid());
}

namespace quendrel::core {

void wrong_thread(const char* call) {
#if defined(QUENDREL_CHECKS)
    std::ostringstream threads;
    const PlatformState* platform = current_platform();
    threads << "thread " << std::this_thread::get_id() << "; the platform belongs to thread "
            << (platform != nullptr ? platform->owner() : std::thread::id());
    std::fprintf(stderr, "%s: %s called from %s\n", program_name().c_str(), call,
                 threads.str().c_str());
    std::fflush(stderr);
    std::abort();
#else
    (void)call;
    SetLastError(ERROR_INVALID_THREAD_ID);
#endif
}

} // namespace quendrel::core
