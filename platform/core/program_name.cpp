/*
 * Holds one name for the whole process, copied in and out under a mutex, so no caller keeps a
 * reference into it.
 */
#include "platform/core/program_name.h"

#include <mutex>

namespace quendrel::core {

namespace {

struct ProgramName {
    std::mutex mutex;
    std::string name = kDefaultProgramName;
};

// Built on the first call, so static constructors can already use it.
ProgramName& the_program_name() {
    static ProgramName name;
    return name;
}

} // namespace

std::string program_name() {
    ProgramName& held = the_program_name();
    const std::lock_guard lock(held.mutex);
    return held.name;
}

void set_program_name(const std::string& name) {
    ProgramName& held = the_program_name();
    const std::lock_guard lock(held.mutex);
    held.name = name;
}

} // namespace quendrel::core
