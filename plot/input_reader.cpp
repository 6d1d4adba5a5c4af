#include "plot/input_reader.h"

#include "plot/held_signals.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Non-blocking, and without access times where the owner may ask for that:
// every read of a FIFO that its writer has written since would otherwise
// write the FIFO's inode back to its file system, which costs more than
// reading and parsing the lines.
void SetReadFlags(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fcntl(fd, F_SETFL, flags | O_NONBLOCK | O_NOATIME) != 0) {
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK); // not ours: EPERM
    }
}

} // namespace

CInputReader::~CInputReader() {
    Stop();
}

bool CInputReader::Open(const std::string& source, bool keepFifoOpen, std::string& error) {
    m_keepFifoOpen = keepFifoOpen;
    m_path = source;
    const auto fail = [&](const std::string& what) {
        error = "cannot read '" + source + "': " + what;
        return false;
    };
    if (source == "-") {
        m_input = CFileHandle(::dup(STDIN_FILENO));
        if (!m_input.IsOpen()) {
            return fail(std::strerror(errno));
        }
    } else {
        // Without O_NONBLOCK opening a FIFO would wait for its first writer,
        // and a serial port for its carrier.
        m_input = CFileHandle(::open(source.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!m_input.IsOpen()) {
            return fail(std::strerror(errno));
        }
    }
    struct stat info {};
    if (::fstat(m_input.Get(), &info) != 0) {
        return fail(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return fail(std::strerror(EISDIR));
    }
    m_kind = S_ISREG(info.st_mode)    ? Kind::File
             : S_ISFIFO(info.st_mode) ? (source == "-" ? Kind::Stream : Kind::Fifo)
             : S_ISCHR(info.st_mode)  ? Kind::Device
                                      : Kind::Stream;
    m_isTerminal = m_kind == Kind::Device && ::isatty(m_input.Get());
    // The thread waits in poll, so reads never block (standard input's flags
    // are shared with whoever else holds it: leave them as they are).
    if (source != "-") {
        SetReadFlags(m_input.Get());
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return fail(std::strerror(errno));
    }
    m_wakeRead = CFileHandle(wake[0]);
    m_wakeWrite = CFileHandle(wake[1]);
    return true;
}

void CInputReader::Start(CInputSink& sink, std::size_t maxLine) {
    // The thread starts with the signals that end the program held, for
    // good: they go to the thread that may be writing a file, which holds
    // them only until the file is whole.
    const CHeldSignals heldWhileStarting;
    m_thread = std::thread([this, &sink, maxLine] { Run(sink, maxLine); });
}

void CInputReader::Stop() {
    if (m_thread.joinable()) {
        m_pacer.Stop();
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite.Get(), &byte, 1);
        m_thread.join();
    }
}

bool CInputReader::ReopenFifo() {
    // A FIFO opened afresh reports no hang-up until a writer has come and
    // gone, so the wait below sleeps until the next writer opens it.
    CFileHandle fresh(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fresh.IsOpen()) {
        return false;
    }
    SetReadFlags(fresh.Get());
    m_input = std::move(fresh);
    return true;
}

void CInputReader::Run(CInputSink& sink, std::size_t maxLine) {
    CLineSplitter splitter(maxLine);
    std::vector<char> buffer(256 * 1024);
    CReadHandOff handOff(sink, maxLine);
    const auto line = handOff.LineConsumer();
    const auto lines = handOff.LinesConsumer();
    std::string why;
    for (;;) {
        // Every read waits here first, with the stop byte beside the input:
        // standard input may be a blocking descriptor (its flags are shared,
        // so they stay as they are), and a read of it that found the pipe
        // quiet would sleep where Stop cannot reach it.
        pollfd waits[2] = {{m_input.Get(), POLLIN, 0}, {m_wakeRead.Get(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            why = std::string("waiting for input failed: ") + std::strerror(errno);
            break;
        }
        if (waits[1].revents) {
            return; // stopped: the sink hears nothing more
        }
        if (m_batch.count() > 0) {
            m_pacer.ForgetNudge();
        }
        const ssize_t count = ::read(m_input.Get(), buffer.data(), buffer.size());
        if (count > 0) {
            handOff.SetArrival(std::chrono::steady_clock::now());
            splitter.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), lines,
                          line);
            handOff.ReadDone();
            if (m_batch.count() > 0 && static_cast<std::size_t>(count) < buffer.size()) {
                // A trickle: let it gather for a while, or until the
                // consumer asks, instead of waking for every few lines.
                if (!m_pacer.WaitForNudge(m_batch)) {
                    return; // stopped: the sink hears nothing more
                }
            }
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (count == 0 && m_kind == Kind::Fifo && m_keepFifoOpen) {
            // The writer went away: its last line is complete, and the next
            // writer continues the stream.
            splitter.Finish(line);
            handOff.ReadDone();
            if (ReopenFifo()) {
                continue;
            }
            why = std::string("cannot open the FIFO again: ") + std::strerror(errno);
            break;
        }
        if (count == 0 && m_kind == Kind::Device && m_isTerminal) {
            // A terminal reads as its end when the line hangs up, as a
            // pseudo-terminal does when its other end closes. Another device
            // that ends (/dev/null) has simply nothing more to give.
            why = "the device hung up";
        } else if (count < 0) {
            // A serial adapter pulled out reads as EIO, ENXIO or ENODEV.
            why = m_kind == Kind::Device ? std::string("the device went away: ")
                                         : std::string("reading failed: ");
            why += std::strerror(errno);
        }
        break;
    }
    splitter.Finish(line);
    sink.OnEnd(why);
}
