// Timers: WM_TIMER is made when a message is fetched and nothing else is
// pending, so at most one tick per timer is ever waiting; a late timer ticks
// once and is then rescheduled from the moment it ticked.

#include "platform/win/window_internal.h"

#include <algorithm>

namespace quendrel::win {

namespace {

// The shortest interval the original platform accepts.
constexpr UINT kMinimumInterval = 10;

Timer* find_timer(HWND hwnd, UINT_PTR id) {
    for (Timer& t : state().timers) {
        if (t.hwnd == hwnd && t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

Timer* earliest() {
    Timer* best = nullptr;
    for (Timer& t : state().timers) {
        if (best == nullptr || t.due < best->due || (t.due == best->due && t.order < best->order)) {
            best = &t;
        }
    }
    return best;
}

} // namespace

bool next_timer(MSG& msg) {
    Timer* t = earliest();
    if (t == nullptr) {
        // No clock read: a program without timers asks on every turn.
        return false;
    }
    const std::uint64_t time = now();
    if (t->due > time) {
        return false;
    }
    msg = MSG{};
    msg.hwnd = t->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = t->id;
    msg.lParam = reinterpret_cast<LPARAM>(t->proc);
    msg.time = static_cast<DWORD>(time);
    t->due = time + t->interval;
    t->order = ++state().timerOrder;
    return true;
}

int ms_to_next_timer() {
    Timer* t = earliest();
    if (t == nullptr) {
        return -1;
    }
    const std::uint64_t time = now();
    if (t->due <= time) {
        return 0;
    }
    return static_cast<int>(std::min<std::uint64_t>(t->due - time, 0x7FFFFFFF));
}

int ms_until_next_timer() {
    return ms_to_next_timer();
}

void kill_timers_of(HWND hwnd) {
    auto& timers = state().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

} // namespace quendrel::win

using namespace quendrel::win;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    QUENDREL_UI_THREAD_OR_RETURN("SetTimer", 0);
    auto& s = state();
    if (hwnd != nullptr && find(hwnd) == nullptr) {
        return 0;
    }
    if (hwnd == nullptr) {
        id = ++s.nextThreadTimerId;
    }
    const UINT interval = std::max(milliseconds, kMinimumInterval);
    Timer* t = find_timer(hwnd, id);
    if (t == nullptr) {
        s.timers.push_back(Timer{});
        t = &s.timers.back();
        t->hwnd = hwnd;
        t->id = id;
    }
    // Setting an existing timer again restarts it with the new interval.
    t->interval = interval;
    t->due = now() + interval;
    t->proc = proc;
    t->order = ++s.timerOrder;
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    QUENDREL_UI_THREAD_OR_RETURN("KillTimer", FALSE);
    auto& timers = state().timers;
    const auto it = std::find_if(timers.begin(), timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) {
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

DWORD GetTickCount() {
    QUENDREL_UI_THREAD_OR_RETURN("GetTickCount", 0);
    return static_cast<DWORD>(now());
}
