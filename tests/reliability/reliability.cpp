// SPDX-License-Identifier: MIT
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "reliability.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace reliability {

// Watches a running program through its X connection and prepares the files, displays and command
// lines the tests need. The screen helpers build on one another: the view's middle pixel is
// sampled, compared with a computed face colour, and polled until it matches or time runs out.
// Most report a plain value, so the caller decides what to assert.
const ProgramInfo kPrograms[2] = {
    {"Vantric4", VANTRIC4_EXE, "Vantric4", true},
    {"Vantric2", VANTRIC2_EXE, "Quorvel 2", false},
};

std::string programName(const testing::TestParamInfo<ProgramInfo>& info) {
    // This becomes part of a gtest name, which may not hold spaces; appName would not do, as
    // "Quorvel 2" has one.
    return info.param.name;
}

int facingChannel() {
    double cosine = 5.0 / std::sqrt(75.0);
    // The cosine is about 0.577, so the sum is about 0.704 and the channel comes out as 180.
    return static_cast<int>(std::lround((0.2 + 0.1 + 0.7 * cosine) * 255));
}

bool isFacing(std::uint32_t pixel, int shift) {
    for (int s : {kRed, kGreen, kBlue}) {
        int v = static_cast<int>((pixel >> s) & 0xFF);
        int want = s == shift ? facingChannel() : 0;
        // A tolerance of 2 for rounding: the lit channel may be 178 to 182, the dark ones at most
        // 2.
        if (std::abs(v - want) > 2)
            return false;
    }
    return true;
}

std::uint32_t centre(programs::Program& p) {
    testsupport::XRect v = p.view();
    return p.viewPixel(v.width / 2, v.height / 2);
}

bool showsFacing(programs::Program& p, int shift) {
    return p.x().waitFor([&] { return isFacing(centre(p), shift); }, std::chrono::seconds(5));
}

bool painted(programs::Program& p) {
    bool drawn = p.x().waitFor(
        [&] {
            auto pixels = p.x().grab(p.view());
            // An empty grab never reaches pixels[0], since any_of does not call the predicate on
            // an empty range; it counts as not painted.
            return std::any_of(pixels.begin(), pixels.end(),
                               [&](std::uint32_t px) { return px != pixels[0]; });
        },
        std::chrono::seconds(5));
    p.settle();
    return drawn;
}

bool hasFocus(testsupport::XDriver& x, ::Window win) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x.display(), &focus, &revert);
    return focus == win;
}

bool aboutBoxWorks(programs::Program& p, const std::string& caption) {
    using testsupport::XDriver;
    // The program gives a window the focus once it is mapped; keys typed
    // before that would go elsewhere.
    if (!p.x().waitFor([&] { return hasFocus(p.x(), p.frame()); }, std::chrono::seconds(5)))
        return false;
    p.x().tap("h", {"Alt_L"});
    p.x().tap("a");
    auto box = p.waitForDialog(caption);
    // Escape sent before the box has the focus would go to the main window and leave the box open.
    if (!box || !p.x().waitFor([&] { return hasFocus(p.x(), *box); }, std::chrono::seconds(5)))
        return false;
    p.x().tap("Escape");
    return p.x().waitGone(*box);
}

namespace {

void removeAll(const fs::path& root) {
    std::error_code ec;
    // Modes a test took away must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Changing modes through a symlink would alter its target, perhaps outside the folder. A
        // directory gets its modes back here before the next increment descends into it.
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root, ec);
}

} // namespace

ScratchDir::ScratchDir(const std::string& name)
    : path_(testing::TempDir() + "vantric-" + name + "-" + std::to_string(getpid())) {
    // Clears what an earlier process with the same name and pid may have left.
    removeAll(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    removeAll(path_);
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string snapshot(const std::string& root, const std::vector<std::string>& skip) {
    std::ostringstream out;
    std::error_code ec;
    auto it = fs::recursive_directory_iterator(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string relative = it->path().lexically_relative(root).string();
        // Only top-level names are skipped, with all below them; the same name deeper down is
        // still recorded.
        if (it.depth() == 0 && std::find(skip.begin(), skip.end(), relative) != skip.end()) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st {};
        // lstat describes a symlink itself, not what it points to.
        lstat(it->path().c_str(), &st);
        out << relative << ' ' << std::oct << st.st_mode << std::dec << ' ' << st.st_size << ' '
            << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
        // Inserting a stream buffer that yields no characters sets failbit on `out`, and
        // everything after it would be lost; so empty and unreadable files give only their
        // metadata.
        if (S_ISREG(st.st_mode) && (st.st_mode & S_IRUSR) && st.st_size > 0) {
            std::ifstream in(it->path(), std::ios::binary);
            out << ' ' << in.rdbuf();
        }
        out << '\n';
    }
    return out.str();
}

std::string unservedDisplay() {
    for (int n = 917;; ++n) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        // Either file rules a number out: if X917 exists but neither file does for 918, the result
        // is ":918".
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0)
            return ":" + std::to_string(n);
    }
}

std::vector<std::string> withoutReadOverride(std::vector<std::string> argv) {
    if (geteuid() == 0)
        argv.insert(argv.begin(), {"setpriv", "--inh-caps=-all",
                                   "--bounding-set=-dac_override,-dac_read_search"});
    return argv;
}

long residentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            in >> kib;
            return kib;
        }
        // Dropping the rest of the line keeps `key` on the first word of each line.
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n' ? 1 : 0;
    // "a\nb" gives 1 + 1 = 2, "a\n" gives 1, and empty text gives 0 without calling back().
    return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

} // namespace reliability
