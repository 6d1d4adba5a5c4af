#include "plot/network_input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Room the kernel keeps for what has come and not yet been read, so that a
// burst outlasts a moment the thread spends handing lines on, and a paced
// input's step of a fast stream (about 170 KB at a million lines a second)
// waits there without holding the sender up.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;

// What one read takes: a step's worth of a fast stream.
constexpr std::size_t kReadSize = 256 * 1024;
// Reads of one client in a round, so that one that sends without a pause
// cannot shut the others out; a paced round takes everything there.
constexpr int kReadsPerRound = 1;
constexpr int kPacedReadsPerRound = kReceiveBuffer / static_cast<int>(kReadSize) + 1;

// Whether the system gives a socket of this kind the whole receive buffer
// asked for, tried on a socket of its own (the kernel reports twice the room
// it gives).
bool GrantsReceiveBuffer(int family, int type) {
    const CFileHandle probe(::socket(family, type | SOCK_CLOEXEC, 0));
    if (!probe.IsOpen() || ::setsockopt(probe.Get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer,
                                        sizeof kReceiveBuffer) != 0) {
        return false;
    }
    int granted = 0;
    socklen_t size = sizeof granted;
    return ::getsockopt(probe.Get(), SOL_SOCKET, SO_RCVBUF, &granted, &size) == 0 &&
           granted >= 2 * kReceiveBuffer;
}

// Datagrams taken in a row before the wake descriptor is looked at again;
// paced, as many as the socket can hold.
constexpr int kDatagramsPerRound = 256;
constexpr int kPacedDatagramsPerRound = 65536;

// Errors of accept that belong to the one connection it tried, which is gone
// from the queue with them (aborted, refused by a firewall, or a network
// error already pending on it), or to a call a signal broke off: the next is
// tried at once.
bool IsTransientAcceptError(int error) {
    switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPERM:
    case EPROTO:
    case ENETDOWN:
    case ENETUNREACH:
    case ENONET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENOPROTOOPT:
    case EOPNOTSUPP:
        return true;
    default:
        return false;
    }
}

// Errors of accept that say the listening socket itself cannot be used.
bool IsBrokenListenerError(int error) {
    return error == EBADF || error == EINVAL || error == ENOTSOCK || error == EFAULT;
}

std::optional<int> PortNumber(std::string_view text) {
    int port = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, port);
    if (text.empty() || error != std::errc() || stop != end || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

} // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error) {
    ListenAddress address;
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    if (text.starts_with("udp:")) {
        address.protocol = ListenAddress::Protocol::Udp;
    } else if (text.starts_with("tcp:")) {
        address.protocol = ListenAddress::Protocol::Tcp;
    } else {
        error = "--listen wants udp:[HOST:]PORT or tcp:[HOST:]PORT, not " + quoted;
        return std::nullopt;
    }
    std::string_view rest = text.substr(4);
    if (rest.starts_with("[")) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos || close == 1 || close + 1 >= rest.size() ||
            rest[close + 1] != ':') {
            error = "--listen wants an IPv6 address as [ADDRESS]:PORT, not " + quoted;
            return std::nullopt;
        }
        address.host = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(close + 2);
    } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        address.host = std::string(rest.substr(0, colon));
        if (address.host.empty() || address.host.find(':') != std::string::npos) {
            error = "--listen wants HOST:PORT, with an IPv6 address in brackets, not " + quoted;
            return std::nullopt;
        }
        rest.remove_prefix(colon + 1);
    }
    const std::optional<int> port = PortNumber(rest);
    if (!port || *port == 0) {
        error = "--listen wants a port from 1 to 65535, not " + quoted;
        return std::nullopt;
    }
    address.port = *port;
    return address;
}

std::string DescribeListenAddress(const ListenAddress& address) {
    const bool v6 = address.host.find(':') != std::string::npos;
    std::string text = address.protocol == ListenAddress::Protocol::Udp ? "udp:" : "tcp:";
    text.append(v6 ? "[" : "").append(address.host).append(v6 ? "]:" : ":");
    text.append(std::to_string(address.port));
    return text;
}

// One TCP client: its socket and the part of a line it has sent so far.
struct CNetworkInput::Client {
    Client(CFileHandle socket, std::size_t maxLine) : socket(std::move(socket)), lines(maxLine) {}
    CFileHandle socket;
    CLineSplitter lines;
};

CNetworkInput::~CNetworkInput() {
    Stop();
}

bool CNetworkInput::Open(const ListenAddress& address, std::string& error) {
    m_protocol = address.protocol;
    const bool tcp = address.protocol == ListenAddress::Protocol::Tcp;
    const std::string where = DescribeListenAddress(address);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = tcp ? SOCK_STREAM : SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int status = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found)) {
        error = "cannot listen on " + where + ": " + ::gai_strerror(status);
        return false;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> results(found, ::freeaddrinfo);
    int lastError = EADDRNOTAVAIL;
    for (const addrinfo* candidate = found; candidate; candidate = candidate->ai_next) {
        CFileHandle socket(::socket(candidate->ai_family,
                                    candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!socket.IsOpen()) {
            lastError = errno;
            continue;
        }
        const int yes = 1;
        if (tcp) {
            // A plotter started again at once takes its port back.
            ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        }
        // A receive buffer set by hand stops the kernel growing its own (up to
        // net.ipv4.tcp_rmem's largest, 6 MB as shipped), so it is set only where
        // the system grants all of it (net.core.rmem_max, 208 KB as shipped):
        // elsewhere a TCP client's buffer grows by itself, and datagrams are
        // read as they come, since a step's worth of them might not fit.
        const bool granted = GrantsReceiveBuffer(candidate->ai_family, candidate->ai_socktype);
        if (granted) {
            // On the listening socket, so that every client takes it on.
            ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer,
                         sizeof kReceiveBuffer);
        }
        if (!tcp) {
            m_roomForAStep = granted;
        }
        if (::bind(socket.Get(), candidate->ai_addr, candidate->ai_addrlen) != 0 ||
            (tcp && ::listen(socket.Get(), 16) != 0)) {
            lastError = errno;
            continue;
        }
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&bound), &length);
        m_port = ntohs(bound.ss_family == AF_INET6
                           ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                           : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
        m_socket = std::move(socket);
        break;
    }
    if (!m_socket.IsOpen()) {
        error = "cannot listen on " + where + ": " + std::strerror(lastError);
        return false;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "cannot listen on " + where + ": " + std::strerror(errno);
        return false;
    }
    m_wakeRead = CFileHandle(wake[0]);
    m_wakeWrite = CFileHandle(wake[1]);
    return true;
}

void CNetworkInput::Start(CInputSink& sink, std::size_t maxLine) {
    if (!m_note) {
        m_note = [](const std::string& text) {
            std::fprintf(stderr, "quendrel-plot: %s\n", text.c_str());
        };
    }
    m_thread = std::thread([this, &sink, maxLine] { Run(sink, maxLine); });
}

void CNetworkInput::Stop() {
    if (m_thread.joinable()) {
        m_pacer.Stop();
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite.Get(), &byte, 1);
        m_thread.join();
    }
}

CNetworkInput::AcceptOutcome CNetworkInput::AcceptWaiting(Clients& clients, std::size_t maxLine,
                                                          int& error) {
    // A bound on the tries, so that even an error taken for transient that
    // keeps coming back goes through the wait, not round this loop for ever.
    for (int tries = 0; tries < 4 * kMaxClients; ++tries) {
        CFileHandle accepted(
            ::accept4(m_socket.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!accepted.IsOpen()) {
            error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK) {
                return AcceptOutcome::Drained;
            }
            if (IsTransientAcceptError(error)) {
                continue;
            }
            // Out of descriptors (EMFILE, ENFILE), buffers or memory, or an
            // error unknown here: the client stays queued, so trying again
            // before something changes would only fail again.
            return IsBrokenListenerError(error) ? AcceptOutcome::Broken
                                                : AcceptOutcome::NoResources;
        }
        if (clients.size() < static_cast<std::size_t>(kMaxClients)) {
            clients.push_back(std::make_unique<Client>(std::move(accepted), maxLine));
        }
    }
    return AcceptOutcome::Drained;
}

void CNetworkInput::Run(CInputSink& sink, std::size_t maxLine) {
    using Clock = std::chrono::steady_clock;
    const bool tcp = m_protocol == ListenAddress::Protocol::Tcp;
    const bool paced = IsPaced();
    std::vector<char> buffer(kReadSize);
    CReadHandOff handOff(sink, maxLine);
    const auto line = handOff.LineConsumer();
    const auto lines = handOff.LinesConsumer();
    CLineSplitter datagramLines(maxLine);
    Clients clients;
    std::vector<pollfd> waits;
    // While a new client cannot be taken for want of descriptors, the
    // listening socket stays readable, so watching it would end every wait at
    // once: it is left out until a client leaves (giving one back) or the
    // back-off has passed. The shortage is said once, not at every try.
    bool acceptPaused = false;
    Clock::time_point acceptRetryAt;
    bool shortageSaid = false;
    // Paced: the last round took everything that had come, so the next
    // waits for the consumer's nudge first.
    bool gather = false;
    for (;;) {
        if (gather) {
            gather = false;
            if (!m_pacer.WaitForNudge(m_batch)) {
                return; // stopped: the sink hears nothing more
            }
        }
        waits.clear();
        waits.push_back({m_wakeRead.Get(), POLLIN, 0});
        // A negative descriptor is passed over by poll.
        waits.push_back({acceptPaused ? -1 : m_socket.Get(), POLLIN, 0});
        for (const auto& client : clients) {
            waits.push_back({client->socket.Get(), POLLIN, 0});
        }
        int timeout = -1;
        if (acceptPaused) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(acceptRetryAt - Clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        const int ready = ::poll(waits.data(), waits.size(), timeout);
        m_wakeCount.fetch_add(1, std::memory_order_relaxed);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            sink.OnEnd(std::string("waiting for the network failed: ") + std::strerror(errno));
            return;
        }
        if (waits[0].revents) {
            return; // stopped: the sink hears nothing more
        }
        if (waits[1].revents & (POLLERR | POLLNVAL)) {
            sink.OnEnd("the listening socket failed");
            return;
        }
        if (acceptPaused && Clock::now() >= acceptRetryAt) {
            acceptPaused = false; // the back-off is over: try again
        }
        if (paced) {
            m_pacer.ForgetNudge();
        }
        // Each client that has sent something is read in turn, so a busy one
        // cannot shut the others out; its whole lines go on whole.
        bool tookEverything = true;
        bool tookSome = false;
        for (std::size_t i = clients.size(); i-- > 0;) {
            if (!waits[i + 2].revents) {
                continue;
            }
            Client& client = *clients[i];
            const int reads = paced ? kPacedReadsPerRound : kReadsPerRound;
            for (int k = 0;; ++k) {
                const ssize_t count = ::recv(client.socket.Get(), buffer.data(), buffer.size(), 0);
                if (count > 0) {
                    handOff.SetArrival(Clock::now());
                    tookSome = true;
                    client.lines.Feed(
                        std::string_view(buffer.data(), static_cast<std::size_t>(count)), lines,
                        line);
                    if (static_cast<std::size_t>(count) < buffer.size()) {
                        break; // nothing more there
                    }
                    if (k + 1 == reads) {
                        tookEverything = false;
                        break;
                    }
                } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                    // Gone: its last line ends with it; the input goes on, and
                    // its descriptor may be the one a waiting client needs.
                    handOff.SetArrival(Clock::now());
                    client.lines.Finish(line);
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                    acceptPaused = false;
                    break;
                } else {
                    break;
                }
            }
        }
        handOff.ReadDone();
        if (!waits[1].revents) {
            gather = paced && tookSome && tookEverything;
            continue;
        }
        if (tcp) {
            int error = 0;
            switch (AcceptWaiting(clients, maxLine, error)) {
            case AcceptOutcome::Drained:
                shortageSaid = false; // a later shortage is news again
                break;
            case AcceptOutcome::NoResources:
                acceptPaused = true;
                acceptRetryAt = Clock::now() + kAcceptBackOff;
                if (!shortageSaid) {
                    shortageSaid = true;
                    m_note(std::string("cannot take a new TCP client: ") + std::strerror(error) +
                           "; new clients wait until a descriptor is free, and those connected "
                           "are still read");
                }
                break;
            case AcceptOutcome::Broken:
                sink.OnEnd(std::string("accepting TCP clients failed: ") + std::strerror(error));
                return;
            }
            gather = paced && tookSome && tookEverything;
            continue;
        }
        const int datagrams = paced ? kPacedDatagramsPerRound : kDatagramsPerRound;
        bool drained = false;
        for (int k = 0; k < datagrams; ++k) {
            const ssize_t count = ::recv(m_socket.Get(), buffer.data(), buffer.size(), 0);
            if (count < 0) {
                drained = true;
                break;
            }
            // A datagram's last line ends with it, newline or not.
            handOff.SetArrival(Clock::now());
            datagramLines.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)),
                               lines, line);
            datagramLines.Finish(line);
        }
        handOff.ReadDone();
        gather = paced && drained;
    }
}
