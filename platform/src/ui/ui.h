// SPDX-License-Identifier: MIT
// Shared among the files of the ui part only: fonts and text, the painter,
// the 3D look, the control classes and the dialog engine that
// both DialogBoxParam and MessageBox use.
#pragma once

#include "internal.h"
#include "res/parsed.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct FrameExtents; // backend.h
}

namespace plat::ui {

// --- fonts and text (font.cpp, text.cpp) ---

// A face at a size. With no font on the system at all, face is null: text is
// not drawn, and the metrics are those of a typical 8-point sans font.
struct Font {
    const void* face = nullptr; // the backend's font (X11: an XftFont)
    int ascent = 10, descent = 3;
    int aveCharWidth = 6; // dialog base unit: average of A-Z and a-z, rounded
    int height() const { return ascent + descent; }
};
// Cached for the display's lifetime. A face that does not exist falls back
// to a sans font that does; the point size follows the display's DPI. The
// first call opens the fonts (fonts_ready).
const Font& font(const std::string& face, int pointSize);
const Font& default_dialog_font(); // "MS Sans Serif", 8 points

// Start-up needs no font: the menu bar's height is estimated and its titles
// wait until the first frame is out. fonts_ready() starts fontconfig, opens
// the default font and gives the menu bars their titles (re-laying a frame
// whose bar turns out higher or lower); anything that needs text metrics
// earlier calls it, directly or through font(). Once per connection.
void fonts_ready();
bool fonts_open();
// The height the installed sans font has at this pixel size.
int estimated_height(double pixels);
// The default font's height: real once the fonts are open, else estimated.
int default_font_height();

int text_width(const Font& f, std::string_view utf8); // as the painter draws it

// A label with '&' marking the next character as its mnemonic ("&&" is a
// plain '&'): the text to show, and where the underlined character is.
struct Label {
    std::string text;
    size_t mnemonicAt = std::string::npos; // byte offset in text
    size_t mnemonicLength = 0;
    char32_t key = 0; // the mnemonic, lower case; 0 = none
};
Label parse_label(std::string_view raw, bool prefixes = true);

// Lines of text broken at spaces (or inside a word too long for a line) so
// that each fits in maxWidth pixels; '\n' always breaks. Stops once it has
// more than maxLines lines.
std::vector<std::string> wrap_text(const Font& f, std::string_view text, int maxWidth,
                                   size_t maxLines = SIZE_MAX);

// --- dialog placement (dialog_place.cpp) ---

// Top-left of a frame of this size centred on `around` and kept inside
// `area`; a frame larger than the area starts at its origin, moved back as far
// as `keep` (a part of the frame, in frame coordinates: the default button)
// needs to be inside it. Pure, for the tests.
POINT place_frame(const RECT& around, SIZE frame, const RECT& area, const RECT* keep);
// Where the dialog's client area goes so that its frame, of `extents`, is
// centred on the owner's (on the work area without an owner); `keep` in
// client coordinates.
POINT dialog_position(HWND owner, int width, int height, const RECT* keep,
                      const FrameExtents& extents);

// --- drawing ---

// Draws on one window's surface (or a menu popup) in surface coordinates, for
// one paint. The backend makes it (Backend::painter); X11 draws with Xlib and
// Xft (x11/painter.cpp), and the software canvas (platform/canvas) has the
// same operations with the same pixels.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void fill(const RECT& r, COLORREF color) = 0;
    virtual void frame(const RECT& r, COLORREF color) = 0; // one pixel inside r
    // Two-pixel bevel inside r: raised (light top-left) or sunken.
    virtual void bevel(const RECT& r, bool raised) = 0;
    virtual void dotted_frame(const RECT& r, COLORREF color) = 0;
    // top = the top of the text's line box.
    virtual void text(const Font& f, int x, int top, std::string_view utf8, COLORREF color) = 0;
    virtual void label(const Font& f, int x, int top, const Label& l, COLORREF color) = 0;
    // ARGB pixels, blended over `background` by their alpha.
    virtual void image(int x, int y, const res::IconImage& image, COLORREF background) = 0;
};

// --- the 3D look (look.cpp) ---

bool look_3d();
COLORREF dialog_face(); // background of dialogs and their controls

// --- controls (controls.cpp) ---

// The predefined control classes by template ordinal; null for one we lack.
const char* control_class(WORD ordinal);
void register_control_classes();
// A static SS_ICON control shows this icon (its image closest to 32x32).
void set_static_icon(HWND control, const res::IconGroup& group);
bool is_push_button(HWND hwnd);
bool is_default_button(HWND hwnd);

// --- dialogs (dialog.cpp, dialog_keys.cpp) ---

constexpr int kDlgProcOffset = 8;   // the DLGPROC in the dialog's extra bytes
constexpr int kMsgResultOffset = 0; // a handled message's result
constexpr int kDialogExtraBytes = 24;

struct DialogState {
    HWND self = nullptr;
    const Font* font = nullptr;
    bool ended = false;
    INT_PTR result = IDCANCEL;
    HWND lastFocus = nullptr;     // the control to give the focus back to
    bool shiftDown = false;       // for Shift+Tab, followed through the key messages
    HWND owner = nullptr;         // what it is centred on
    bool placeWhenFramed = false; // the window manager told its frame too late
    bool messageBox = false;      // a message box (an alert to a screen reader)
};
DialogState* dialog_state(HWND dialog); // null when hwnd is not a running dialog
const Font& font_for(HWND control);     // its dialog's font, or the default one
// The input hook's part for dialogs: a dialog shown before the window manager
// told its frame is placed again once it does; true = taken.
bool dialog_input(const InputEvent& event);

// Runs a dialog built from a parsed template: creates it and its controls,
// sends WM_INITDIALOG, disables the owner, shows the dialog centred on the
// owner and runs the modal loop until EndDialog. -1 if it cannot be made.
INT_PTR run_dialog(const res::Dialog& dialogTemplate, HWND owner, DLGPROC proc, LPARAM param,
                   bool messageBox = false);
// Tab, Shift+Tab, Enter and Escape of a running dialog; true = used.
bool dialog_key(DialogState& state, const MSG& msg);
// WM_COMMAND (id, BN_CLICKED) to the dialog, unless that control is disabled.
void press_button(HWND dialog, int id);
HWND find_control(HWND dialog, int id); // sets no error

// --- menus (menu.cpp, menu_bar.cpp, menu_popup.cpp, menu_track.cpp) ---

const res::Menu* menu_data(HMENU menu); // null for a bad handle
HMENU menu_of(HWND frame);              // the menu bar's menu, or null
// A bar title in the frame's surface (the strip above the client area).
struct BarTitle {
    RECT rect;
    Label label;
    const res::MenuItem* item;
};
std::vector<BarTitle> bar_titles(HWND frame);
int bar_height();
const Font& menu_font();
void paint_bar(HWND frame, int openTitle); // -1: none open
void bars_fonts_ready();                   // the fonts are open: re-lay and draw every bar
// EndPaint's hook: the first paint of a window without children (the view)
// while a bar waits for its titles opens the fonts.
void menu_painted(HWND hwnd);
constexpr int kPopupBorder = 2;
int popup_item_height(const res::MenuItem& item);
// The open popup: a surface of the backend's, not an HWND.
struct Popup {
    PopupId id = 0;
    RECT rect{}; // in the frame's surface
    const res::MenuItem* menu = nullptr;
};
// At `at` in the frame's surface, or where the backend moved it to.
bool open_popup(Popup& p, HWND frame, const res::MenuItem& menu, POINT at);
void close_popup(Popup& p);
void paint_popup(const Popup& p, int highlighted);
int popup_item_at(const Popup& p, POINT inFrame); // -1: none
RECT popup_item_rect(const Popup& p, int index);  // in the popup's surface
bool is_separator(const res::MenuItem& item);
bool item_enabled(const res::MenuItem& item);
bool menu_input(const InputEvent& event); // the menu's share of input while open, and its openers
void forget_menu_window(HWND hwnd);
int open_title_of(HWND frame); // the title whose popup is open, or -1
// As the keys would (the accessibility bridge's actions): opens the title
// with its first item lit; chooses an enabled item (the open menu closes)
// and posts its command. False where the frame takes no menu input now.
bool open_menu_title(HWND frame, int title);
bool choose_menu_item(HWND frame, int title, int item);
bool menu_defproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
void menu_going(HMENU menu); // closes it if it is open

// --- window icons (window_icon.cpp) ---
bool icon_defproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
void forget_window_icons(HWND hwnd);

// --- hooks (hooks.cpp) ---
void forget_dialog(HWND hwnd);
void forget_control(HWND hwnd);

} // namespace plat::ui
