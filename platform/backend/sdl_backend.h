#pragma once
// The backend that shows top-level windows as real borderless desktop windows
// through SDL2, with the platform drawing frames and captions itself.

#include "platform/win/backend.h"

#include <memory>
#include <string>

namespace quendrel::backend {

// Connects to the desktop. Null, with `error` saying what was tried, when no
// display can be reached.
std::shared_ptr<win::Backend> create_sdl_backend(std::string& error);

} // namespace quendrel::backend
