// The program's entry for framework programs: creates the platform (the
// backend from QUENDREL_BACKEND), then runs the application object. The
// platform is torn down when main returns, before objects of static storage
// duration are destroyed.

#include "platform/afx/afx_platform.h"
#include "platform/afx/window/afx_app.h"

#include <cstdio>

int main(int argc, char** argv) {
    CPlatform platform(argc, argv);
    if (!platform.IsReady()) {
        std::fprintf(stderr, "%s\n", platform.GetError());
        return 1;
    }
    return AfxWinMain();
}
