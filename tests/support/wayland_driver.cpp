// SPDX-License-Identifier: MIT
#include "wayland_driver.h"

#include "drag_path.h"

#include <cctype>
#include <string_view>

namespace testsupport {
namespace {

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

std::vector<ListedWindow> WaylandDriver::listed() {
    ChildResult r = sway_.message({"-r", "-t", "get_tree"});
    auto tree = r.exited && r.status == 0 ? ParseJson(r.out) : std::nullopt;
    return tree ? SwayWindows(*tree) : std::vector<SwayWindow>{};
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

std::vector<std::uint32_t> WaylandDriver::grab(const XRect& r) {
    return sway_.grab(r);
}

void WaylandDriver::moveTo(int x, int y) {
    sway_.pointer({"move", std::to_string(x), std::to_string(y)});
}

void WaylandDriver::button(Button b, bool press) {
    sway_.pointer({press ? "press" : "release", ButtonName(b)});
}

void WaylandDriver::click(int x, int y, Button b) {
    sway_.pointer({"move", std::to_string(x), std::to_string(y), "press", ButtonName(b), "release",
                   ButtonName(b)});
}

// One vpointer run for the whole drag, as one XTest client sends it.
void WaylandDriver::drag(Button b, int x, int y, int dx, int dy, int step) {
    std::vector<std::string> steps = {"move", std::to_string(x), std::to_string(y), "press",
                                      ButtonName(b)};
    for (auto [px, py] : DragPath(x, y, dx, dy, step))
        steps.insert(steps.end(), {"move", std::to_string(px), std::to_string(py)});
    steps.insert(steps.end(), {"release", ButtonName(b)});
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

} // namespace testsupport
