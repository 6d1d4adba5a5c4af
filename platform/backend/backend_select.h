#pragma once
// Chooses the backend a program runs on: QUENDREL_BACKEND=headless gives the
// headless one, anything else (or nothing) the SDL one.

#include <string>

namespace quendrel::backend {

// Installs the chosen backend. False, with a one-line reason in `error`, when
// it cannot start (no display reachable).
bool install_backend_from_environment(std::string& error);

} // namespace quendrel::backend
