#pragma once
// The name the platform's own messages begin with ("quendrel-plot: cannot open
// a window: ..."): the program's, as CPlatform was given it, "quendrel" until
// then. Process-wide on purpose: a message may come from any thread (the
// thread rule's, a failed check), also before a platform exists or after it.

#include <string>

namespace quendrel::core {

inline constexpr const char* kDefaultProgramName = "quendrel";

// Any thread.
std::string program_name();
void set_program_name(const std::string& name);

} // namespace quendrel::core
