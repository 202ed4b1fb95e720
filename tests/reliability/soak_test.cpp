// SPDX-License-Identifier: MIT
// A long session of one cube program: left and right drags, About box
// cycles, resizes down to an empty client area. Every drag returns to where
// it began, so the cube keeps its starting picture throughout; a last drag
// then turns it by known angles. Afterwards the program paints what those
// angles give, its resident memory has not grown after the first tenth of the
// work, and it ends with status 0.
//
// Resident memory is VmRSS, with glibc's mmap threshold fixed at its usual
// 128 KiB: Mesa allocates frame buffers the size of the window on every
// resize, and glibc's moving threshold would otherwise keep those in the heap
// after they are freed, a plateau (about 1.5 MiB here) that is not ours. In
// the sanitizer build the allocator's quarantine of freed blocks makes VmRSS
// meaningless; there the leak check at exit does that part.
//
// VANTRIC_SOAK=full runs the full counts (100,000 moves, 1,000 About cycles,
// 1,000 resizes); without it a short run keeps ./test quick.
// Xlib's macros (None, Bool) break gtest: gtest comes first.
#include <gtest/gtest.h>

#include "program.h"
#include "reliability.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace reliability;
using programs::Program;
using testsupport::XDriver;
using testsupport::XRect;

namespace {

struct Counts {
    int moves, aboutCycles, resizes;
};

Counts counts() {
    const char* soak = std::getenv("VANTRIC_SOAK");
    if (soak && std::string(soak) == "full")
        return {100000, 1000, 1000};
    return {8000, 160, 160};
}

constexpr int kSide = 400; // the view's size for drags and pictures
constexpr long kGrowthLimitKiB = 1024;
// A loaded machine and the sanitizer build can hold a repaint up for seconds.
constexpr std::chrono::seconds kPatience(30);
constexpr double kStartFieldOfView = 45;

// Width in pixels of a facing face in the middle row of a square view: the
// face is 1 either side of the axis at z = -4 (the cube's centre at -5), so
// its half-width is a quarter of the projection's scale 1 / tan(fov / 2),
// in units of half the view.
double facingWidth(double fieldOfView, int side) {
    const double pi = std::acos(-1.0);
    return side * (1 / std::tan(fieldOfView / 2 * pi / 180)) / 4;
}

class Soak {
public:
    Soak() : p_(VANTRIC4_EXE, {}, {{"MALLOC_MMAP_THRESHOLD_", "131072"}}) {}

    bool start() {
        if (!p_.waitForFrame("Untitled - Vantric4") || !p_.setViewSize(kSide, kSide))
            return false;
        XRect f = p_.x().geometry(p_.frame()), v = p_.view();
        extraWidth_ = f.width - v.width;
        extraHeight_ = f.height - v.height;
        for (::Window w : p_.x().children(p_.frame()))
            if (p_.x().geometry(w).width == kSide)
                view_ = w;
        if (view_ == 0)
            return false;
        // Painted at this size: the front face as wide as the projection makes it.
        const double width = facingWidth(kStartFieldOfView, kSide);
        if (!p_.x().waitFor(
                [&] {
                    return isFacing(centre(), kBlue) && std::abs(faceWidth(kBlue) - width) <= 1.5;
                },
                kPatience))
            return false;
        start_ = picture();
        return true;
    }
    Program& program() { return p_; }
    const std::vector<std::uint32_t>& startPicture() const { return start_; }

    // Resizes the frame so that the client area is width by height (zero
    // allowed, or less: a frame shorter than its menu bar), and waits until
    // the program has laid out its view for it.
    bool resizeClient(int width, int height) {
        int frameWidth = std::max(1, width + extraWidth_);
        int frameHeight = std::max(1, height + extraHeight_);
        p_.x().resize(p_.frame(), frameWidth, frameHeight);
        int want = std::max(1, frameWidth - extraWidth_);
        int wantHeight = std::max(1, frameHeight - extraHeight_);
        return p_.x().waitFor(
            [&] {
                XRect v = p_.x().geometry(view_);
                return v.width == want && v.height == wantHeight;
            },
            kPatience);
    }

    bool aboutCycle() { return aboutBoxWorks(p_, "About Vantric4"); }

    // Every drag starts from the starting picture, painted at the view's
    // size, and goes out and back in two halves; once the outward half is
    // sent, the picture must leave the starting one. The way back is not
    // waited for: what comes next (a resize, Alt+H) is sent at once, and
    // the next drag finds the starting picture only if the program handled
    // every move before the menu took the mouse. Each step is an even number
    // of pixels, so however the program merges moves, their halves add up
    // to the same angles.
    bool outAndBack(unsigned button, const std::vector<std::pair<int, int>>& steps) {
        if (!waitForPicture(start_))
            return false;
        XRect v = p_.x().geometry(view_);
        int x = v.x + kSide / 2, y = v.y + kSide / 2;
        for (size_t i = 0; i < steps.size() / 2; ++i) {
            x -= steps[i].first;
            y -= steps[i].second;
        }
        p_.x().moveTo(x, y);
        p_.x().button(button, true);
        for (size_t i = 0; i < steps.size(); ++i) {
            if (i == steps.size() / 2 &&
                !p_.x().waitFor([&] { return p_.x().grab(v) != start_; }, kPatience))
                return false;
            x += steps[i].first;
            y += steps[i].second;
            p_.x().moveTo(x, y);
        }
        p_.x().button(button, false);
        moves_ += static_cast<int>(steps.size());
        return true;
    }

    // A left drag round a square (right, down, left, up): the cube turns
    // about Z and X by up to `moves` / 4 * `step` / 2 degrees and back.
    bool squareDrag(int moves, int step) {
        const int dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        std::vector<std::pair<int, int>> steps;
        for (int i = 0; i < moves; ++i)
            steps.push_back({dirs[i * 4 / moves][0] * step, dirs[i * 4 / moves][1] * step});
        return outAndBack(1, steps);
    }

    // A right drag down and back up: the field of view widens by up to
    // `moves` / 2 * `step` / 2 degrees and narrows again, short of the
    // limit of 150, where merged and single moves would part.
    bool zoomDrag(int moves, int step) {
        std::vector<std::pair<int, int>> steps;
        for (int i = 0; i < moves; ++i)
            steps.push_back({i < moves / 2 ? 2 : -2, i < moves / 2 ? step : -step});
        return outAndBack(3, steps);
    }

    // Straight drags with `button` in 2-pixel steps.
    void straightDrag(unsigned button, int dx, int dy) {
        XRect v = p_.x().geometry(view_);
        p_.x().drag(button, v.x + kSide / 2 - dx / 2, v.y + kSide / 2 - dy / 2, dx, dy);
    }

    std::vector<std::uint32_t> picture() {
        p_.settle();
        return p_.x().grab(p_.x().geometry(view_));
    }
    // Input may still be queued in the program: a picture is waited for,
    // never taken as it happens to be.
    // On failure the picture shown is saved, and its path printed.
    bool waitForPicture(const std::vector<std::uint32_t>& want) {
        if (p_.x().waitFor([&] { return p_.x().grab(p_.x().geometry(view_)) == want; }, kPatience))
            return true;
        std::string png = testing::TempDir() + "soak-" + std::to_string(p_.pid()) + ".png";
        if (p_.x().savePng(p_.x().geometry(view_), png))
            std::printf("soak: the picture shown is in %s\n", png.c_str());
        auto now = p_.x().grab(p_.x().geometry(view_));
        int diff = 0;
        for (size_t i = 0; i < now.size() && i < want.size(); ++i)
            if (now[i] != want[i] && diff++ < 10)
                std::printf("soak: pixel %zu is %06x, was %06x\n", i, now[i], want[i]);
        std::printf("soak: %d pixels differ of %zu\n", diff, now.size());
        return false;
    }
    std::uint32_t centre() {
        XRect v = p_.x().geometry(view_);
        return p_.x().pixel(v.x + v.width / 2, v.y + v.height / 2);
    }
    // Pixels of the middle row in the facing colour of that channel.
    int faceWidth(int shift) {
        XRect v = p_.x().geometry(view_);
        auto row = p_.x().grab({v.x, v.y + v.height / 2, v.width, 1});
        return static_cast<int>(
            std::count_if(row.begin(), row.end(), [&](auto px) { return isFacing(px, shift); }));
    }
    int moves() const { return moves_; }

private:
    Program p_;
    ::Window view_ = 0;
    int extraWidth_ = 0, extraHeight_ = 0;
    int moves_ = 0;
    std::vector<std::uint32_t> start_; // the picture at the start
};

// Client sizes a resize goes to between drags, the empty ones among them.
// The first tenth of even the short run goes through all of them.
const std::pair<int, int> kOddSizes[] = {{640, 480}, {400, 0}, {1, 300},  {1, 0},
                                         {120, -30}, {300, 1}, {37, 411}, {0, 0}};

// The last drags: Z 90 then X 90 turns the red face to the viewer; the right
// drag down by 40 pixels widens the field of view from 45 to 65 degrees.
void finalDrags(Soak& s) {
    s.straightDrag(1, 180, 0);
    s.straightDrag(1, 0, 180);
    s.straightDrag(3, 0, 40);
}
constexpr double kFinalFieldOfView = 65;

} // namespace

TEST(Soak, LongSessionKeepsPictureMemoryAndCleanEnd) {
    const Counts n = counts();
    ASSERT_EQ(n.aboutCycles, n.resizes) << "one of each a round";
    // Odd rounds go back to the drag size and drag with both buttons.
    const int rounds = n.resizes;
    const int movesPerDrag = n.moves / (rounds / 2) / 2 / 4 * 4;
    auto began = std::chrono::steady_clock::now();

    Soak s;
    ASSERT_TRUE(s.start());
    const auto start = s.startPicture();
    std::vector<long> resident{residentKiB(s.program().pid())}; // at the start and each tenth

    for (int round = 0; round < rounds; ++round) {
        bool dragging = round % 2 == 1;
        auto size = dragging ? std::pair<int, int>{kSide, kSide}
                             : kOddSizes[static_cast<size_t>(round / 2) % std::size(kOddSizes)];
        ASSERT_TRUE(s.resizeClient(size.first, size.second))
            << "round " << round << ": " << size.first << " by " << size.second;
        ASSERT_TRUE(s.aboutCycle()) << "round " << round;
        if (dragging) {
            int step = round % 4 == 1 ? 2 : 4;
            ASSERT_TRUE(s.squareDrag(movesPerDrag, step)) << "round " << round;
            ASSERT_TRUE(s.zoomDrag(movesPerDrag, step)) << "round " << round;
        }
        if ((round + 1) % (rounds / 10) == 0 && round % 2 == 1) {
            ASSERT_TRUE(s.waitForPicture(start)) << "round " << round << ": the starting picture";
            resident.push_back(residentKiB(s.program().pid()));
        }
    }
    ASSERT_TRUE(s.resizeClient(kSide, kSide));
    EXPECT_TRUE(s.waitForPicture(start)) << "every drag came back: the starting picture";
    resident.push_back(residentKiB(s.program().pid()));

    finalDrags(s);
    const double width = facingWidth(kFinalFieldOfView, kSide);
    EXPECT_TRUE(s.program().x().waitFor(
        [&] { return isFacing(s.centre(), kRed) && std::abs(s.faceWidth(kRed) - width) <= 1.5; },
        kPatience))
        << "centre " << std::hex << s.centre() << std::dec << ", red across " << s.faceWidth(kRed)
        << " pixels, not " << width;
    auto soaked = s.picture();

    s.program().x().close(s.program().frame());
    auto r = s.program().finish();
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ(r.err, "");

    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
    std::printf("soak: %d moves, %d About cycles, %d resizes in %lld s\nsoak: VmRSS in KiB at "
                "the start, each tenth and the end:",
                s.moves(), rounds, rounds, static_cast<long long>(seconds.count()));
    for (long kib : resident)
        std::printf(" %ld", kib);
    // Growth after the first tenth: the highest reading since, against that tenth's.
    long tenth = resident.size() > 2 ? resident[1] : -1;
    long highest = *std::max_element(resident.begin() + 1, resident.end());
    std::printf("\nsoak: growth after the first tenth: %+ld KiB\n", highest - tenth);
    EXPECT_EQ(s.moves(), rounds / 2 * movesPerDrag * 2);
#if !defined(__SANITIZE_ADDRESS__)
    ASSERT_GT(tenth, 0);
    EXPECT_LE(highest - tenth, kGrowthLimitKiB);
#endif

    // A fresh program given only the last drags paints the same picture.
    Soak fresh;
    ASSERT_TRUE(fresh.start());
    finalDrags(fresh);
    EXPECT_TRUE(fresh.waitForPicture(soaked));
    fresh.program().x().close(fresh.program().frame());
    EXPECT_EQ(fresh.program().finish().status, 0);
}
