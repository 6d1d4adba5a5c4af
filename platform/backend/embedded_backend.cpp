// The embedded backend: windows as records whose images the host takes, input
// the host queues, and one epoll descriptor over a wake counter (eventfd) and
// the next timer (timerfd) for the host's loop to wait on.

#include "platform/backend/embedded_backend.h"

#include "platform/core/verify.h"
#include "platform/gfx/bitmap.h"
#include "platform/win/window_system.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace quendrel::backend {

namespace {

// The host's surfaces are placed by the host; the platform sees a desktop
// large enough for any surface an image may have (the bitmap cap's square).
constexpr CSize kVirtualScreen{4096, 4096};

void add_to_epoll(int epollFd, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
}

} // namespace

EmbeddedBackend::EmbeddedBackend() : m_start(std::chrono::steady_clock::now()) {
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    QUENDREL_VERIFY(m_epollFd != -1 && m_wakeFd != -1 && m_timerFd != -1,
                    "EmbeddedBackend: the loop's descriptors can be made");
    add_to_epoll(m_epollFd, m_wakeFd);
    add_to_epoll(m_epollFd, m_timerFd);
}

EmbeddedBackend::~EmbeddedBackend() {
    for (int fd : {m_epollFd, m_wakeFd, m_timerFd}) {
        if (fd != -1) {
            close(fd);
        }
    }
}

void EmbeddedBackend::clear_descriptor() {
    // Each read is a system call a step would pay for: the counter is read
    // only when something was written to it, the timer only once it is due.
    if (m_wakeWritten.exchange(false, std::memory_order_acq_rel)) {
        eventfd_t wakes = 0;
        eventfd_read(m_wakeFd, &wakes);
    }
    if (m_armedDueMs >= 0 && now_ms() >= static_cast<std::uint64_t>(m_armedDueMs)) {
        std::uint64_t expirations = 0;
        if (read(m_timerFd, &expirations, sizeof expirations) < 0) {
            expirations = 0; // rounding: not expired yet, it stays armed
        } else {
            m_armedDueMs = -1; // a one-shot timer is disarmed by expiring
        }
    }
}

void EmbeddedBackend::arm_timer(int delayMs) {
    const std::int64_t due =
        delayMs < 0 ? -1 : static_cast<std::int64_t>(now_ms()) + std::max(delayMs, 0);
    if (due == m_armedDueMs) {
        return; // armed for that moment already
    }
    m_armedDueMs = due;
    itimerspec when{};
    if (due >= 0) {
        // Absolute, on the clock now_ms counts from; 0 would disarm, so a
        // timer due now is set for the first nanosecond after the start.
        const auto at = m_start + std::chrono::milliseconds(due) + std::chrono::nanoseconds(1);
        const auto sinceEpoch =
            std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
        when.it_value.tv_sec = static_cast<time_t>(sinceEpoch / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(sinceEpoch % 1'000'000'000);
    }
    timerfd_settime(m_timerFd, due >= 0 ? TFD_TIMER_ABSTIME : 0, &when, nullptr);
}

int EmbeddedBackend::pump() {
    // Cleared first: whatever arrives while the pump runs makes the
    // descriptor readable again, so the host comes back for it.
    clear_descriptor();
    const int count = win::pump_ready();
    arm_timer(win::ms_until_next_timer());
    return count;
}

int EmbeddedBackend::next_timer_delay() const {
    return win::ms_until_next_timer();
}

void EmbeddedBackend::queue(const win::InputEvent& event) {
    m_pending.push_back(event);
    wake();
}

void EmbeddedBackend::deliver_queued() {
    std::vector<win::InputEvent> events;
    events.swap(m_pending);
    for (const win::InputEvent& e : events) {
        win::deliver_input(e);
    }
}

core::DamageRecord EmbeddedBackend::take_damage(HWND hwnd) {
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) {
        return core::DamageRecord();
    }
    it->second.frameReady = false;
    core::DamageRecord taken = std::move(it->second.damage);
    it->second.damage.clear();
    return taken;
}

bool EmbeddedBackend::frame_ready(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() && it->second.frameReady;
}

void EmbeddedBackend::on_frame(HWND hwnd, std::function<void()> callback) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.onFrame = std::move(callback);
    }
}

int EmbeddedBackend::present_count(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() ? it->second.presents : 0;
}

bool EmbeddedBackend::create_window(HWND hwnd, const CRect& screenRect, const std::string&) {
    HostedWindow w;
    w.rect = screenRect;
    m_windows[hwnd] = std::move(w);
    return true;
}

void EmbeddedBackend::destroy_window(HWND hwnd) {
    m_windows.erase(hwnd);
}

void EmbeddedBackend::set_window_rect(HWND hwnd, const CRect& screenRect) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.rect = screenRect;
    }
}

void EmbeddedBackend::show_window(HWND hwnd, bool visible) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.shown = visible;
    }
}

void EmbeddedBackend::present(HWND hwnd, const gfx::Bitmap& image,
                              const core::DamageRecord& damage) {
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) {
        return;
    }
    HostedWindow& w = it->second;
    ++w.presents;
    const CSize size(image.width(), image.height());
    if (size != w.imageSize) {
        // The host's copy of another size is of no use: all of it is new.
        w.imageSize = size;
        w.damage = core::DamageRecord::written(CRect(CPoint(0, 0), size));
    } else {
        // Presents the host has not taken yet join the record in order, as
        // the moves and writes of one image would.
        for (const core::DamageRecord::Move& move : damage.moves()) {
            w.damage.add_move(move.from, move.offset);
        }
        for (const CRect& write : damage.writes()) {
            w.damage.add_write(write);
        }
    }
    w.frameReady = true;
    if (w.onFrame) {
        const auto callback = w.onFrame; // it may replace itself
        callback();
    }
}

bool EmbeddedBackend::wait_events(int timeoutMs, std::vector<win::InputEvent>& out) {
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    if (!out.empty() || timeoutMs == 0) {
        return true;
    }
    // Only a loop of the platform's own waits here (a modal dialog's): it
    // sleeps on the same descriptor the host would.
    pollfd fd{m_epollFd, POLLIN, 0};
    poll(&fd, 1, timeoutMs);
    clear_descriptor();
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    return true;
}

CSize EmbeddedBackend::screen_size() const {
    return kVirtualScreen;
}

std::uint64_t EmbeddedBackend::now_ms() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - m_start)
                                          .count());
}

void EmbeddedBackend::wake() {
    // Written before it is flagged: a pump that misses the flag leaves the
    // descriptor readable, and the next one reads it.
    eventfd_write(m_wakeFd, 1);
    m_wakeWritten.store(true, std::memory_order_release);
}

} // namespace quendrel::backend
