#include "plot/network_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Keeps every line heard, as "text" or "text[cut]".
class CRecordingSink : public CInputSink {
public:
    void OnLine(std::string_view line, bool cut, std::chrono::steady_clock::time_point) override {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::string(line) + (cut ? "[cut]" : ""));
        m_changed.notify_all();
    }
    void OnEnd(const std::string& why) override {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_why = why;
        m_changed.notify_all();
    }
    // The lines once there are `count` of them (or what came within 10 s).
    std::vector<std::string> WaitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return m_lines.size() >= count; });
        return m_lines;
    }
    bool Ended() {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    std::size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_ended = false;
    std::string m_why;
};

// Keeps what an input notes, for the test to look at.
class CRecordingNotes {
public:
    CNetworkInput::NoteHandler Handler() {
        return [this](const std::string& text) {
            std::lock_guard lock(m_mutex);
            m_notes.push_back(text);
            m_changed.notify_all();
        };
    }
    // The notes once there are `count` of them (or what came within 10 s).
    std::vector<std::string> WaitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return m_notes.size() >= count; });
        return m_notes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_notes;
};

// Fills this process's descriptor table for as long as it lives, as a
// process that has run out of descriptors has it: the soft limit is lowered
// to just above the highest descriptor open and every free one below it is
// taken. The limit comes back when it goes.
class CFullDescriptorTable {
public:
    CFullDescriptorTable() {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &m_saved), 0);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, static_cast<rlim_t>(highest) + 8);
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0) << std::strerror(errno);
        for (;;) {
            CFileHandle taken(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            if (!taken.IsOpen()) {
                EXPECT_EQ(errno, EMFILE) << std::strerror(errno);
                break;
            }
            m_taken.push_back(std::move(taken));
        }
    }
    ~CFullDescriptorTable() {
        m_taken.clear();
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    CFullDescriptorTable(const CFullDescriptorTable&) = delete;
    CFullDescriptorTable& operator=(const CFullDescriptorTable&) = delete;

private:
    rlimit m_saved{};
    std::vector<CFileHandle> m_taken;
};

// A socket of a client on loopback, connected (TCP) or aimed (UDP) at `port`.
CFileHandle Connect(ListenAddress::Protocol protocol, int port, bool v6 = false) {
    CFileHandle socket(::socket(v6 ? AF_INET6 : AF_INET,
                                protocol == ListenAddress::Protocol::Tcp ? SOCK_STREAM : SOCK_DGRAM,
                                0));
    int result = -1;
    if (v6) {
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        to.sin6_port = htons(static_cast<std::uint16_t>(port));
        to.sin6_addr = in6addr_loopback;
        result = ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } else {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    EXPECT_EQ(result, 0) << std::strerror(errno);
    return socket;
}

// Connects a TCP socket made before to `port` on 127.0.0.1.
void ConnectOverIpv4(const CFileHandle& socket, int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to), 0)
        << std::strerror(errno);
}

void Send(const CFileHandle& socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ASSERT_GT(sent, 0) << std::strerror(errno);
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

ListenAddress Loopback(ListenAddress::Protocol protocol, const char* host = "127.0.0.1") {
    ListenAddress address;
    address.protocol = protocol;
    address.host = host;
    address.port = 0; // a free port
    return address;
}

TEST(ListenAddress, ReadsEveryFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        const char* described; // "" when refused
    };
    const Case cases[] = {
        {"tcp:5000", "tcp:127.0.0.1:5000"}, // loopback unless an address is named
        {"udp:5000", "udp:127.0.0.1:5000"},
        {"udp:0.0.0.0:53", "udp:0.0.0.0:53"},
        {"tcp:localhost:65535", "tcp:localhost:65535"},
        {"tcp:[::1]:7000", "tcp:[::1]:7000"},
        {"tcp:[fe80::1%lo]:7000", "tcp:[fe80::1%lo]:7000"},
        {"5000", ""},
        {"sctp:5000", ""},
        {"tcp:", ""},
        {"tcp:0", ""},
        {"tcp:65536", ""},
        {"tcp:50x", ""},
        {"tcp:host:", ""},
        {"tcp::5000", ""},
        {"tcp:::1:5000", ""}, // IPv6 wants its brackets
        {"tcp:[::1]", ""},
        {"tcp:[]:5000", ""},
        {"tcp:[::1]5000", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ListenAddress> address = ParseListenAddress(c.text, error);
        if (*c.described) {
            ASSERT_TRUE(address) << c.text << ": " << error;
            EXPECT_EQ(DescribeListenAddress(*address), c.described);
        } else {
            EXPECT_FALSE(address) << c.text;
            EXPECT_NE(error.find("--listen"), std::string::npos) << error;
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

TEST(NetworkInput, TcpClientsComeAndGoAndTheirLinesStayWhole) {
    CRecordingSink sink;
    CNetworkInput input;
    std::string error;
    ASSERT_TRUE(input.Open(Loopback(ListenAddress::Protocol::Tcp), error)) << error;
    input.Start(sink);
    {
        CFileHandle first = Connect(ListenAddress::Protocol::Tcp, input.GetPort());
        CFileHandle second = Connect(ListenAddress::Protocol::Tcp, input.GetPort());
        Send(first, "a1\na");
        EXPECT_EQ(sink.WaitFor(1), (std::vector<std::string>{"a1"}));
        Send(second, "b1\n");
        EXPECT_EQ(sink.WaitFor(2), (std::vector<std::string>{"a1", "b1"}));
        Send(first, "2\n");
        Send(first, "a3"); // its last line, ended by its leaving
    }
    EXPECT_EQ(sink.WaitFor(4), (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    // Both have left; the input goes on for the next client.
    CFileHandle third = Connect(ListenAddress::Protocol::Tcp, input.GetPort());
    Send(third, "c1\n");
    EXPECT_EQ(sink.WaitFor(5).back(), "c1");
    EXPECT_FALSE(sink.Ended());
    input.Stop(); // with a client still connected and quiet
    EXPECT_FALSE(sink.Ended());
}

// Read as they come, and paced by a consumer that nudges now and then.
class NetworkInputPacing : public testing::TestWithParam<bool> {};

TEST_P(NetworkInputPacing, LinesOfClientsSendingAtOnceAreNeverMixed) {
    CRecordingSink sink;
    CNetworkInput input;
    std::string error;
    ASSERT_TRUE(input.Open(Loopback(ListenAddress::Protocol::Tcp), error)) << error;
    std::atomic<bool> nudging{GetParam()};
    if (GetParam()) {
        input.SetBatchInterval(std::chrono::hours(1));
        ASSERT_TRUE(input.IsPaced());
    }
    std::thread nudger([&] {
        while (nudging) {
            input.Nudge();
            std::this_thread::sleep_for(5ms);
        }
    });
    input.Start(sink);
    constexpr int kClients = 4;
    constexpr int kLines = 20000;
    std::vector<std::thread> senders;
    for (int c = 0; c < kClients; ++c) {
        senders.emplace_back([&, c] {
            CFileHandle socket = Connect(ListenAddress::Protocol::Tcp, input.GetPort());
            std::string text;
            for (int i = 0; i < kLines; ++i) {
                text += "client" + std::to_string(c) + "=" + std::to_string(i) + "\n";
            }
            // In pieces of odd sizes, so lines are split between sends.
            for (std::size_t at = 0; at < text.size(); at += 997) {
                Send(socket, std::string_view(text).substr(at, 997));
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    const std::vector<std::string> lines = sink.WaitFor(kClients * kLines);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kClients * kLines));
    std::vector<int> next(kClients, 0);
    for (const std::string& line : lines) {
        ASSERT_TRUE(line.starts_with("client") && line.size() > 8 && line[7] == '=') << line;
        const int c = line[6] - '0';
        ASSERT_EQ(line.substr(8), std::to_string(next[static_cast<std::size_t>(c)]++)) << line;
    }
    nudging = false;
    nudger.join();
}

INSTANTIATE_TEST_SUITE_P(AsTheyComeAndPaced, NetworkInputPacing, testing::Bool());

// Paced, what comes after a read waits in the kernel until the consumer
// nudges, however long the limit; Stop ends the wait at once.
TEST(NetworkInput, APacedInputReadsWhatHasComeWhenNudged) {
    for (const auto protocol : {ListenAddress::Protocol::Tcp, ListenAddress::Protocol::Udp}) {
        CRecordingSink sink;
        CNetworkInput input;
        std::string error;
        ASSERT_TRUE(input.Open(Loopback(protocol), error)) << error;
        input.SetBatchInterval(std::chrono::hours(1));
        if (!input.IsPaced()) {
            // The system gave datagrams too little room to hold a step.
            EXPECT_EQ(protocol, ListenAddress::Protocol::Udp);
            continue;
        }
        input.Start(sink);
        CFileHandle client = Connect(protocol, input.GetPort());
        Send(client, "1\n");
        ASSERT_EQ(sink.WaitFor(1).size(), 1u) << "the first read is at once";
        // The sink hears the line while its round still reads: a datagram
        // sent now could still be taken in it. Let the round end first.
        std::this_thread::sleep_for(50ms);
        Send(client, "2\n");
        Send(client, "3\n");
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(sink.Count(), 1u) << "read before the nudge";
        input.Nudge();
        EXPECT_EQ(sink.WaitFor(3), (std::vector<std::string>{"1", "2", "3"}));
        input.Stop();
    }
}

TEST(NetworkInput, AMegabyteLineOverTcpIsCutAndTheNextLineRead) {
    CRecordingSink sink;
    CNetworkInput input;
    std::string error;
    ASSERT_TRUE(input.Open(Loopback(ListenAddress::Protocol::Tcp), error)) << error;
    input.Start(sink);
    CFileHandle client = Connect(ListenAddress::Protocol::Tcp, input.GetPort());
    Send(client, std::string(1024 * 1024, '7') + "\n1 2\n");
    const std::vector<std::string> lines = sink.WaitFor(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(CLineSplitter::kDefaultMaxLine, '7') + "[cut]");
    EXPECT_EQ(lines[1], "1 2");
}

TEST(NetworkInput, EachLineOfEachDatagramIsALine) {
    for (const bool v6 : {false, true}) {
        CRecordingSink sink;
        CNetworkInput input;
        std::string error;
        if (!input.Open(Loopback(ListenAddress::Protocol::Udp, v6 ? "::1" : "127.0.0.1"), error)) {
            ASSERT_TRUE(v6) << error;
            GTEST_SKIP() << "no IPv6 loopback: " << error;
        }
        input.Start(sink);
        {
            CFileHandle client = Connect(ListenAddress::Protocol::Udp, input.GetPort(), v6);
            Send(client, "1 2\n3 4");
            Send(client, "5\n");
        }
        // A sender that has gone changes nothing for the next.
        CFileHandle next = Connect(ListenAddress::Protocol::Udp, input.GetPort(), v6);
        Send(next, "6");
        EXPECT_EQ(sink.WaitFor(4), (std::vector<std::string>{"1 2", "3 4", "5", "6"})) << v6;
    }
}

TEST(NetworkInput, TcpOverIpv6Loopback) {
    CRecordingSink sink;
    CNetworkInput input;
    std::string error;
    if (!input.Open(Loopback(ListenAddress::Protocol::Tcp, "::1"), error)) {
        GTEST_SKIP() << "no IPv6 loopback: " << error;
    }
    input.Start(sink);
    CFileHandle client = Connect(ListenAddress::Protocol::Tcp, input.GetPort(), true);
    Send(client, "x=1\n");
    EXPECT_EQ(sink.WaitFor(1), (std::vector<std::string>{"x=1"}));
}

TEST(NetworkInput, OutOfDescriptorsItWaitsWithoutSpinningAndServesThoseConnected) {
    CRecordingSink sink;
    CNetworkInput input;
    std::string error;
    ASSERT_TRUE(input.Open(Loopback(ListenAddress::Protocol::Tcp), error)) << error;
    CRecordingNotes notes;
    input.SetNoteHandler(notes.Handler());
    input.Start(sink);
    CFileHandle served = Connect(ListenAddress::Protocol::Tcp, input.GetPort());
    Send(served, "a=1\n");
    ASSERT_EQ(sink.WaitFor(1), (std::vector<std::string>{"a=1"}));
    // Made now, connected once no descriptor is left for the input to take it.
    const CFileHandle waiting(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const CFileHandle late(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(waiting.IsOpen() && late.IsOpen());
    {
        const CFullDescriptorTable full;
        // The kernel completes the connection; only accepting it wants a descriptor.
        ConnectOverIpv4(waiting, input.GetPort());
        Send(waiting, "b=1\n");
        const std::vector<std::string> said = notes.WaitFor(1);
        EXPECT_EQ(said.size(), 1u);
        for (const std::string& note : said) {
            EXPECT_NE(note.find("Too many open files"), std::string::npos) << note;
        }

        // Over a few back-offs the thread wakes a few times, not once per
        // failed accept, and says the shortage no more.
        const std::uint64_t wakesBefore = input.GetWakeCount();
        std::this_thread::sleep_for(4 * CNetworkInput::kAcceptBackOff);
        EXPECT_LE(input.GetWakeCount() - wakesBefore, 20u);
        EXPECT_EQ(notes.WaitFor(1).size(), 1u);

        // The client connected before is still read.
        Send(served, "a=2\n");
        EXPECT_EQ(sink.WaitFor(2), (std::vector<std::string>{"a=1", "a=2"}));
        // It leaves, giving back the descriptor the waiting client needs.
        served = CFileHandle();
        EXPECT_EQ(sink.WaitFor(3), (std::vector<std::string>{"a=1", "a=2", "b=1"}));
    }
    // A new shortage is said again; when descriptors come back with no
    // client leaving, the back-off still takes the client waiting.
    {
        const CFullDescriptorTable full;
        ConnectOverIpv4(late, input.GetPort());
        Send(late, "c=1\n");
        EXPECT_EQ(notes.WaitFor(2).size(), 2u);
    }
    EXPECT_EQ(sink.WaitFor(4).back(), "c=1");
    EXPECT_FALSE(sink.Ended());
}

TEST(NetworkInput, APortInUseIsSaidInOneLine) {
    CNetworkInput first;
    std::string error;
    ASSERT_TRUE(first.Open(Loopback(ListenAddress::Protocol::Tcp), error)) << error;
    ListenAddress taken = Loopback(ListenAddress::Protocol::Tcp);
    taken.port = first.GetPort();
    CNetworkInput second;
    EXPECT_FALSE(second.Open(taken, error));
    EXPECT_EQ(error, "cannot listen on tcp:127.0.0.1:" + std::to_string(taken.port) +
                         ": Address already in use");
    taken.host = "no-such-host.invalid";
    EXPECT_FALSE(second.Open(taken, error));
    EXPECT_TRUE(error.starts_with("cannot listen on tcp:no-such-host.invalid:")) << error;
}

} // namespace
