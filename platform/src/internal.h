// SPDX-License-Identifier: MIT
// What the parts of platform/ share among themselves (core, gl, res, ui).
// Nothing above platform/ includes this file. The rules behind these hooks
// are written down in platform/README.md.
#pragma once

#include "input.h"
#include "platform/platform.h"

#include <poll.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat {

// --- the connection ---
const char* program_name(); // as given to PlatformOpenDisplay; "" before

// A loadable module's entry (core/modules.cpp): the module beside the
// program, else in the install's module folder; null with *why set.
void* module_entry(const char* file, const char* entry, std::string* why);

// --- handles ---
// Opaque handle tokens: a tag, a slot index and the slot's generation. A
// token is only ever looked up, never dereferenced, so null, stale (slot
// reused) and forged values all come back as null.
template <class T, unsigned Tag> class HandleTable {
    // Tag, generation and slot take 16 + 24 + 24 bits of the handle.
    static_assert(sizeof(std::uintptr_t) >= 8, "handles need 64-bit pointers");

public:
    template <class H> H add(std::unique_ptr<T> object) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].object = std::move(object);
        return reinterpret_cast<H>(encode(index, slots_[index].generation));
    }
    template <class H> T* get(H handle) const {
        const Slot* slot = find(reinterpret_cast<std::uintptr_t>(handle));
        return slot ? slot->object.get() : nullptr;
    }
    template <class H> bool remove(H handle) {
        Slot* slot = const_cast<Slot*>(find(reinterpret_cast<std::uintptr_t>(handle)));
        if (!slot)
            return false;
        slot->object.reset();
        slot->generation = (slot->generation + 1) & kGenerationMask;
        if (slot->generation == 0)
            slot->generation = 1;
        free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
        return true;
    }
    // The same slot and generation under another tag: a second handle kind
    // that lives and dies with the first (a window's own device context).
    template <class To, unsigned ToTag, class From> static To retag(From handle) {
        auto token = reinterpret_cast<std::uintptr_t>(handle);
        std::uintptr_t low = token & ((std::uintptr_t{1} << (kIndexBits + kGenerationBits)) - 1);
        return reinterpret_cast<To>((std::uintptr_t{ToTag} << (kIndexBits + kGenerationBits)) |
                                    low);
    }
    template <class From> static unsigned tag_of(From handle) {
        return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle) >>
                                     (kIndexBits + kGenerationBits));
    }
    // Live objects in slot order, with their handles.
    template <class H, class F> void for_each(F&& visit) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object)
                visit(reinterpret_cast<H>(encode(i, slots_[i].generation)), *slots_[i].object);
    }

private:
    static constexpr std::uintptr_t kIndexBits = 24, kGenerationBits = 24;
    static constexpr std::uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<T> object;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;

    static std::uintptr_t encode(std::uint32_t index, std::uint32_t generation) {
        return (std::uintptr_t{Tag} << (kIndexBits + kGenerationBits)) |
               (std::uintptr_t{generation} << kIndexBits) | (std::uintptr_t{index} + 1);
    }
    const Slot* find(std::uintptr_t token) const {
        if ((token >> (kIndexBits + kGenerationBits)) != Tag)
            return nullptr;
        std::uintptr_t low = token & ((std::uintptr_t{1} << kIndexBits) - 1);
        auto generation = static_cast<std::uint32_t>((token >> kIndexBits) & kGenerationMask);
        if (low == 0 || low > slots_.size())
            return nullptr;
        const Slot& slot = slots_[low - 1];
        return slot.object && slot.generation == generation ? &slot : nullptr;
    }
};
// Tags in use, one per handle type, so a handle of one kind never passes for another.
enum HandleTag : unsigned {
    kTagWindow = 0x11,
    kTagDC = 0x12,
    kTagBrush = 0x13,
    kTagGLRC = 0x21,
    kTagMenu = 0x31,
    kTagIcon = 0x32,
};

// --- windows (core) ---
HWND top_level_of(HWND hwnd); // itself for a top-level window; null for a bad handle
bool is_mapped(HWND hwnd);    // shown since creation or the last hide, and not taken away
HWND hwnd_from_dc(HDC hdc);   // null for a bad handle; sets no error
std::vector<HWND> child_windows(HWND parent); // direct children, in creation order
std::vector<HWND> top_level_windows();        // in slot order; none without a session

// Called for each window just before its record goes (after WM_NCDESTROY),
// so other parts can drop what they keep per window (pixel format, menu bar).
// The window's surface still exists while the hooks run.
using DestroyHook = void (*)(HWND);
void add_destroy_hook(DestroyHook hook);

// Called by BeginPaint, before it returns the window's device context.
using PaintHook = void (*)(HWND);
void add_paint_hook(PaintHook hook);
// Called by EndPaint: what the paint drew has been handed to Xlib (not
// flushed yet). Hooks may be added from static initialisers.
void add_painted_hook(PaintHook hook);
// Called by EndPaint before every painted hook, whenever either was added:
// where the paint is shown only when it ends (a backend without a front
// buffer), it is shown here, so that what a painted hook does after a frame
// (the menu's fonts after the first) comes after the frame.
void add_present_hook(PaintHook hook);

// Height in pixels of the strip above the client area that the menu bar uses.
// Changing it re-lays the client area and sends WM_SIZE. The strip is the
// window's non-client area: WM_NCPAINT asks for it to be drawn, and mouse
// input in it arrives as WM_NC* messages with HTMENU and screen coordinates.
void set_menu_bar_height(HWND topLevel, int pixels);
int menu_bar_height(HWND topLevel);

// DefWindowProc asks these first (menus, dialogs); true means handled.
// Hooks may be added from static initialisers: the lists are constant-initialised.
using DefProcHook = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
void add_defproc_hook(DefProcHook hook);

// Every input record goes to these first, before the core makes messages of
// it (the open menu takes the pointer and keys, and its popups are no
// windows); true = consumed. Hooks may be added from static initialisers.
using InputHook = bool (*)(const InputEvent& event);
void add_input_hook(InputHook hook);

// The layer has one wait; other sources it serves (the accessibility
// bridge's D-Bus connections) hook into it. Before each wait (`willWait`:
// nothing else is to do), and each time pending events are read without one,
// `prepare` adds descriptors to watch and returns how long a wait may last at
// most (ms, -1: no limit); after it, `dispatch` gets the same descriptors back
// with what they showed. Hooks may be added from static initialisers.
struct WaitSource {
    int (*prepare)(std::vector<pollfd>& fds, bool willWait);
    void (*dispatch)(std::span<const pollfd> fds);
};
void add_wait_source(WaitSource source);

// The seam part registers its check here; unset, no call is made to fail.
using SeamGate = bool (*)(SeamCall call);
void set_seam_gate(SeamGate gate);
bool seam_says_fail(SeamCall call); // true: fail this call (the gate set the last error)

} // namespace plat
