#pragma once
// CNetworkInput: quendrel-plot's input from the network (--listen). It
// listens on a UDP or TCP port and hands on every line it receives, on a
// thread of its own, to the same sink as the file reader: each line of a
// datagram, and each line of each TCP client, is one line. Lines of several
// clients are handed on whole, one after another, never mixed; a client that
// leaves ends only its own last line, and the input goes on for the next.
// Binding happens on the caller's thread, so an address that cannot be used
// is reported before any window appears. Nothing listens beyond loopback
// unless the address says so. When the process runs out of descriptors, new
// TCP clients wait in the kernel's queue (said once) while those connected
// are still served. Paced (SetBatchInterval), it reads what has come once a
// nudge: the kernel holds a step's worth meanwhile, and the thread wakes once
// a step, not for every segment or datagram.

#include "plot/file_handle.h"
#include "plot/input_reader.h"
#include "plot/line_splitter.h"
#include "plot/read_pacer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Where --listen listens: `udp:[HOST:]PORT` or `tcp:[HOST:]PORT`, HOST a
// name, an IPv4 address or an IPv6 address in brackets.
struct ListenAddress {
    enum class Protocol { Udp, Tcp };
    Protocol protocol = Protocol::Tcp;
    std::string host = "127.0.0.1";
    int port = 0;
};

// Reads a --listen value. On failure returns nullopt and sets `error` to
// what the value lacks, in words for the command line.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error);

// The address as the caption shows it: "tcp:127.0.0.1:5000", "udp:[::1]:5000".
std::string DescribeListenAddress(const ListenAddress& address);

class CNetworkInput : public CPacedInput {
public:
    // TCP clients served at once; one more is turned away.
    static constexpr int kMaxClients = 64;
    // How long new TCP clients wait, when there was no descriptor for the
    // last, before one is tried again (a client leaving tries at once).
    static constexpr std::chrono::milliseconds kAcceptBackOff{250};

    // Where the input says what the user should know and no line carries,
    // such as TCP clients left waiting; by default a line on standard error.
    using NoteHandler = std::function<void(const std::string&)>;

    CNetworkInput() = default;
    ~CNetworkInput() override; // stops and joins the thread
    CNetworkInput(const CNetworkInput&) = delete;
    CNetworkInput& operator=(const CNetworkInput&) = delete;

    // Binds (and for TCP listens). On failure returns false and sets `error`
    // to one line such as "cannot listen on tcp:127.0.0.1:80: Permission
    // denied". Port 0 takes a free port (GetPort says which).
    bool Open(const ListenAddress& address, std::string& error);

    // The port bound, after Open.
    int GetPort() const { return m_port; }

    // Starts the thread that receives and calls `sink` until Stop. The input
    // never ends of itself: OnEnd is heard only when receiving fails.
    void Start(CInputSink& sink, std::size_t maxLine = CLineSplitter::kDefaultMaxLine);

    // Ends the thread (the sink hears no more after this returns).
    void Stop() override;

    // After a read, wait for a nudge before the next, at most this long (0,
    // the default: read whatever comes at once). Datagrams are paced only
    // where the system gave their socket the room to hold a step's worth
    // (IsPaced says). Set before Start.
    void SetBatchInterval(std::chrono::milliseconds interval) { m_batch = interval; }
    // Any thread: the consumer is ready for what has come; the wait after a
    // read ends now.
    void Nudge() override { m_pacer.Nudge(); }
    // After Open: whether SetBatchInterval paces this input.
    bool IsPaced() const { return m_batch.count() > 0 && m_roomForAStep; }

    // Replaces where notes go. Set before Start; called on the input's thread.
    void SetNoteHandler(NoteHandler handler) { m_note = std::move(handler); }

    // Any thread: how many times the input's thread has woken from its wait.
    // A thread that only waits wakes for what arrives and little else; one
    // that spins makes this run away.
    std::uint64_t GetWakeCount() const { return m_wakeCount.load(std::memory_order_relaxed); }

private:
    struct Client;
    using Clients = std::vector<std::unique_ptr<Client>>;
    // What taking the waiting TCP clients came to.
    enum class AcceptOutcome {
        Drained,     // none is left waiting
        NoResources, // the process (or system) has no descriptor or memory for the next
        Broken,      // the listening socket itself is unusable
    };

    void Run(CInputSink& sink, std::size_t maxLine);
    // Takes every client waiting to connect, until none is left or one
    // cannot be taken; `error` is the errno of the last that could not.
    AcceptOutcome AcceptWaiting(Clients& clients, std::size_t maxLine, int& error);

    ListenAddress::Protocol m_protocol = ListenAddress::Protocol::Tcp;
    int m_port = 0;
    CFileHandle m_socket;   // the listening TCP socket, or the UDP one
    CFileHandle m_wakeRead; // Stop writes a byte to m_wakeWrite to end the wait
    CFileHandle m_wakeWrite;
    NoteHandler m_note;
    std::chrono::milliseconds m_batch{0};
    bool m_roomForAStep = true; // the kernel may hold what comes between nudges
    CReadPacer m_pacer;
    std::atomic<std::uint64_t> m_wakeCount{0};
    std::thread m_thread;
};
