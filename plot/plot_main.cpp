// quendrel-plot: reads a stream of numbers and shows it live in a window, or
// (--png with --exit-at-end) draws the chart at the end of input into a PNG
// file on the headless backend, with no display at all.
//
// Exit status: 0 when done, 1 when the input cannot be read or no window can
// be shown, 2 for a bad command line.

#include "platform/afx/afx_platform.h"
#include "plot/input_reader.h"
#include "plot/network_input.h"
#include "plot/plot_caption.h"
#include "plot/plot_options.h"
#include "plot/plot_window.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// What the platform's messages for this program begin with.
constexpr const char* kProgramName = "quendrel-plot";

// The platform's one line says why (no display, an unknown QUENDREL_BACKEND),
// and its status is the program's.
int CannotStart(const CPlatform& platform) {
    std::fprintf(stderr, "%s\n", platform.GetError());
    return platform.GetExitCode();
}

// A script that asks for the help or the version into a full disk or a closed
// descriptor learns that it got nothing.
int PrintToStandardOutput(const std::string& text, const char* what) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written || std::ferror(stdout)) {
        std::fprintf(stderr, "quendrel-plot: cannot write %s: %s\n", what,
                     std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}

int RenderPng(int argc, char** argv, const PlotOptions& options, const std::string& sourceName,
              CInputReader& reader) {
    // A desktop large enough for the window and its frame.
    CPlatform platform(argc, argv,
                       AfxCreateHeadlessBackend(CSize(options.width + 256, options.height + 256)),
                       kProgramName);
    if (!platform.IsReady()) {
        return CannotStart(platform);
    }
    CPlotWindow window(options, sourceName, false);
    if (!window.CreatePlot(false)) {
        std::fprintf(stderr, "quendrel-plot: cannot make the chart\n");
        return 1;
    }
    // Read at once, the lines have no arrival times worth a rate.
    window.GetSession().UseLineClock();
    reader.RunHere(window.GetSession());
    if (window.HasFailed()) {
        return 1;
    }
    window.FlushTail();
    const std::string why = window.GetSession().GetEndReason();
    if (!why.empty()) {
        std::fprintf(stderr, "quendrel-plot: %s: %s\n", options.source.c_str(), why.c_str());
    }
    // A script learns what the picture holds, an empty one above all.
    std::fprintf(stderr, "quendrel-plot: %s\n",
                 FormatSummary(window.GetSession().GetCounts()).c_str());
    std::string failure;
    if (!window.SaveChartsImage(options.pngPath, &failure)) {
        std::fprintf(stderr, "quendrel-plot: cannot write %s\n", failure.c_str());
        return 1;
    }
    return 0;
}

// The window's message loop, until it closes; its status is the program's.
int RunMessageLoop(CPlotWindow& window) {
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!window.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

// --listen: the window, fed from the network until it closes.
int ShowNetworkWindow(int argc, char** argv, const PlotOptions& options,
                      const ListenAddress& address, CNetworkInput& network) {
    CPlatform platform(argc, argv);
    if (!platform.IsReady()) {
        return CannotStart(platform);
    }
    CPlotWindow window(options, DescribeListenAddress(address), true);
    if (!window.CreatePlot(true)) {
        std::fprintf(stderr, "quendrel-plot: cannot open the window\n");
        return 1;
    }
    // What has come is read a batch a step, when the window nudges the
    // input, not a wake per segment or datagram.
    window.SetReader(&network);
    network.SetBatchInterval(window.ReaderGatherLimit());
    network.Start(window.GetSession());
    const int status = RunMessageLoop(window);
    // The window has stopped its session, so the thread hands on nothing
    // more and ends at once; it goes before the window it pushes into.
    network.Stop();
    return status;
}

int ShowWindow(int argc, char** argv, const PlotOptions& options, const std::string& sourceName,
               CInputReader& reader) {
    CPlatform platform(argc, argv, kProgramName);
    if (!platform.IsReady()) {
        return CannotStart(platform);
    }
    CPlotWindow window(options, sourceName, true);
    if (!window.CreatePlot(true)) {
        std::fprintf(stderr, "quendrel-plot: cannot open the window\n");
        return 1;
    }
    window.SetReader(&reader);
    if (reader.GetKind() == CInputReader::Kind::File) {
        window.GetSession().UseLineClock(); // a file comes all at once
    }
    // A trickle is read a batch a step, when the window nudges the reader,
    // not a wake per write.
    reader.SetBatchInterval(window.ReaderGatherLimit());
    reader.Start(window.GetSession());
    return RunMessageLoop(window);
}

} // namespace

int main(int argc, char** argv) {
    const PlotCommand command = ParsePlotCommand(argc, argv);
    switch (command.action) {
    case PlotCommand::Action::Help:
        return PrintToStandardOutput(PlotHelpText(), "the help");
    case PlotCommand::Action::Version:
        return PrintToStandardOutput(PlotVersionText(), "the version");
    case PlotCommand::Action::Error:
        std::fprintf(stderr,
                     "quendrel-plot: %s\nTry 'quendrel-plot --help' for more information.\n",
                     command.error.c_str());
        return 2;
    case PlotCommand::Action::Run:
        break;
    }
    const PlotOptions& options = command.options;
    if (!options.listen.empty()) {
        std::string error;
        const std::optional<ListenAddress> address = ParseListenAddress(options.listen, error);
        CNetworkInput network;
        if (!address || !network.Open(*address, error)) {
            std::fprintf(stderr, "quendrel-plot: %s\n", error.c_str());
            return 1;
        }
        return ShowNetworkWindow(argc, argv, options, *address, network);
    }
    // The input is opened first, so that one that cannot be read is said
    // before any window appears.
    CInputReader reader;
    std::string error;
    if (!reader.Open(options.source, !options.exitAtEnd, error)) {
        std::fprintf(stderr, "quendrel-plot: %s\n", error.c_str());
        return 1;
    }
    const std::string sourceName = DescribeSource(options.source);
    if (!options.pngPath.empty()) {
        return RenderPng(argc, argv, options, sourceName, reader);
    }
    return ShowWindow(argc, argv,
                      WindowOptionsForSource(options, reader.GetKind() == CInputReader::Kind::File),
                      sourceName, reader);
}
