#include "platform/backend/stop_signals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quendrel::backend {

namespace {

// The handler may only touch what is safe from a signal: the descriptor it
// writes to.
volatile std::sig_atomic_t g_write = -1;

void on_stop(int) {
    const char byte = 1;
    const ssize_t written = write(g_write, &byte, 1);
    (void)written; // a full pipe already says a signal came
}

constexpr int kSignals[] = {SIGTERM, SIGINT};

} // namespace

StopSignals::StopSignals() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_read = ends[0];
    g_write = ends[1];
    struct sigaction action {};
    action.sa_handler = &on_stop;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) {
        sigaction(s, &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    if (m_read == -1) {
        return;
    }
    for (int s : kSignals) {
        std::signal(s, SIG_DFL);
    }
    close(g_write);
    g_write = -1;
    close(m_read);
}

bool StopSignals::take() {
    char bytes[16];
    bool any = false;
    while (m_read != -1 && read(m_read, bytes, sizeof bytes) > 0) {
        any = true;
    }
    return any;
}

} // namespace quendrel::backend
