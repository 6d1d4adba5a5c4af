// The program's entry for framework programs: picks the backend, then runs
// the application object.

#include "platform/afx/window/afx_app.h"
#include "platform/afx/window/afx_out_of_memory.h"
#include "platform/backend/backend_select.h"
#include "platform/core/standard_streams.h"

#include <cstdio>
#include <string>

namespace {

int run_program() {
    std::string error;
    switch (quendrel::backend::install_backend_from_environment(error)) {
    case quendrel::backend::BackendChoice::Installed:
        break;
    case quendrel::backend::BackendChoice::Unknown:
        std::fprintf(stderr, "quendrel: %s\n", error.c_str());
        return 2;
    case quendrel::backend::BackendChoice::Unavailable:
        std::fprintf(stderr, "quendrel: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    return AfxWinMain();
}

} // namespace

int main() {
    quendrel::core::open_missing_standard_streams();
    return quendrel::afx::run_reporting_out_of_memory(&run_program);
}
