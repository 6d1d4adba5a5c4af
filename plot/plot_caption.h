#pragma once
// The words quendrel-plot shows in its caption and in its messages: what it
// reads from ("ping" when standard input is ping's output) and how much of it
// came (`ping | quendrel-plot — 2 traces, 1,204 lines, 3 skipped`).

#include <cstdint>
#include <string>

// What the program is in, for the end of the caption.
struct PlotCaptionState {
    int traces = 0;
    std::uint64_t lines = 0;
    std::uint64_t skipped = 0;
    std::uint64_t cut = 0;
    bool paused = false;
    bool ended = false;
    std::string note; // shown for a moment instead of the counts ("saved x.png")
};

// A count with a comma between thousands: 1204 -> "1,204".
std::string FormatCount(std::uint64_t count);

// "3 traces, 300 lines, 4 skipped" (and the cut lines, when there are any).
std::string FormatCounts(const PlotCaptionState& state);

std::string FormatCaption(const std::string& source, const PlotCaptionState& state);

// The line --png prints at the end: the counts, or that no numbers were read.
std::string FormatSummary(const PlotCaptionState& state);

// The name the caption gives the input: the path as given, or for standard
// input the name of the program writing into it when it is a pipe from one
// (found through /proc), and "stdin" otherwise.
std::string DescribeSource(const std::string& source);
