#include "platform/afx/afx_program.h"

#include "platform/afx/afx_out_of_memory.h"
#include "platform/afx/afx_platform.h"
#include "platform/afx/window/afx_app.h"

#include <cstdio>

namespace {

int run_program(int argc, char** argv) {
    CPlatform platform(argc, argv);
    if (!platform.IsReady()) {
        std::fprintf(stderr, "%s\n", platform.GetError());
        return platform.GetExitCode();
    }
    return AfxWinMain();
} // the platform is torn down here, before objects of static storage duration

} // namespace

int AfxMain(int argc, char** argv) {
    return quendrel::afx::run_reporting_out_of_memory(&run_program, argc, argv);
}
