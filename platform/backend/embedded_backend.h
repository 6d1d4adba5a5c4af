#pragma once
// A backend for a program whose main loop and windows belong to another
// toolkit (Qt, GTK, SDL, Dear ImGui). Top-level windows are drawn in memory as
// on the headless backend; the host takes each one's image and the part that
// changed, and hands its input in. The host's loop is driven by one file
// descriptor that is readable whenever the platform has work: a message
// posted from any thread, a wake, input the host handed in, a timer due.

#include "platform/core/damage_record.h"
#include "platform/core/geometry.h"
#include "platform/win/backend.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quendrel::backend {

class EmbeddedBackend final : public win::Backend {
public:
    EmbeddedBackend();
    ~EmbeddedBackend() override;
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // --- The host's loop (the platform's thread) --------------------------------
    // Readable while the platform has work; the host waits on it with its own
    // poll (an epoll descriptor over a wake counter and a timer).
    int descriptor() const { return m_epollFd; }
    // Clears the descriptor, runs everything ready without waiting (input
    // handed in, posted messages, paints, due timers), presents, and sets
    // the descriptor's timer to the next one due. Returns the messages run.
    int pump();
    // Milliseconds until the next timer is due (0: due now), -1 for none.
    int next_timer_delay() const;

    // --- Input the host hands in (window coordinates) -----------------------------
    void queue(const win::InputEvent& event);
    // Turns the input queued so far into window messages now, so that a
    // message posted next comes after it.
    void deliver_queued();

    // --- Frames -------------------------------------------------------------------
    // How `hwnd`'s image changed since the last take: every present's record
    // since then, in order, as one; empty when nothing did. After a change of
    // size it holds the whole image written. Taking it clears the window's
    // frame-ready flag.
    core::DamageRecord take_damage(HWND hwnd);
    bool frame_ready(HWND hwnd) const;
    // Called on the platform's thread, inside a pump, when `hwnd` has a new
    // frame; the host schedules a repaint there (it should not paint in it).
    void on_frame(HWND hwnd, std::function<void()> callback);
    int present_count(HWND hwnd) const;

    // --- Backend ------------------------------------------------------------------
    const char* name() const override { return "embedded"; }
    bool create_window(HWND hwnd, const CRect& screenRect, const std::string& title) override;
    void destroy_window(HWND hwnd) override;
    void set_window_rect(HWND hwnd, const CRect& screenRect) override;
    void show_window(HWND hwnd, bool visible) override;
    void minimize_window(HWND) override {}
    void restore_window(HWND) override {}
    void raise_window(HWND) override {}
    void set_title(HWND, const std::string&) override {}
    void set_icon(HWND, const gfx::Bitmap&, const std::vector<bool>&) override {}
    void present(HWND hwnd, const gfx::Bitmap& image, const core::DamageRecord& damage) override;
    bool wait_events(int timeoutMs, std::vector<win::InputEvent>& out) override;
    CSize screen_size() const override;
    std::uint64_t now_ms() const override;
    // Any thread.
    void wake() override;

private:
    void clear_descriptor();
    void arm_timer(int delayMs);

    struct HostedWindow {
        CRect rect;
        bool shown = false;
        bool frameReady = false;
        int presents = 0;
        core::DamageRecord damage; // since the host last took it
        CSize imageSize;           // of the last present
        std::function<void()> onFrame;
    };

    int m_epollFd = -1;
    int m_wakeFd = -1;
    int m_timerFd = -1;
    std::atomic<bool> m_wakeWritten{false}; // the counter may be non-zero
    std::int64_t m_armedDueMs = -1;         // when the timer is set for (now_ms), or -1
    std::chrono::steady_clock::time_point m_start;
    std::vector<win::InputEvent> m_pending;
    std::map<HWND, HostedWindow> m_windows;
};

} // namespace quendrel::backend
