#pragma once
// CNetworkInput: quendrel-plot's input from the network (--listen). It
// listens on a UDP or TCP port and hands on every line it receives, on a
// thread of its own, to the same sink as the file reader: each line of a
// datagram, and each line of each TCP client, is one line. Lines of several
// clients are handed on whole, one after another, never mixed; a client that
// leaves ends only its own last line, and the input goes on for the next.
// Binding happens on the caller's thread, so an address that cannot be used
// is reported before any window appears. Nothing listens beyond loopback
// unless the address says so.

#include "plot/file_handle.h"
#include "plot/input_reader.h"
#include "plot/line_splitter.h"

#include <optional>
#include <string>
#include <string_view>
#include <thread>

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

class CNetworkInput {
public:
    // TCP clients served at once; one more is turned away.
    static constexpr int kMaxClients = 64;

    CNetworkInput() = default;
    ~CNetworkInput(); // stops and joins the thread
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
    void Stop();

private:
    struct Client;
    void Run(CInputSink& sink, std::size_t maxLine);

    ListenAddress::Protocol m_protocol = ListenAddress::Protocol::Tcp;
    int m_port = 0;
    CFileHandle m_socket;   // the listening TCP socket, or the UDP one
    CFileHandle m_wakeRead; // Stop writes a byte to m_wakeWrite to end the wait
    CFileHandle m_wakeWrite;
    std::thread m_thread;
};
