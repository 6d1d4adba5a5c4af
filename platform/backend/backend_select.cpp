#include "platform/backend/backend_select.h"

#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/win/window_system.h"

#include <cstdlib>
#include <string_view>

namespace quendrel::backend {

bool install_backend_from_environment(std::string& error) {
    const char* choice = std::getenv("QUENDREL_BACKEND");
    if (choice != nullptr && std::string_view(choice) == "headless") {
        // Nobody is there to wait for: time runs as fast as the program's
        // timers need, and the program ends when nothing is left to happen.
        install_headless()->set_auto_advance(true);
        return true;
    }
    auto sdl = create_sdl_backend(error);
    if (sdl == nullptr) {
        return false;
    }
    win::set_backend(std::move(sdl));
    return true;
}

} // namespace quendrel::backend
