// SPDX-License-Identifier: MIT
// What a top-level window tells the window manager, decided here and said by
// the backend: its title (valid UTF-8), the program's class names, where it
// was placed, its owner, and a maximised or minimised start.
#include "core.h"
#include "session.h"
#include "utf8.h"

#include <cctype>
#include <climits>
#include <string>
#include <unistd.h>

namespace plat::core {

namespace {

std::string executable_name() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "program";
    path[n] = '\0';
    std::string full(path);
    return full.substr(full.rfind('/') + 1);
}

} // namespace

void set_name_properties(const Wnd& w) {
    // The window manager is never handed broken text.
    session().backend->set_title(w.self, utf8::make_valid(w.text));
}

void set_top_level_properties(const Wnd& w) {
    // The instance is the executable's name, the class the program's name as
    // it gives it.
    TopLevelDescription top;
    top.instance = executable_name();
    top.appClass = program_name();
    if (top.appClass.empty()) {
        top.appClass = top.instance;
        if (!top.appClass.empty())
            top.appClass[0] =
                static_cast<char>(std::toupper(static_cast<unsigned char>(top.appClass[0])));
    }
    top.placed = {w.x, w.y, w.x + w.width, w.y + w.height};
    top.owner = find(w.owner) ? w.owner : nullptr;
    session().backend->describe_top_level(w.self, top);
    set_name_properties(w);
}

void set_show_state(const Wnd& w, int cmdShow) {
    session().backend->set_show_state(w.self, w.mapped, cmdShow);
}

} // namespace plat::core
