#include "platform/afx/afx_out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace quendrel::afx {

namespace {

// Nothing here may allocate: the message is a constant written as is, and the
// process ends at once, since tearing windows down would allocate again.
[[noreturn]] void say_out_of_memory() {
    std::fputs("quendrel: out of memory\n", stderr);
    std::_Exit(1);
}

std::terminate_handler g_previousTerminate = nullptr;

// A failed allocation may also surface where no handler can catch it: in a
// destructor run while unwinding, say, where it ends in std::terminate. Any
// other reason is left to the handler that was there before, which names it.
[[noreturn]] void on_terminate() {
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            say_out_of_memory();
        } catch (...) {
        }
    }
    if (g_previousTerminate != nullptr) {
        g_previousTerminate();
    }
    std::abort();
}

void install_terminate_handler() {
    const std::terminate_handler previous = std::set_terminate(&on_terminate);
    if (previous != &on_terminate) {
        g_previousTerminate = previous;
    }
}

// In place before the program's own static objects are built (priority 101
// runs first), so memory running out while its globals are made is reported
// too.
struct TerminateHandler {
    TerminateHandler() { install_terminate_handler(); }
};
__attribute__((init_priority(101))) const TerminateHandler kGTerminateHandler;

} // namespace

int run_reporting_out_of_memory(int (*program)(int, char**), int argc, char** argv) {
    install_terminate_handler();
    try {
        return program(argc, argv);
    } catch (const std::bad_alloc&) {
        say_out_of_memory();
    }
}

} // namespace quendrel::afx
