#pragma once
// SIGTERM and SIGINT as a request to end the program in order. While a
// StopSignals lives, either signal makes its descriptor readable instead of
// killing the process, so a loop that sleeps on the descriptor wakes and can
// end the program like a closed window would; a second signal of the same
// kind then acts as it would have without it.

namespace quendrel::backend {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once a signal has arrived; -1 when the handlers could not be
    // installed (the signals then act as usual).
    int fd() const { return m_read; }
    // True, once per signal, when one has arrived since the last call.
    bool take();

private:
    int m_read = -1;
};

} // namespace quendrel::backend
