#pragma once
// CInputReader: reads quendrel-plot's input on a thread of its own and hands
// it on line by line. The input is a file (read to its end), a FIFO (a writer
// that goes away and a new one that comes are read as one stream), a
// character device such as a serial port or pseudo-terminal (read until it
// goes away) or standard input. Opening happens on the caller's thread, so a
// FILE that cannot be read is reported before any window appears.

#include "plot/file_handle.h"
#include "plot/line_splitter.h"
#include "plot/read_pacer.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

// Receives the input on the reader's thread.
class CInputSink {
public:
    virtual ~CInputSink() = default;
    // One line without its end-of-line; `cut` when it was longer than the
    // limit and only its front is given. `arrival` is when it was read.
    virtual void OnLine(std::string_view line, bool cut,
                        std::chrono::steady_clock::time_point arrival) = 0;
    // Whole lines, each with its end-of-line, from the start of `text`: a
    // sink that reads many at once takes as many as it can from the front
    // and returns their bytes (the rest come to OnLine). A line longer than
    // `maxLine` is not to be taken: OnLine gets it cut. Taking none is right.
    virtual std::size_t OnLines(std::string_view text, std::size_t maxLine,
                                std::chrono::steady_clock::time_point arrival) {
        static_cast<void>(text);
        static_cast<void>(maxLine);
        static_cast<void>(arrival);
        return 0;
    }
    // Every line of one read has been given: a sink that gathers lines
    // hands them on now, so that none waits for the next read.
    virtual void OnReadDone() {}
    // The input has ended; `why` is empty at a plain end of file, and says
    // what happened otherwise ("the device went away: ...").
    virtual void OnEnd(const std::string& why) = 0;
};

// What a reader hands its sink, read by read: lines one at a time or many
// at once, each stamped with the time of the read that brought it, and the
// end of a read told only after a read that gave the sink a line.
class CReadHandOff {
public:
    CReadHandOff(CInputSink& sink, std::size_t maxLine) : m_sink(sink), m_maxLine(maxLine) {}

    // When the bytes being split now were read.
    void SetArrival(std::chrono::steady_clock::time_point arrival) { m_arrival = arrival; }
    // The splitter's consumers: of one line, and of many at once.
    auto LineConsumer() {
        return [this](std::string_view text, bool cut) {
            m_linesGiven = true;
            m_sink.OnLine(text, cut, m_arrival);
        };
    }
    auto LinesConsumer() {
        return [this](std::string_view text) {
            const std::size_t taken = m_sink.OnLines(text, m_maxLine, m_arrival);
            m_linesGiven = m_linesGiven || taken > 0;
            return taken;
        };
    }
    void ReadDone() {
        if (std::exchange(m_linesGiven, false)) {
            m_sink.OnReadDone();
        }
    }

private:
    CInputSink& m_sink;
    std::size_t m_maxLine;
    std::chrono::steady_clock::time_point m_arrival;
    bool m_linesGiven = false; // since the sink last heard that a read was done
};

class CInputReader : public CPacedInput {
public:
    // What the source turned out to be.
    enum class Kind { File, Fifo, Device, Stream };

    CInputReader() = default;
    ~CInputReader() override; // stops and joins the thread
    CInputReader(const CInputReader&) = delete;
    CInputReader& operator=(const CInputReader&) = delete;

    // Opens `source` ("-" for standard input). On failure returns false and
    // sets `error` to one line such as "cannot read 'x': No such file or
    // directory". `keepFifoOpen` reads a FIFO across its writers; without it
    // the first writer's end is the end of input.
    bool Open(const std::string& source, bool keepFifoOpen, std::string& error);

    // Starts the thread that reads and calls `sink` until the end of input or
    // Stop. The sink must outlive the reader's thread.
    void Start(CInputSink& sink, std::size_t maxLine = CLineSplitter::kDefaultMaxLine);

    // Reads on the calling thread instead, until the end of input.
    void RunHere(CInputSink& sink, std::size_t maxLine = CLineSplitter::kDefaultMaxLine) {
        Run(sink, maxLine);
    }

    // Ends the thread (the sink hears no more after this returns).
    void Stop() override;

    Kind GetKind() const { return m_kind; }

    // After a read that found less than a buffer full, wait this long before
    // the next, so that a slow stream is taken a batch at a time instead of
    // a wake per write (0, the default: read at once). Set before Start.
    void SetBatchInterval(std::chrono::milliseconds interval) { m_batch = interval; }

    // Any thread: the consumer is ready for what has come; a gathering wait
    // ends now. A consumer that wakes anyway at its own pace (a chart's step)
    // saves the reader a timer of its own, and a thread woken by one that
    // has just run costs far less than one woken by a timer from sleep.
    void Nudge() override { m_pacer.Nudge(); }

private:
    void Run(CInputSink& sink, std::size_t maxLine);
    bool ReopenFifo();

    std::string m_path;
    Kind m_kind = Kind::Stream;
    bool m_keepFifoOpen = false;
    bool m_isTerminal = false; // a terminal's end is a hang-up (asked at Open: after it, it fails)
    std::chrono::milliseconds m_batch{0};
    CFileHandle m_input;
    CFileHandle m_wakeRead; // Stop writes a byte to m_wakeWrite to end the wait
    CFileHandle m_wakeWrite;
    CReadPacer m_pacer; // the gathering wait: ended by Nudge, Stop or its interval
    std::thread m_thread;
};
