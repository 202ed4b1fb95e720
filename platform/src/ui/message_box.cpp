// SPDX-License-Identifier: MIT
// Message boxes: a dialog template made on the spot (the text wrapped to a
// sensible width, an OK button under it) and run like any other dialog.
// Every box also writes "caption: text" to stderr as one line, the only trace
// when nobody watches the screen; the test seam records boxes instead of
// showing them.
#include "session.h"
#include "ui/ui.h"
#include "utf8.h"

#include <cstdio>

namespace plat::ui {

namespace {

constexpr WORD kStaticOrdinal = 0x0082, kButtonOrdinal = 0x0080;
constexpr int kMargin = 7;                           // dialog units around the parts
constexpr int kButtonWidth = 50, kButtonHeight = 14; // dialog units
constexpr int kMaxTextChars = 60;                    // the widest line, in average characters

short to_units(int pixels, int base, int per) {
    return static_cast<short>(std::min(30000, (pixels * per + base - 1) / base));
}

res::Dialog box_template(const std::string& caption, const std::string& text) {
    const Font& f = default_dialog_font();
    SIZE screen = session().backend->screen_size();
    int maxWidth = std::min(kMaxTextChars * f.aveCharWidth, static_cast<int>(screen.cx) * 3 / 4);
    // A box taller than the screen would hide its own button: it shows the
    // lines that fit in half the screen, the last one ending in "...".
    size_t maxLines =
        static_cast<size_t>(std::max(1, static_cast<int>(screen.cy) / 2 / f.height()));
    std::vector<std::string> lines = wrap_text(f, text, maxWidth, maxLines);
    std::string shown = text;
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        std::string& last = lines.back();
        do {
            if (!last.empty())
                last.resize(plat::utf8::cut_before(last, last.size() - 1));
        } while (!last.empty() && text_width(f, last + "...") > maxWidth);
        last += "...";
        shown = lines[0];
        for (size_t i = 1; i < lines.size(); ++i)
            shown += "\n" + lines[i];
    }
    int textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, text_width(f, line));
    // One unit more than the text needs, so rounding back to pixels never wraps it again.
    short textCx = static_cast<short>(to_units(textWidth, f.aveCharWidth, 4) + 1);
    short textCy = to_units(static_cast<int>(lines.size()) * f.height(), f.height(), 8);

    res::Dialog t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    t.cx = static_cast<short>(std::max<int>(textCx, kButtonWidth) + 2 * kMargin);
    t.cy = static_cast<short>(kMargin + textCy + kMargin + kButtonHeight + kMargin);

    res::DialogItem label;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.x = kMargin;
    label.y = kMargin;
    label.cx = textCx;
    label.cy = textCy;
    label.id = 0xFFFF;
    label.windowClass.id = kStaticOrdinal;
    label.title.name = shown;
    res::DialogItem ok;
    ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    ok.x = static_cast<short>((t.cx - kButtonWidth) / 2);
    ok.y = static_cast<short>(kMargin + textCy + kMargin);
    ok.cx = kButtonWidth;
    ok.cy = kButtonHeight;
    ok.id = IDOK;
    ok.windowClass.id = kButtonOrdinal;
    ok.title.name = "OK";
    t.items = {label, ok};
    return t;
}

// The stderr line keeps to one line whatever the text holds.
void write_line(const std::string& caption, const std::string& text) {
    std::string line = caption + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

} // namespace plat::ui

using namespace plat::ui;

// Only an OK button is offered, whatever the type asks for, so the answer is IDOK
// however the box is closed.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::string captionText = caption ? caption : "Error";
    std::string bodyText = text ? text : "";
    write_line(captionText, bodyText);
    if (SeamRecordsMessageBoxes()) {
        SeamRecordMessageBox(owner, captionText.c_str(), bodyText.c_str(), type);
        return IDOK;
    }
    if (!plat::open_session()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return 0;
    }
    // What is drawn is valid UTF-8: broken bytes would end the text where they stand.
    INT_PTR result = run_dialog(
        box_template(plat::utf8::make_valid(captionText), plat::utf8::make_valid(bodyText)), owner,
        nullptr, 0, true);
    return result < 0 ? 0 : IDOK;
}
