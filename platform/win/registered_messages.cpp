// Messages registered by name. The table is the process's, not a window
// system's: programs register at static initialisation, before the platform
// exists, and a number must keep its meaning for as long as the process runs.

#include "platform/core/ascii_case.h"
#include "platform/core/last_error.h"
#include "platform/win/win_user.h"

#include <map>
#include <mutex>
#include <string>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

struct RegisteredMessages {
    std::mutex lock;
    std::map<std::string, UINT, quendrel::core::LessIgnoringCase> numbers;
};

RegisteredMessages& registered() {
    static RegisteredMessages table;
    return table;
}

} // namespace

UINT RegisterWindowMessageA(LPCSTR name) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& table = registered();
    const std::lock_guard guard(table.lock);
    if (const auto it = table.numbers.find(std::string_view(name)); it != table.numbers.end()) {
        return it->second;
    }
    const auto next = kFirstRegistered + static_cast<UINT>(table.numbers.size());
    if (next > kLastRegistered) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    table.numbers.emplace(name, next);
    return next;
}
