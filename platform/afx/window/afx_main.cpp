// The program's entry for framework programs: creates the platform (the
// backend from QUENDREL_BACKEND), then runs the application object. The
// platform is torn down when main returns, before objects of static storage
// duration are destroyed. Running out of memory anywhere below ends the
// program with one line instead of an abort.

#include "platform/afx/afx_platform.h"
#include "platform/afx/window/afx_app.h"
#include "platform/afx/window/afx_out_of_memory.h"

#include <cstdio>

namespace {

int run_program(int argc, char** argv) {
    CPlatform platform(argc, argv);
    if (!platform.IsReady()) {
        std::fprintf(stderr, "%s\n", platform.GetError());
        return platform.GetExitCode();
    }
    return AfxWinMain();
}

} // namespace

int main(int argc, char** argv) {
    return quendrel::afx::run_reporting_out_of_memory(&run_program, argc, argv);
}
