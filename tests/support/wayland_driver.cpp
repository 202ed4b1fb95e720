// SPDX-License-Identifier: MIT
#include "wayland_driver.h"

#include "drag_path.h"

#include <cctype>
#include <string_view>

namespace testsupport {
namespace {

const char* button_name(Button b) {
    switch (b) {
    case Button::Left:
        return "left";
    case Button::Middle:
        return "middle";
    case Button::Right:
        return "right";
    }
    return "left";
}

// wtype's name for the modifier a keysym names; empty if it is none of them.
std::string wtype_modifier(std::string_view keysym) {
    const std::pair<std::string_view, const char*> table[] = {
        {"Shift", "shift"}, {"Control", "ctrl"},           {"Alt", "alt"},
        {"Super", "logo"},  {"ISO_Level3_Shift", "altgr"},
    };
    for (auto [prefix, name] : table)
        if (keysym.substr(0, prefix.size()) == prefix)
            return name;
    return {};
}

std::string text_of(const Json* v) {
    return v && v->kind == Json::Kind::String ? v->text : std::string();
}

int int_of(const Json* v) {
    return v && v->kind == Json::Kind::Number ? static_cast<int>(v->number) : 0;
}

// A node with a client process is a window; containers, workspaces and
// outputs hold them in `nodes` and `floating_nodes`.
void collect(const Json& node, std::vector<SwayWindow>& out) {
    if (const Json* pid = node.find("pid"); pid && int_of(pid) > 0) {
        const Json* r = node.find("rect");
        out.push_back({static_cast<WindowId>(int_of(node.find("id"))),
                       static_cast<pid_t>(int_of(pid)), text_of(node.find("app_id")),
                       text_of(node.find("name")),
                       r ? XRect{int_of(r->find("x")), int_of(r->find("y")),
                                 int_of(r->find("width")), int_of(r->find("height"))}
                         : XRect{}});
    }
    for (const char* list : {"nodes", "floating_nodes"})
        if (const Json* kids = node.find(list))
            for (const Json& kid : kids->items)
                collect(kid, out);
}

} // namespace

std::vector<SwayWindow> SwayWindows(const Json& tree) {
    std::vector<SwayWindow> out;
    collect(tree, out);
    return out;
}

WaylandDriver::WaylandDriver(Sway& sway) : sway_(sway) {
    sway_.holdKeyboard();
}

std::vector<SwayWindow> WaylandDriver::windows() {
    ChildResult r = sway_.message({"-r", "-t", "get_tree"});
    auto tree = r.exited && r.status == 0 ? ParseJson(r.out) : std::nullopt;
    return tree ? SwayWindows(*tree) : std::vector<SwayWindow>{};
}

std::optional<SwayWindow> WaylandDriver::find(WindowId win) {
    for (SwayWindow& w : windows())
        if (w.id == win)
            return w;
    return std::nullopt;
}

void WaylandDriver::command(WindowId win, const std::vector<std::string>& words) {
    std::vector<std::string> args = {"[con_id=" + std::to_string(win) + "]"};
    args.insert(args.end(), words.begin(), words.end());
    sway_.message(args);
}

// The backend is the one the choice's rule gives for this environment.
Environment WaylandDriver::programEnv() const {
    Environment env = sway_.clientEnv();
    env["VANTRIC_BACKEND"] = std::nullopt;
    return env;
}

std::vector<WindowId> WaylandDriver::topLevels() {
    std::vector<WindowId> out;
    for (const SwayWindow& w : windows())
        out.push_back(w.id);
    return out;
}

std::string WaylandDriver::title(WindowId win) {
    auto w = find(win);
    return w ? w->title : std::string();
}

std::string WaylandDriver::appId(WindowId win) {
    auto w = find(win);
    return w ? w->appId : std::string();
}

pid_t WaylandDriver::pid(WindowId win) {
    auto w = find(win);
    return w ? w->pid : 0;
}

XRect WaylandDriver::rect(WindowId win) {
    auto w = find(win);
    return w ? w->rect : XRect{};
}

std::vector<WindowId> WaylandDriver::children(WindowId) {
    return {};
}

std::optional<WindowId> WaylandDriver::waitForWindow(const std::function<bool(WindowId)>& pred,
                                                     std::chrono::milliseconds limit) {
    std::optional<WindowId> found;
    waitFor(
        [&] {
            for (const SwayWindow& w : windows())
                if (pred(w.id)) {
                    found = w.id;
                    return true;
                }
            return false;
        },
        limit);
    return found;
}

bool WaylandDriver::waitGone(WindowId win, std::chrono::milliseconds limit) {
    return waitFor([&] { return !find(win); }, limit);
}

std::vector<std::uint32_t> WaylandDriver::grab(const XRect& r) {
    return sway_.grab(r);
}

std::uint32_t WaylandDriver::pixel(int x, int y) {
    auto v = grab({x, y, 1, 1});
    return v.empty() ? 0xFFFFFFFFu : v[0];
}

void WaylandDriver::moveTo(int x, int y) {
    sway_.pointer({"move", std::to_string(x), std::to_string(y)});
}

void WaylandDriver::button(Button b, bool press) {
    sway_.pointer({press ? "press" : "release", button_name(b)});
}

void WaylandDriver::click(int x, int y, Button b) {
    sway_.pointer({"move", std::to_string(x), std::to_string(y), "press", button_name(b), "release",
                   button_name(b)});
}

// One vpointer run for the whole drag, as one XTest client sends it.
void WaylandDriver::drag(Button b, int x, int y, int dx, int dy, int step) {
    std::vector<std::string> steps = {"move", std::to_string(x), std::to_string(y), "press",
                                      button_name(b)};
    for (auto [px, py] : DragPath(x, y, dx, dy, step))
        steps.insert(steps.end(), {"move", std::to_string(px), std::to_string(py)});
    steps.insert(steps.end(), {"release", button_name(b)});
    sway_.pointer(steps);
}

void WaylandDriver::parkPointer() {
    sway_.park();
}

// wtype holds a modifier by its own name and any other key by its keysym.
// Its keymap gives each keysym a key of one level, where Shift changes
// nothing, and it reads a keysym's name without regard to case: a letter
// typed with Shift is typed as the text of its capital, as on X.
void WaylandDriver::tap(const char* keysymName, const std::vector<const char*>& modifiers) {
    std::string keysym = keysymName;
    const bool letter = keysym.size() == 1 && std::isalpha(static_cast<unsigned char>(keysym[0]));
    for (const char* m : modifiers)
        if (letter && wtype_modifier(m) == "shift")
            keysym[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(keysym[0])));
    std::vector<std::string> args;
    auto hold = [&](const char* key, bool press) {
        if (std::string name = wtype_modifier(key); !name.empty())
            args.insert(args.end(), {press ? "-M" : "-m", name});
        else
            args.insert(args.end(), {press ? "-P" : "-p", key});
    };
    for (const char* m : modifiers)
        hold(m, true);
    if (letter)
        args.push_back(keysym);
    else
        args.insert(args.end(), {"-k", keysym});
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        hold(*it, false);
    sway_.keys(args);
}

void WaylandDriver::close(WindowId win) {
    command(win, {"kill"});
}

// A window manager's resize keeps the top-left (sway keeps a floating
// window's centre), which keeps a window at the output's corner on the
// output, and goes down to any size the client takes: sway's floating
// minimum (75x50) is lifted for the resize alone, since it also sizes every
// new window that maps smaller.
void WaylandDriver::resize(WindowId win, int width, int height) {
    XRect r = rect(win);
    sway_.message({"floating_minimum_size",
                   "1",
                   "x",
                   "1",
                   ";",
                   "[con_id=" + std::to_string(win) + "]",
                   "resize",
                   "set",
                   "width",
                   std::to_string(width) + "px",
                   "height",
                   std::to_string(height) + "px",
                   ",",
                   "move",
                   "position",
                   std::to_string(r.x),
                   std::to_string(r.y),
                   ";",
                   "floating_minimum_size",
                   "0",
                   "x",
                   "0"});
}

// Neither sway's events nor grim tell when a client's pixels change: a short re-check.
bool WaylandDriver::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    return XDriver::waitUntil(pred, limit);
}

// The compositor cannot make a client repaint, nor tell when it did.
std::optional<bool> WaylandDriver::waitRepainted(WindowId, WindowId, std::chrono::milliseconds) {
    return std::nullopt;
}

} // namespace testsupport
