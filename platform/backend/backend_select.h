#pragma once
// Chooses the backend a program runs on from QUENDREL_BACKEND: "sdl" (or
// nothing) gives real desktop windows, "headless" runs without any display on
// the real clock until the program's windows are closed or it is signalled.

#include <string>

namespace quendrel::backend {

enum class BackendChoice {
    Installed,
    Unknown,     // QUENDREL_BACKEND names no backend
    Unavailable, // the chosen backend cannot start (no display reachable)
};

// Installs the chosen backend. Otherwise says why in one line in `error`.
BackendChoice install_backend_from_environment(std::string& error);

} // namespace quendrel::backend
