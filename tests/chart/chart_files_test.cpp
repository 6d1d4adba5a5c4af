// The chart's files are written whole or not at all, and only over regular
// files: each writer against a device node, a link to one, a directory and a
// FIFO (refused, left as they were), a file size limit (the earlier file left
// as it was) and a signal in the middle of the write (the earlier file or a
// whole new one, never a cut one, and nothing else beside it).

#include "chart_fixture.h"
#include "platform/core/last_error.h"
#include "platform/core/whole_file.h"
#include "platform/gfx/png_io.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* name;
    std::function<BOOL(const CStripChartCtrl&, const std::string&)> write;
    // Whether a file it wrote is whole.
    std::function<bool(const std::string&)> isWhole;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsWholePng(const std::string& path) {
    return quendrel::gfx::read_png(path).has_value();
}

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

// Steps the chart holds: enough that a write takes a while.
constexpr int kSteps = 300'000;

bool IsWholeCsv(const std::string& path) {
    // The header and one line per stored step, each ended.
    const std::string text = ReadAll(path);
    return !text.empty() && text.back() == '\n' &&
           std::count(text.begin(), text.end(), '\n') == 1 + kSteps;
}

const Writer kWriters[] = {
    {"SaveImage",
     [](const CStripChartCtrl& c, const std::string& p) { return c.SaveImage(p.c_str()); },
     IsWholePng},
    {"SaveStackedImage",
     [](const CStripChartCtrl& c, const std::string& p) {
         const CStripChartCtrl* charts[] = {&c, &c};
         return CStripChartCtrl::SaveStackedImage(p.c_str(), charts, 2);
     },
     IsWholePng},
    {"ExportHistory",
     [](const CStripChartCtrl& c, const std::string& p) { return c.ExportHistory(p.c_str()); },
     IsWholeCsv},
};

// Names of what a directory holds.
std::vector<std::string> Entries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class ChartFilesTest : public ChartTest, public ::testing::WithParamInterface<Writer> {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        m_directory = fs::path(::testing::TempDir()) /
                      ("chart_files_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(m_directory);
        fs::create_directories(m_directory);
        // A large picture and a long history; frozen while pushing, so
        // that the steps are drawn once.
        CreateChart(*m_chart, {1200, 800});
        m_chart->SetHistoryLength(kSteps);
        m_chart->Freeze(TRUE);
        for (int i = 0; i < kSteps; ++i) {
            m_chart->PushSample(std::sin(i * 0.01) * 9.0 + (i % 7) * 0.1);
        }
        m_chart->ScrollToLive();
    }
    void TearDown() override {
        fs::remove_all(m_directory);
        ChartTest::TearDown();
    }

    // Runs `body` in a forked child and returns its exit status.
    static int InChild(const std::function<int()>& body) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    fs::path m_directory;
};

struct HostileTarget {
    const char* name;
    // Makes it at `path` inside `directory`.
    std::function<void(const fs::path& directory, const fs::path& path)> make;
    fs::file_type type;
};

const HostileTarget kHostileTargets[] = {
    {"FullDevice",
     [](const fs::path&, const fs::path& path) {
         ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
     },
     fs::file_type::character},
    {"LinkToFullDevice",
     [](const fs::path& directory, const fs::path& path) {
         ASSERT_EQ(::mknod((directory / "node").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
         fs::create_symlink(directory / "node", path);
     },
     fs::file_type::character},
    {"EmptyDirectory", [](const fs::path&, const fs::path& path) { fs::create_directory(path); },
     fs::file_type::directory},
    {"Fifo",
     [](const fs::path&, const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); },
     fs::file_type::fifo},
};

TEST_P(ChartFilesTest, WhatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    for (const HostileTarget& target : kHostileTargets) {
        SCOPED_TRACE(target.name);
        const fs::path path = m_directory / "target";
        target.make(m_directory, path);
        const std::vector<std::string> before = Entries(m_directory);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(GetParam().write(*m_chart, path.string()));
        EXPECT_EQ(GetLastError(), ERROR_BAD_FILE_TYPE);
        EXPECT_NE(quendrel::core::last_file_error().find("not a regular file"), std::string::npos)
            << quendrel::core::last_file_error();
        EXPECT_EQ(fs::status(path).type(), target.type);
        EXPECT_EQ(Entries(m_directory), before);
        fs::remove_all(m_directory);
        fs::create_directories(m_directory);
    }
}

TEST_P(ChartFilesTest, AFileTooLargeLeavesTheEarlierFileAsItWas) {
    const fs::path path = m_directory / "kept";
    std::ofstream(path) << "the earlier file\n";
    const int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool failed = !GetParam().write(*m_chart, path.string());
        return failed && GetLastError() == ERROR_FILE_TOO_LARGE ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadAll(path), "the earlier file\n");
    EXPECT_EQ(Entries(m_directory), std::vector<std::string>{"kept"});
}

TEST_P(ChartFilesTest, ASignalMidWriteLeavesTheEarlierFileOrAWholeOne) {
    const fs::path path = m_directory / "out";
    // How long one write takes, so that the signals fall inside writes.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(GetParam().write(*m_chart, path.string()));
    const auto once = std::chrono::steady_clock::now() - start;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        fs::remove(path);
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;) {
                GetParam().write(*m_chart, path.string());
            }
        }
        std::this_thread::sleep_for(once * k * 3 / 5);
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (fs::exists(path)) {
            EXPECT_TRUE(GetParam().isWhole(path.string()));
            EXPECT_EQ(Entries(m_directory), std::vector<std::string>{"out"});
        } else {
            EXPECT_TRUE(fs::is_empty(m_directory));
        }
    }
}

TEST_P(ChartFilesTest, ALinkToARegularFileReplacesTheFileAndKeepsTheLink) {
    const fs::path path = m_directory / "link";
    std::ofstream(m_directory / "real") << "old";
    fs::permissions(m_directory / "real", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real", path);
    ASSERT_TRUE(GetParam().write(*m_chart, path.string()));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(GetParam().isWhole((m_directory / "real").string()));
    EXPECT_EQ(fs::status(m_directory / "real").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Entries(m_directory), (std::vector<std::string>{"link", "real"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, ChartFilesTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });
