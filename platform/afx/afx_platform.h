#pragma once
// The program's platform: one object that owns every room's state (windows
// and their data, the queue and timers, drawing objects, fonts and caches,
// resources, the backend) from its construction to its destruction. The
// library's main creates it for framework programs; a program with a main of
// its own creates it in one line, first thing:
//
//     int main(int argc, char** argv) {
//         CPlatform platform(argc, argv); // the backend from QUENDREL_BACKEND
//         if (!platform.IsReady()) {
//             std::fprintf(stderr, "%s\n", platform.GetError());
//             return platform.GetExitCode();
//         }
//         ... create windows, run a loop ...
//     } // windows still alive are destroyed, then objects, fonts, the backend
//
// Drawing objects and framework objects of static storage duration may be
// made before it (they live in an interim state it adopts) and destroyed after
// it: a release after teardown finds nothing and does nothing, and a CWnd
// finds its window already gone. The platform belongs to the thread that
// creates it (see platform/core/thread_rule.h).

#include "platform/core/geometry.h"
#include "platform/core/platform_state.h"
#include "platform/core/program_name.h"

#include <memory>
#include <string>

namespace quendrel::win {
class Backend;
}

class CPlatform {
public:
    // Picks the backend from QUENDREL_BACKEND: "sdl" (or nothing) for desktop
    // windows, "headless" for none, on the real clock. Standard input, output
    // and error that are closed are first opened on /dev/null, so no file the
    // platform opens (the display connection) takes their numbers.
    // `programName` begins every message the platform prints for the program
    // ("quendrel-plot: cannot open a window: ..."), from now on and from any
    // thread (see platform/core/program_name.h).
    explicit CPlatform(int argc, char** argv,
                       const std::string& programName = quendrel::core::kDefaultProgramName);
    // Runs on the given backend: tests start each case from a fresh platform
    // on a headless backend they keep a pointer to.
    CPlatform(int argc, char** argv, std::shared_ptr<quendrel::win::Backend> backend,
              const std::string& programName = quendrel::core::kDefaultProgramName);
    ~CPlatform();
    CPlatform(const CPlatform&) = delete;
    CPlatform& operator=(const CPlatform&) = delete;

    // False when the backend could not start, or another platform is in force;
    // GetError says why in one line.
    bool IsReady() const { return m_error.empty(); }
    const char* GetError() const { return m_error.c_str(); }
    // The exit status for a program that cannot start: 2 when
    // QUENDREL_BACKEND names no backend, 1 otherwise.
    int GetExitCode() const { return m_exitCode; }

private:
    bool Adopt(int argc, char** argv, const std::string& programName);

    std::unique_ptr<quendrel::core::PlatformState> m_state;
    std::string m_error;
    int m_exitCode = 1;
};

// The program's arguments, as the run-time library of the original platform
// gives them; set by CPlatform (0 and null before).
extern int __argc;
extern char** __argv;

// A headless backend (no display: windows are drawn in memory) with a desktop
// of `screen`, for the constructor above: a program that draws into files,
// say, and never shows a window.
std::shared_ptr<quendrel::win::Backend> AfxCreateHeadlessBackend(CSize screen);

// Wakes the platform's message loop from any thread: the loop runs its next
// turn at once (what a worker calls after handing data over by other means
// than a posted message). PostMessage and PostThreadMessage wake it too.
void AfxWakeLoop();
