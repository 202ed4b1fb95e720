// SPDX-License-Identifier: MIT
// The message queue of the one user-interface thread.
//
// Retrieval order: X events are first turned into messages (input and
// posted messages share one queue, in arrival order; events.cpp holds input
// back while earlier input waits in the queue); then the first queued
// message that passes the filter; then WM_QUIT once posted; then a WM_PAINT
// for the first window (parents before children) whose update region is not
// empty. WM_PAINT is never queued, so any number of invalidations give one
// paint, and a window left invalid after its paint is painted again.
#include "core.h"
#include "core/state.h"

#include <algorithm>
#include <chrono>
#include <deque>

namespace plat::core {

namespace {

class WindowList {
public:
    WindowList() : queue_(state().queue) {
        if (queue_.windowLists.size() <= queue_.windowListDepth)
            queue_.windowLists.emplace_back();
        list_ = &queue_.windowLists[queue_.windowListDepth++];
    }
    ~WindowList() { --queue_.windowListDepth; }
    WindowList(const WindowList&) = delete;
    WindowList& operator=(const WindowList&) = delete;
    const std::vector<HWND>& refresh() {
        all_windows(*list_);
        return *list_;
    }

private:
    State::Queue& queue_;
    std::vector<HWND>* list_;
};

bool in_range(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool for_window(HWND msgHwnd, HWND filter) {
    return !filter || msgHwnd == filter || IsChild(filter, msgHwnd);
}

// Common to GetMessage and PeekMessage: 1 = got one, 0 = got WM_QUIT,
// -1 = nothing (only when not blocking), -2 = no message to fill or a bad
// filter window (GetMessage's -1).
int fetch(LPMSG msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool block) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -2;
    }
    if (!open_session()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return -2;
    }
    if (filter && !checked(filter))
        return -2;
    State::Queue& queue = state().queue;
    WindowList windows;
    // A filtered fetch may want input that waits behind input it skips.
    bool filtered = filter || filterMin || filterMax;
    for (;;) {
        process_pending_events(filtered);
        for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
            if (for_window(it->hwnd, filter) && in_range(it->message, filterMin, filterMax)) {
                *msg = *it;
                if (remove)
                    queue.messages.erase(it);
                return 1;
            }
        }
        if (queue.quit && in_range(WM_QUIT, filterMin, filterMax)) {
            *msg = {nullptr, WM_QUIT,  static_cast<WPARAM>(queue.quitCode),
                    0,       now_ms(), last_pointer()};
            if (remove)
                queue.quit = false;
            return 0;
        }
        bool ncPainted = false;
        for (HWND h : windows.refresh()) {
            Wnd* w = find(h);
            if (!w || !for_window(h, filter))
                continue;
            if (w->ncDirty) {
                w->ncDirty = false;
                SendMessage(h, WM_NCPAINT, 1, 0);
                ncPainted = true;
                break; // the handler may have changed anything; look again
            }
            if (needs_paint(*w) && in_range(WM_PAINT, filterMin, filterMax)) {
                *msg = {h, WM_PAINT, 0, 0, now_ms(), last_pointer()};
                return 1;
            }
        }
        if (ncPainted)
            continue;
        if (!block)
            return -1;
        wait_for_events();
    }
}

} // namespace

DWORD now_ms() {
    using namespace std::chrono;
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void queue_input(const MSG& msg) {
    // A move that follows a move of the same window replaces it: a slow
    // handler sees where the pointer is now, not every step on the way.
    std::deque<MSG>& messages = state().queue.messages;
    if (msg.message == WM_MOUSEMOVE && !messages.empty() &&
        messages.back().message == WM_MOUSEMOVE && messages.back().hwnd == msg.hwnd) {
        messages.back() = msg;
        return;
    }
    messages.push_back(msg);
}

bool is_input(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

bool input_queued() {
    const std::deque<MSG>& messages = state().queue.messages;
    return std::any_of(messages.begin(), messages.end(),
                       [](const MSG& m) { return is_input(m.message); });
}

bool move_queued_last() {
    const std::deque<MSG>& messages = state().queue.messages;
    return !messages.empty() && messages.back().message == WM_MOUSEMOVE;
}

void queue_front(const MSG& msg) {
    state().queue.messages.push_front(msg);
}

void drop_messages_for(HWND hwnd) {
    std::erase_if(state().queue.messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

bool queue_has_messages() {
    return !state().queue.messages.empty() || state().queue.quit;
}

} // namespace plat::core

using namespace plat;
using namespace plat::core;

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    int r = fetch(msg, hwnd, filterMin, filterMax, true, true);
    return r == -2 ? -1 : r;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    int r = fetch(msg, hwnd, filterMin, filterMax, removeFlags & PM_REMOVE, false);
    return r >= 0 ? TRUE : FALSE;
}

BOOL WaitMessage() {
    if (!open_session()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return FALSE;
    }
    process_pending_events(false);
    if (queue_has_messages())
        return TRUE;
    WindowList windows;
    for (HWND h : windows.refresh())
        if (Wnd* w = find(h); w && (needs_paint(*w) || w->ncDirty))
            return TRUE;
    wait_for_events();
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!open_session()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return FALSE;
    }
    if (hwnd && !checked(hwnd))
        return FALSE;
    state().queue.messages.push_back({hwnd, message, wParam, lParam, now_ms(), last_pointer()});
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Wnd* w = checked(hwnd);
    if (!w)
        return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!msg->hwnd)
        return 0; // a thread message: nobody to give it to
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    if (!open_session())
        return; // no loop to end
    State::Queue& queue = state().queue;
    queue.quit = true;
    queue.quitCode = exitCode;
}
