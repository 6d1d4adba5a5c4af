/*
 * Answers --help or --version on `out` when it is the lone argument, lets a run without arguments
 * through, and refuses everything else with a message on `err`. The caller turns the returned
 * verdict into an exit status or a start.
 */
#include "demo/command_line.h"

#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage: quendrel [--help | --version]\n"
    "A strip chart fed with pseudo-random samples, the demonstration of the\n"
    "Quendrel chart control.\n"
    "\n"
    "Keys: Enter or Alt+R starts and stops the feed; Escape or Alt+F4 ends the\n"
    "program; Alt+Space opens the window menu, which has About Quendrel.\n"
    "\n"
    "Environment:\n"
    "  QUENDREL_BACKEND  sdl (the default) for desktop windows, headless for none\n"
    "  QUENDREL_SCALE    a whole number 1-8 by which every window is enlarged\n";

} // namespace

CommandLineVerdict ReadCommandLine(int argc, const char* const* argv, std::FILE* out,
                                   std::FILE* err) {
    if (argc <= 1 || argv == nullptr) {
        return CommandLineVerdict::Run;
    }
    const std::string_view arg = argv[1] != nullptr ? argv[1] : "";
    if (argc == 2 && arg == "--help") {
        std::fputs(kUsage, out);
        return CommandLineVerdict::Answered;
    }
    if (argc == 2 && arg == "--version") {
        std::fputs("quendrel " QUENDREL_VERSION "\n", out);
        return CommandLineVerdict::Answered;
    }
    // A known option gets this far only when something follows it, so argc is at least 3 and
    // argv[2] is the argument to name: `--help x` reports 'x', and so does `x --help`, there as
    // argv[1].
    const std::string_view bad = arg == "--help" || arg == "--version" ? argv[2] : arg;
    std::fprintf(err, "quendrel: unrecognised argument '%.*s'\nTry 'quendrel --help'.\n",
                 static_cast<int>(bad.size()), bad.data());
    return CommandLineVerdict::Refused;
}
