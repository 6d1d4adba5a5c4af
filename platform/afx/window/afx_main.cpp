// The program's entry for framework programs: picks the backend, then runs
// the application object.

#include "platform/afx/window/afx_app.h"
#include "platform/backend/backend_select.h"

#include <cstdio>
#include <string>

int main() {
    std::string error;
    if (!quendrel::backend::install_backend_from_environment(error)) {
        std::fprintf(stderr, "quendrel: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    return AfxWinMain();
}
