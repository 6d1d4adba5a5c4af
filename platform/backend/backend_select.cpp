#include "platform/backend/backend_select.h"

#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/win/window_system.h"

#include <cstdlib>
#include <string_view>

namespace quendrel::backend {

BackendChoice install_backend_from_environment(std::string& error) {
    const char* value = std::getenv("QUENDREL_BACKEND");
    const std::string_view choice = value != nullptr ? value : "";
    if (choice == "headless") {
        // Nobody watches, but time passes as it does for a user: timers tick
        // on the real clock and the program sleeps between them.
        install_headless()->run_on_real_clock();
        return BackendChoice::Installed;
    }
    if (!choice.empty() && choice != "sdl") {
        error = "unknown QUENDREL_BACKEND=\"" + std::string(choice) +
                "\": the choices are \"sdl\" and \"headless\"";
        return BackendChoice::Unknown;
    }
    auto sdl = create_sdl_backend(error);
    if (sdl == nullptr) {
        return BackendChoice::Unavailable;
    }
    win::set_backend(std::move(sdl));
    return BackendChoice::Installed;
}

} // namespace quendrel::backend
