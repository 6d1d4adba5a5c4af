/*
 * Runs the input reader against real descriptors: files, fifos, a pseudo-terminal, /dev/null and a
 * pipe standing in for standard input. A test opens a source, starts the reader with a collecting
 * sink and waits on the sink until enough lines, or the end, have arrived. The sink is filled
 * while the test's thread looks on, so its state sits behind one mutex and a condition variable
 * announces changes. The later tests are about time: how long input may be gathered before it is
 * handed on, and how soon a nudge or a stop ends a wait.
 */
#include "plot/input_reader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pty.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Joins texts (GCC 12 warns falsely about `"literal" + std::string` at -O3).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        joined.append(part);
    }
    return joined;
}

// Collects what the reader hands on, for the test's thread to wait for.
class CCollectingSink : public CInputSink {
public:
    // A line is stored as a string of its own because a view does not hold its text. One of 64
    // bytes is kept whole, one of 70 becomes "<70>", and a cut one gets "[cut]" after that.
    void OnLine(std::string_view line, bool cut, std::chrono::steady_clock::time_point) override {
        std::lock_guard lock(m_mutex);
        // Long lines are kept by their length only.
        m_lines.push_back(line.size() > 64 ? Join({"<", std::to_string(line.size()), ">"})
                                           : std::string(line));
        if (cut) {
            m_lines.back() += "[cut]";
        }
        m_changed.notify_all();
    }
    void OnEnd(const std::string& why) override {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_why = why;
        m_changed.notify_all();
    }
    // The count is the total since the start, not the number of new lines. The predicate is tested
    // before sleeping, so lines that came earlier are not missed; false means that ten seconds
    // passed without enough of them.
    bool WaitForLines(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_lines.size() >= count; });
    }
    bool WaitForEnd() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_ended; });
    }
    // Returns a copy made under the lock, so a test can compare it while more lines may still
    // arrive.
    std::vector<std::string> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::string Why() {
        std::lock_guard lock(m_mutex);
        return m_why;
    }
    bool Ended() {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_ended = false;
    std::string m_why;
};

class InputReaderTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/plot-reader-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (m_dir / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before a reader opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path m_dir;
};

using Lines = std::vector<std::string>;

TEST_F(InputReaderTest, AFileIsReadToItsEnd) {
    const std::string path = Write("data", "1 2\n3 4\nlast without newline");
    CInputReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path, true, error)) << error;
    EXPECT_EQ(reader.GetKind(), CInputReader::Kind::File);
    CCollectingSink sink;
    reader.Start(sink);
    ASSERT_TRUE(sink.WaitForEnd());
    EXPECT_EQ(sink.Lines(), (Lines{"1 2", "3 4", "last without newline"}));
    // An empty reason stands for a plain end of input; the pseudo-terminal test below expects a
    // text here instead.
    EXPECT_EQ(sink.Why(), "");
}

TEST_F(InputReaderTest, AnUnreadableSourceIsOneClearLine) {
    const std::string missing = (m_dir / "missing").string();
    struct Case {
        std::string path;
        std::string error;
    };
    // On Linux a directory can be opened for reading and only the read fails, so Open has to find
    // that out itself to report it here rather than after Start.
    for (const Case& c :
         {Case{missing, Join({"cannot read '", missing, "': No such file or directory"})},
          Case{m_dir.string(), Join({"cannot read '", m_dir.string(), "': Is a directory"})}}) {
        CInputReader reader;
        std::string error;
        EXPECT_FALSE(reader.Open(c.path, true, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(InputReaderTest, ATenMegabyteLineAndBinaryGarbageCostOneCutLineEach) {
    std::string bytes(10 * 1024 * 1024, '5');
    bytes += "\n1 2\n";
    // The fixed seed makes the garbage the same in each run.
    std::mt19937 random(7);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    // A newline among the random bytes would split the garbage into several lines, and the count
    // of cut lines would no longer be one.
    for (char& c : garbage) {
        if (c == '\n') {
            c = 'x'; // one cut line, then the good line after it
        }
    }
    bytes += garbage + "\n3 4\n";
    CInputReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(Write("long", bytes), true, error)) << error;
    CCollectingSink sink;
    reader.Start(sink);
    ASSERT_TRUE(sink.WaitForEnd());
    // A cut line is handed on at exactly the splitter's limit. That is above 64 bytes, so the sink
    // shows it by its length, for the digits and the garbage alike.
    const std::string cut = Join({"<", std::to_string(CLineSplitter::kDefaultMaxLine), ">[cut]"});
    EXPECT_EQ(sink.Lines(), (Lines{cut, "1 2", cut, "3 4"}));
}

TEST_F(InputReaderTest, AFifoKeepsReadingWhenItsWriterGoesAndComesBack) {
    const std::string path = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    CInputReader reader;
    std::string error;
    // There is no writer yet, and an ordinary blocking open of a fifo for reading would wait for
    // one; Open has to return all the same.
    ASSERT_TRUE(reader.Open(path, true, error)) << error;
    EXPECT_EQ(reader.GetKind(), CInputReader::Kind::Fifo);
    CCollectingSink sink;
    reader.Start(sink);
    // The stream lives for one statement, so each call is a writer that comes, writes and goes.
    const auto writeOnce = [&](const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    // The second line can only be counted once the closing writer has completed "2", which has no
    // newline.
    writeOnce("1\n2"); // the writer's end ends its last line
    ASSERT_TRUE(sink.WaitForLines(2));
    std::this_thread::sleep_for(50ms); // the reader now waits with no writer
    writeOnce("3\n");
    writeOnce("4\n");
    ASSERT_TRUE(sink.WaitForLines(4));
    EXPECT_EQ(sink.Lines(), (Lines{"1", "2", "3", "4"}));
    // Neither a writer's leaving nor Stop counts as an end of input: OnEnd is not called for them.
    EXPECT_FALSE(sink.Ended());
    reader.Stop();
    EXPECT_FALSE(sink.Ended());
}

TEST_F(InputReaderTest, AFifoNotKeptOpenEndsWithItsFirstWriter) {
    const std::string path = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    CInputReader reader;
    std::string error;
    // With false the reader does not outlast its writer, so the close after "1\n" is the end of
    // the input.
    ASSERT_TRUE(reader.Open(path, false, error)) << error;
    CCollectingSink sink;
    reader.Start(sink);
    std::ofstream(path, std::ios::binary) << "1\n";
    ASSERT_TRUE(sink.WaitForEnd());
    EXPECT_EQ(sink.Lines(), (Lines{"1"}));
}

TEST_F(InputReaderTest, APseudoTerminalWhoseOtherEndClosesEndsTheInput) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Owns the master side from here on, so a failed assertion below still closes it.
    CFileHandle masterHandle(master);
    const std::string path = ::ttyname(slave);
    CInputReader reader;
    std::string error;
    // The reader opens the terminal by its path and gets a descriptor of its own; the test's slave
    // descriptor is closed only after that.
    ASSERT_TRUE(reader.Open(path, true, error)) << error;
    ::close(slave);
    EXPECT_EQ(reader.GetKind(), CInputReader::Kind::Device);
    CCollectingSink sink;
    reader.Start(sink);
    const std::string text = "1 2\n3 4\n";
    ASSERT_EQ(::write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_TRUE(sink.WaitForLines(2));
    // Drops the master descriptor, which hangs up the terminal. Both lines were awaited first, so
    // the hangup cannot overtake them.
    masterHandle = CFileHandle();
    ASSERT_TRUE(sink.WaitForEnd());
    EXPECT_EQ(sink.Lines(), (Lines{"1 2", "3 4"}));
    EXPECT_NE(sink.Why().find("the device"), std::string::npos) << sink.Why();
}

// A character device that is no terminal has no line to hang up: its end is
// a plain end of input.
TEST_F(InputReaderTest, DevNullEndsPlainly) {
    CInputReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open("/dev/null", true, error)) << error;
    EXPECT_EQ(reader.GetKind(), CInputReader::Kind::Device);
    CCollectingSink sink;
    reader.Start(sink);
    ASSERT_TRUE(sink.WaitForEnd());
    EXPECT_EQ(sink.Why(), "");
}

TEST_F(InputReaderTest, ABatchIntervalGathersATrickleAndLosesNothing) {
    const std::string path = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    CInputReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path, true, error)) << error;
    reader.SetBatchInterval(std::chrono::milliseconds(300));
    CCollectingSink sink;
    reader.Start(sink);
    std::ofstream writer(path, std::ios::binary);
    writer << "1\n" << std::flush;
    ASSERT_TRUE(sink.WaitForLines(1));
    writer << "2\n" << std::flush;
    writer << "3\n" << std::flush;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sink.Lines().size(), 1u); // gathering
    ASSERT_TRUE(sink.WaitForLines(3));
    EXPECT_EQ(sink.Lines(), (Lines{"1", "2", "3"}));
    writer << "4\n" << std::flush;
    ASSERT_TRUE(sink.WaitForLines(4));
    const auto start = std::chrono::steady_clock::now();
    reader.Stop(); // in the middle of a gathering wait
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
}

TEST_F(InputReaderTest, ANudgeEndsTheGatheringWaitAndAStaleOneIsNotKept) {
    const std::string path = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    CInputReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path, true, error)) << error;
    // The sink gives up after ten seconds, so a line that arrives during the wait can only have
    // been brought by a nudge.
    reader.SetBatchInterval(std::chrono::hours(1)); // only a nudge ends the wait
    CCollectingSink sink;
    reader.Start(sink);
    // Nudges while the reader waits for its first input are answered by the
    // read that input wakes; they do not cut the wait after it short.
    reader.Nudge();
    reader.Nudge();
    std::ofstream writer(path, std::ios::binary);
    writer << "1\n" << std::flush;
    ASSERT_TRUE(sink.WaitForLines(1));
    writer << "2\n" << std::flush;
    std::this_thread::sleep_for(100ms);
    // Had one of the two early nudges been remembered, it would have ended this wait and "2" would
    // be here already.
    EXPECT_EQ(sink.Lines().size(), 1u); // gathering
    // Each nudge brings what has come since the last read.
    for (int line = 3; line <= 5; ++line) {
        writer << line << "\n" << std::flush;
        reader.Nudge();
        ASSERT_TRUE(sink.WaitForLines(static_cast<std::size_t>(line)));
    }
    EXPECT_EQ(sink.Lines(), (Lines{"1", "2", "3", "4", "5"}));
}

TEST_F(InputReaderTest, StopEndsAReaderThatWaitsForInput) {
    const std::string path = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Declared outside the block so that it outlives the reader, which may call it until its
    // thread is joined.
    CCollectingSink sink;
    {
        CInputReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(path, true, error)) << error;
        reader.Start(sink);
    } // the destructor stops and joins
    EXPECT_FALSE(sink.Ended());
}

// Standard input is read through a descriptor whose flags are shared, so it
// stays blocking. A pipe that has gone quiet after a line (with a gathering
// wait, as the program reads) must not hold the reader in a read that Stop
// cannot end.
TEST_F(InputReaderTest, StopEndsAReaderOfAQuietBlockingStandardInput) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    CFileHandle readEnd(ends[0]);
    CFileHandle writeEnd(ends[1]);
    // Keeps the real standard input so that it can be put back after Open.
    CFileHandle savedInput(::dup(STDIN_FILENO));
    ASSERT_EQ(::dup2(readEnd.Get(), STDIN_FILENO), STDIN_FILENO);
    CInputReader reader;
    std::string error;
    // Standard input is the pipe only during this call and is restored before the result is
    // asserted, so a failure does not leave the pipe in its place. The line written later still
    // arrives, which needs the reader to hold a descriptor of its own.
    const bool opened = reader.Open("-", true, error);
    ::dup2(savedInput.Get(), STDIN_FILENO);
    ASSERT_TRUE(opened) << error;
    reader.SetBatchInterval(std::chrono::milliseconds(5));
    CCollectingSink sink;
    reader.Start(sink);
    // The write end stays open to the end of the test, so the reader meets silence and not an end
    // of input.
    ASSERT_EQ(::write(writeEnd.Get(), "1\n", 2), 2);
    ASSERT_TRUE(sink.WaitForLines(1));
    std::this_thread::sleep_for(50ms); // past the gathering wait: the pipe is quiet
    const auto start = std::chrono::steady_clock::now();
    reader.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_FALSE(sink.Ended());
}

} // namespace
