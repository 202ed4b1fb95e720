// SPDX-License-Identifier: MIT
// WM_SETICON puts the icon group's images into _NET_WM_ICON (an array of C
// long: width, height, ARGB pixels) before the window is mapped.
#include "ui_fixture.h"

#include "Resource.h"
#include "internal.h"
#include "x11/x11.h"
#include "ui/ui.h"

namespace uitest {
namespace {

struct Image {
    long width, height;
    std::vector<std::uint32_t> argb;
};

std::vector<Image> ParseNetWmIcon(const std::vector<long>& data) {
    std::vector<Image> out;
    size_t i = 0;
    while (i + 2 <= data.size()) {
        Image img{data[i], data[i + 1], {}};
        size_t n = static_cast<size_t>(img.width * img.height);
        if (img.width <= 0 || img.height <= 0 || i + 2 + n > data.size())
            return {};
        for (size_t k = 0; k < n; ++k)
            img.argb.push_back(static_cast<std::uint32_t>(data[i + 2 + k]));
        out.push_back(std::move(img));
        i += 2 + n;
    }
    return out;
}

TEST(WindowIcon, SetIconPutsBothImagesInNetWmIconBeforeMapping) {
    testsupport::XDriver x(std::getenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    res::IconGroup group;
    ASSERT_TRUE(res::load_icon_group(IDR_MAINFRAME, &group));
    ASSERT_EQ(group.images.size(), 2u);
    HWND frame = CreateWindowEx(0, OwnerClass(), "Icon", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HICON big = LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    HICON small = LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    EXPECT_EQ(SendMessage(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(SendMessage(frame, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_FALSE(plat::is_mapped(frame));
    // Another client's read sees our requests only once the server has handled them.
    XSync(plat::x11::display(), False);
    auto images = ParseNetWmIcon(x.cardinals(plat::x11::xwindow(frame), "_NET_WM_ICON"));
    ASSERT_EQ(images.size(), 2u) << "one entry per size, big first";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(images[i].width, group.images[i].width);
        EXPECT_EQ(images[i].height, group.images[i].height);
        EXPECT_EQ(images[i].argb, group.images[i].argb);
    }
    EXPECT_EQ(images[0].width, 32);
    EXPECT_EQ(images[1].width, 16);

    // The answer is the handle given before; a bad handle changes nothing;
    // a child window has no window-manager icon.
    EXPECT_EQ(SendMessage(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)),
              reinterpret_cast<LRESULT>(big));
    EXPECT_EQ(SendMessage(frame, WM_SETICON, ICON_BIG, 0x5555), 0);
    EXPECT_EQ(ParseNetWmIcon(x.cardinals(plat::x11::xwindow(frame), "_NET_WM_ICON")).size(), 2u);
    HWND child = CreateWindowEx(0, OwnerClass(), "", WS_CHILD, 0, 0, 10, 10, frame, nullptr,
                                nullptr, nullptr);
    SendMessage(child, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    EXPECT_TRUE(x.cardinals(plat::x11::xwindow(child), "_NET_WM_ICON").empty());
    // Icons taken away take their images along.
    SendMessage(frame, WM_SETICON, ICON_BIG, 0);
    SendMessage(frame, WM_SETICON, ICON_SMALL, 0);
    XSync(plat::x11::display(), False);
    EXPECT_TRUE(x.cardinals(plat::x11::xwindow(frame), "_NET_WM_ICON").empty());
    DestroyWindow(frame);
    DestroyIcon(big);
    DestroyIcon(small);
}

} // namespace
} // namespace uitest
