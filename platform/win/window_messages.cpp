// Sending and posting messages, the queue, and the loop that fetches the next
// message: posted messages and input first, then WM_QUIT, then paints, then
// timers, and only then a wait on the backend.

#include "platform/core/debug_channel.h"
#include "platform/core/last_error.h"
#include "platform/win/window_internal.h"

#include <array>

namespace quendrel::win {

namespace {

// Keeps a stack of the messages being handled, one entry per nested send, and pops its entry even
// when a handler throws. It stores the pointer, not a copy, so the MSG must outlive the object.
// Copying is barred because a second destructor would pop someone else's entry.
class CurrentMessage {
public:
    explicit CurrentMessage(const MSG* msg) { state().current.push_back(msg); }
    ~CurrentMessage() { state().current.pop_back(); }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;
};

// A timeout of 0 collects what is ready without blocking. Delivery starts only after the backend
// call has returned.
void poll_backend() {
    std::vector<InputEvent> events;
    active_backend().wait_events(0, events);
    for (const InputEvent& e : events) {
        deliver_input(e);
    }
}

// Messages other threads posted join the queue, in their order, stamped now;
// those for windows gone meanwhile are dropped.
void take_mail(State& s) {
    std::deque<core::PostedMessage>& mail = s.mail;
    mail.clear();
    if (!core::platform_for_use().mailbox().take(mail)) {
        return;
    }
    const auto time = static_cast<DWORD>(now());
    for (const core::PostedMessage& m : mail) {
        // A null handle marks a thread message, which belongs to no window and is kept.
        if (m.hwnd != nullptr && find(m.hwnd) == nullptr) {
            continue;
        }
        MSG msg;
        msg.hwnd = m.hwnd;
        msg.message = m.message;
        msg.wParam = m.wParam;
        msg.lParam = m.lParam;
        msg.time = time;
        s.queue.push_back(msg);
    }
    mail.clear();
}

} // namespace

void wake_loop() {
    if (auto* platform = core::current_platform()) {
        platform->mailbox().wake();
    }
}

// Calls the window procedure directly, past the queue. The procedure may destroy the window, so
// nothing touches w after the call. An unknown handle gives 0, which CreateWindowExA reads as a
// refusal of WM_NCCREATE.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (w == nullptr || w->proc == nullptr) {
        return 0;
    }
    WNDPROC proc = w->proc;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    CurrentMessage scope(&msg);
    return proc(hwnd, message, wParam, lParam);
}

// Does not check the handle: PostMessageA does that first, and PostThreadMessageA passes null on
// purpose.
void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(now());
    state().queue.push_back(msg);
}

// Gives the innermost message in progress, or null outside any send. The pointer is good only
// until that send returns.
const MSG* current_message() {
    const auto& current = state().current;
    return current.empty() ? nullptr : current.back();
}

// Hands out at most one message per call, but first moves all waiting mail and input into play, so
// a later source is reached only when the queue is empty. Handlers that keep posting therefore
// hold back quit, paints and timers.
Fetch fetch(MSG& msg, bool wait) {
    auto& s = state();
    take_mail(s);
    poll_backend();
    if (!s.queue.empty()) {
        msg = s.queue.front();
        s.queue.pop_front();
        s.keys.on_retrieved(msg);
        return Fetch::Message;
    }
    s.keys.on_drained();
    // The flag is left set here, so each further fetch with an empty queue reports quit again
    // until take_quit clears it.
    if (s.quit) {
        msg = MSG{};
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(s.quitCode);
        return Fetch::Quit;
    }
    if (next_paint(msg)) {
        return Fetch::Message;
    }
    // Reached only when no visible window has a paint pending, so the images shown are complete,
    // and they are shown before timer work changes them again.
    present_dirty();
    if (next_timer(msg)) {
        return Fetch::Message;
    }
    if (!wait) {
        return Fetch::Nothing;
    }
    std::vector<InputEvent> events;
    // The wait is bounded by the next timer. Input delivered here is not returned directly; the
    // next fetch picks up whatever it queued.
    const bool more = active_backend().wait_events(ms_to_next_timer(), events);
    for (const InputEvent& e : events) {
        deliver_input(e);
    }
    // The caller checks its condition again before fetching once more: an
    // idle hook may have ended a modal loop without posting anything.
    return more || !events.empty() ? Fetch::Nothing : Fetch::Stalled;
}

// Returns true as soon as one filter takes the message; the remaining filters do not see it, and
// the callers then skip dispatch.
bool run_filters(MSG& msg) {
    // Filters may add or remove filters while running: those present now run,
    // each kept alive until the run ends. Every message passes here, so a
    // program's few filters are held on the stack.
    const auto& filters = state().filters;
    constexpr std::size_t kHeldOnStack = 8;
    std::array<std::shared_ptr<const MessageFilter>, kHeldOnStack> few;
    std::vector<std::shared_ptr<const MessageFilter>> many;
    std::size_t count = 0;
    for (const auto& entry : filters) {
        if (count < kHeldOnStack) {
            few[count] = entry.second;
        } else {
            // With nine filters, the ninth finds the array full: the first eight are copied over
            // and the ninth is added, so the vector then holds the whole list and the array is no
            // longer read.
            if (many.empty()) {
                many.assign(few.begin(), few.end());
            }
            many.push_back(entry.second);
        }
        ++count;
    }
    const std::shared_ptr<const MessageFilter>* held = many.empty() ? few.data() : many.data();
    for (std::size_t i = 0; i < count; ++i) {
        const MessageFilter& filter = *held[i];
        if (filter && filter(msg)) {
            return true;
        }
    }
    return false;
}

// The condition is tested before every fetch, so a handler that makes it false ends the loop after
// its own message. On quit the flag is not taken, which lets an enclosing loop see the quit as
// well.
LoopExit run_loop(const std::function<bool()>& keepGoing) {
    while (keepGoing()) {
        MSG msg;
        switch (fetch(msg, true)) {
        case Fetch::Message:
            if (!run_filters(msg)) {
                DispatchMessageA(&msg);
            }
            break;
        case Fetch::Quit:
            return LoopExit::Quit;
        case Fetch::Stalled:
            return LoopExit::Stalled;
        case Fetch::Nothing:
            break;
        }
    }
    return LoopExit::Done;
}

// Runs until nothing is ready, including messages that handlers post along the way. The count
// includes messages a filter took. A pending quit stops it and stays pending.
int pump_ready() {
    int count = 0;
    MSG msg;
    while (fetch(msg, false) == Fetch::Message) {
        if (!run_filters(msg)) {
            DispatchMessageA(&msg);
        }
        ++count;
    }
    // A fetch that ends on quit returns before its own present, so changes made by the last
    // handlers are shown here.
    present_dirty();
    return count;
}

bool quit_requested() {
    return state().quit;
}

// Clears the request but leaves the code in place. GetMessageA and PeekMessageA can ignore the
// result because fetch has already put the code in wParam.
int take_quit() {
    auto& s = state();
    s.quit = false;
    return s.quitCode;
}

int add_message_filter(MessageFilter filter) {
    // Ids are never reused, not even by a later platform, so a room holding a
    // stale id cannot remove someone else's filter.
    static int nextId = 1;
    const int id = nextId++;
    // Held through a shared pointer so that run_filters can keep a filter alive while that filter
    // removes itself.
    state().filters.emplace(id, std::make_shared<const MessageFilter>(std::move(filter)));
    return id;
}

void remove_message_filter(int id) {
    state().filters.erase(id);
}

bool has_message_filter(int id) {
    return state().filters.count(id) != 0;
}

// Replaces a hook still waiting to be used. The next CreateWindowExA that gets as far as
// registering its window, and its backend window if top-level, consumes it.
void set_next_create_hook(std::function<void(HWND)> hook) {
    core::upward_hooks().nextCreate = std::move(hook);
}

void set_window_menu_hook(WindowMenuHook hook) {
    core::upward_hooks().windowMenu = std::move(hook);
}

void set_move_hook(MoveHook hook) {
    core::upward_hooks().move = std::move(hook);
}

// The procedure of the window's class, not the window's own one that send calls; creation copies
// the first into the second.
WNDPROC class_proc(HWND hwnd) {
    Window* w = find(hwnd);
    return w == nullptr ? nullptr : w->cls->proc;
}

} // namespace quendrel::win

using namespace quendrel::win;

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QUENDREL_UI_THREAD_OR_RETURN("SendMessage", 0);
    // An unknown handle is only logged; send does its own lookup and returns 0.
    if (find(hwnd) == nullptr) {
        QUENDREL_DEBUG_LOG(Win, "message 0x%04X sent to unknown or destroyed window %p", message,
                           static_cast<void*>(hwnd));
    }
    return send(hwnd, message, wParam, lParam);
}

namespace {

// The one way in for other threads: nothing of the platform but its mailbox.
BOOL post_from_other_thread(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is not checked on this thread. take_mail looks it up on the UI thread, so TRUE
    // means the message was handed over, not that its window exists.
    auto* platform = quendrel::core::current_platform();
    if (platform == nullptr) {
        return FALSE;
    }
    platform->mailbox().post({hwnd, message, wParam, lParam});
    return TRUE;
}

} // namespace

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!quendrel::core::on_ui_thread()) {
        return post_from_other_thread(hwnd, message, wParam, lParam);
    }
    if (hwnd != nullptr && find(hwnd) == nullptr) {
        QUENDREL_DEBUG_LOG(Win, "message 0x%04X posted to unknown or destroyed window %p", message,
                           static_cast<void*>(hwnd));
        return FALSE;
    }
    post(hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* platform = quendrel::core::current_platform();
    // Only the platform's own thread has a queue here; any other id fails, whichever thread asks.
    if (platform == nullptr || platform->owner_thread_id() != threadId) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if (!quendrel::core::on_ui_thread()) {
        return post_from_other_thread(nullptr, message, wParam, lParam);
    }
    // DispatchMessageA ignores a message without a window, so only a filter or the program's own
    // loop can act on it.
    post(nullptr, message, wParam, lParam);
    return TRUE;
}

// Sets a flag instead of queuing, so messages already waiting are still fetched first. A second
// call before the quit is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
    QUENDREL_UI_THREAD_OR_RETURN("PostQuitMessage", );
    state().quit = true;
    state().quitCode = exitCode;
}

// Calls the procedure without a new current-message entry, so during a forwarded call
// current_message still gives the message of the enclosing send.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (proc == nullptr) {
        return 0;
    }
    return proc(hwnd, message, wParam, lParam);
}

// The window and range arguments are ignored: any message is returned. The result has three
// values, and -1, for a stalled backend, a null msg or the wrong thread, also counts as true, so a
// caller must test for it.
BOOL GetMessageA(LPMSG msg, HWND, UINT, UINT) {
    QUENDREL_UI_THREAD_OR_RETURN("GetMessage", -1);
    if (msg == nullptr) {
        return -1;
    }
    for (;;) {
        switch (fetch(*msg, true)) {
        case Fetch::Message:
            return TRUE;
        case Fetch::Quit:
            take_quit();
            return FALSE;
        case Fetch::Stalled:
            return -1;
        // Nothing means input was delivered or a wait ended without a message yet, so the loop
        // fetches again.
        case Fetch::Nothing:
            break;
        }
    }
}

BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT remove) {
    QUENDREL_UI_THREAD_OR_RETURN("PeekMessage", FALSE);
    if (msg == nullptr) {
        return FALSE;
    }
    // Without PM_REMOVE the front of the queue or the pending quit is copied and left in place for
    // a later call.
    if ((remove & PM_REMOVE) == 0) {
        auto& s = state();
        if (!s.queue.empty()) {
            *msg = s.queue.front();
            return TRUE;
        }
        if (s.quit) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(s.quitCode);
            return TRUE;
        }
        return FALSE;
    }
    switch (fetch(*msg, false)) {
    case Fetch::Message:
        return TRUE;
    case Fetch::Quit:
        // Quit counts as a message here, unlike in GetMessageA: the caller gets TRUE and has to
        // recognise WM_QUIT itself.
        take_quit();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL TranslateMessage(const MSG* msg) {
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessageA(const MSG* msg) {
    QUENDREL_UI_THREAD_OR_RETURN("DispatchMessage", 0);
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    // A timer with a callback carries the function in lParam. The callback is run in place of the
    // window procedure.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(now()));
        return 0;
    }
    if (msg->message != WM_PAINT) {
        return send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    Window* w = find(msg->hwnd);
    // Remembered for comparison after the handler. A handler that calls BeginPaint empties the
    // area, so it differs afterwards. If it was (0, 0, 50, 20) and is still exactly that, nothing
    // was validated, and clearing it keeps next_paint from producing the same WM_PAINT again.
    const CRect before = w != nullptr ? w->update : CRect();
    const LRESULT result = send(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    // A paint handler that never validates would be asked again forever;
    // treat its area as painted.
    if (Window* after = find(msg->hwnd); after != nullptr && after->update == before) {
        after->update.SetRectEmpty();
        after->erase = false;
    }
    return result;
}
