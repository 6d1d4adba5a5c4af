#pragma once
// CHeldSignals: while one lives, SIGTERM, SIGINT and SIGHUP wait on the
// calling thread instead of acting at once; when it goes they arrive as they
// would have. A file being written under one is therefore written whole (or
// its writer cleans up after a failure of its own) before a signal that asks
// the program to end can end it. A thread started under one holds these
// signals for its whole life, as the reader's does, so that they always come
// to the thread that may be writing a file.

#include <csignal>
#include <pthread.h>

class CHeldSignals {
public:
    CHeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&held, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~CHeldSignals() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    CHeldSignals(const CHeldSignals&) = delete;
    CHeldSignals& operator=(const CHeldSignals&) = delete;

private:
    sigset_t m_previous;
};
