// SPDX-License-Identifier: MIT
// What the fault and soak tests share: the programs, the lit cube's face
// colours, scratch folders, and ways to make files or displays unusable.
#pragma once

// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace reliability {

struct ProgramInfo {
    const char* name;    // executable and window class
    const char* exe;     // path
    const char* appName; // caption of its message boxes
    bool cube;           // Vantric4: the lit cube, mouse input, settings
};
extern const ProgramInfo kPrograms[2];

// Tests run once with each program.
class EachProgram : public testing::TestWithParam<ProgramInfo> {
protected:
    const ProgramInfo& prog() const { return GetParam(); }
    std::string caption() const { return std::string("Untitled - ") + prog().name; }
    std::string aboutCaption() const { return std::string("About ") + prog().name; }
};
std::string programName(const testing::TestParamInfo<ProgramInfo>& info);

// A face turned straight at the viewer, in its material's channel: the light
// model's ambient (0.2) and light 0's ambient (0.1) on a material of 1, plus
// light 0's diffuse 0.7 times the cosine between the normal (0, 0, 1) and the
// light direction (5, 5, 5).
int facingChannel();
constexpr int kRed = 16, kGreen = 8, kBlue = 0; // shifts in 0xRRGGBB
// The pixel is that face's colour: its channel lit, the others dark.
bool isFacing(std::uint32_t pixel, int shift);
// The pixel in the middle of the program's view.
std::uint32_t centre(programs::Program& p);
// Waits (a few seconds at most) until the view's centre shows that face.
bool showsFacing(programs::Program& p, int shift);
// Waits (a few seconds at most) until the view shows more than one colour
// and has stopped changing: the program has painted.
bool painted(programs::Program& p);

// The X input focus is on `win`.
bool hasFocus(testsupport::XDriver& x, ::Window win);

// Opens the About box by keyboard (Alt+H, A) and closes it with Escape, each
// key sent once the window it is meant for has the input focus; false if
// the box did not come or did not go.
bool aboutBoxWorks(programs::Program& p, const std::string& caption);

// A fresh folder below the test's temporary folder, removed with everything
// in it (whatever the modes) at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// Writes `bytes` to `path`, making the folders on the way.
void writeFile(const std::string& path, const std::string& bytes);

// Every entry below `root` (but the top-level folders in `skip`), with its
// type, mode, size, modification time and contents: two equal snapshots mean
// nothing was written there.
std::string snapshot(const std::string& root, const std::vector<std::string>& skip = {});

// A display name that no server answers on.
std::string unservedDisplay();

// The command line that runs `argv` unable to read a file its mode forbids,
// even as root (which would otherwise read it): root runs it without the
// capabilities that override file modes.
std::vector<std::string> withoutReadOverride(std::vector<std::string> argv);

// The process's resident memory (VmRSS) in KiB; -1 if it cannot be read.
long residentKiB(pid_t pid);

// Lines in `text` (a last line without a newline counts).
int lineCount(const std::string& text);

} // namespace reliability
