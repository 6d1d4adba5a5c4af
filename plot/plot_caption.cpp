/*
 * Words the plot's counts and state for people to read, and finds a name for its input.
 * DescribeSource names standard input after the process writing into it, looked up through /proc,
 * and falls back to "stdin". FormatCaption, and FormatSummary once there are traces, take their
 * counts from FormatCounts, so both word them alike. No state is kept between calls.
 */
#include "plot/plot_caption.h"

#include <dirent.h>
#include <fstream>
#include <unistd.h>

#include <climits>
#include <memory>

namespace {

std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure (-1) gives an empty string.
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// The command name of the process other than us that holds `pipe` open as
// its standard output, or an empty string.
std::string WriterOfPipe(const std::string& pipe) {
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) {
        return {};
    }
    const std::string self = std::to_string(::getpid());
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == self) {
            continue;
        }
        // A process that has gone, or whose descriptors we may not read, gives an empty target,
        // which cannot equal a "pipe:" name, so it is passed over.
        if (LinkTarget("/proc/" + pid + "/fd/1") != pipe) {
            continue;
        }
        std::string name;
        std::getline(std::ifstream("/proc/" + pid + "/comm"), name);
        if (!name.empty()) {
            return name;
        }
    }
    return {};
}

} // namespace

std::string FormatCount(std::uint64_t count) {
    std::string digits = std::to_string(count);
    // Works from the right, so earlier commas don't shift later positions: 1234567 gets one at 4,
    // then at 1, giving 1,234,567. The index is signed so that it can drop below zero and end the
    // loop.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

std::string FormatCounts(const PlotCaptionState& state) {
    std::string counts = FormatCount(static_cast<std::uint64_t>(state.traces));
    counts += state.traces == 1 ? " trace, " : " traces, ";
    counts += FormatCount(state.lines);
    counts += state.lines == 1 ? " line" : " lines";
    if (state.skipped > 0) {
        counts += ", " + FormatCount(state.skipped) + " skipped";
    }
    if (state.cut > 0) {
        counts += ", " + FormatCount(state.cut) + " cut";
    }
    return counts;
}

std::string FormatSummary(const PlotCaptionState& state) {
    if (state.traces == 0) {
        std::string summary = "no numbers were read (" + FormatCount(state.lines);
        summary += state.lines == 1 ? " line" : " lines";
        if (state.skipped > 0) {
            summary += ", " + FormatCount(state.skipped) + " skipped";
        }
        return summary + ")";
    }
    return FormatCounts(state);
}

std::string FormatCaption(const std::string& source, const PlotCaptionState& state) {
    std::string caption = source;
    caption += " | quendrel-plot \xE2\x80\x94 "; // an em dash
    // A note takes the place of the counts and of the paused and ended marks.
    if (!state.note.empty()) {
        caption += state.note;
        return caption;
    }
    caption += FormatCounts(state);
    if (state.paused) {
        caption += " (paused)";
    }
    if (state.ended) {
        caption += " (ended)";
    }
    return caption;
}

std::string DescribeSource(const std::string& source) {
    if (source != "-") {
        return source;
    }
    const std::string pipe = LinkTarget("/proc/self/fd/0");
    if (pipe.rfind("pipe:", 0) == 0) {
        const std::string writer = WriterOfPipe(pipe);
        if (!writer.empty()) {
            return writer;
        }
    }
    return "stdin";
}
