// SPDX-License-Identifier: MIT
// xpm2ico: turns XPM pictures (one per image size) into one .ico file whose
// images are 4-bit DIBs with a 16-entry palette and a 1-bit AND mask, the form
// the resource compiler copies into RT_ICON resources.
//
//   xpm2ico OUTPUT.ico IMAGE.xpm [IMAGE.xpm ...]
//   xpm2ico --png OUTPUT.png IMAGE.xpm     (RGBA, for desktop icon themes)
//
// Colours are "#RRGGBB" (or "#RGB") and "None" (transparent); at most 16 opaque
// colours per picture. The palette keeps the picture's colour order, padded
// with black.
#include "pngfile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads XPM files into Pictures and writes them as one .ico, or a single one as a PNG.
// string_literals pulls out the quoted strings, read_xpm checks them and turns pixel keys into
// palette indices, and dib or write_png encodes the result. After a successful read, pixels holds
// exactly width * height entries, which the encoders index without checking. Errors are printed by
// fail and reach main as false; the .ico is opened only after every input has been converted.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, at most 16
    std::vector<int> pixels;            // palette index, or -1 for transparent; row 0 on top
};

// Returns false so that callers can report and give up in a single return statement.
bool fail(const std::string& what) {
    std::fprintf(stderr, "xpm2ico: %s\n", what.c_str());
    return false;
}

// The C string literals of an XPM file, in order; comments are skipped.
bool string_literals(const std::string& text, std::vector<std::string>* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Comments are looked for only between strings, as the branch below consumes a string up
        // to its closing quote. A pixel row containing these two characters is therefore kept
        // whole.
        if (text.compare(i, 2, "/*") == 0) {
            std::size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                return false;
            // This is the comment's closing slash; the loop's own increment steps past it.
            i = end + 1;
        } else if (text[i] == '"') {
            std::string s;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // The backslash is dropped and the next character is taken as it stands, so an
                // escaped quote does not end the string.
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                s += text[i];
            }
            if (i >= text.size())
                return false;
            out->push_back(s);
        }
    }
    return true;
}

std::optional<std::uint32_t> parse_colour(const std::string& spec) {
    if (spec.empty() || spec[0] != '#')
        return std::nullopt;
    std::string hex = spec.substr(1);
    // Each digit is doubled: #F80 becomes FF8800.
    if (hex.size() == 3)
        hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    // The digits are checked first because stoul would accept a sign or a 0x prefix, and throws
    // when it finds no number.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
}

bool read_xpm(const std::string& path, Picture* pic) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::vector<std::string> lines;
    if (!string_literals(buffer.str(), &lines) || lines.empty())
        return fail(path + ": not an XPM picture");

    int colours = 0, cpp = 0;
    std::istringstream header(lines[0]);
    // The string count must match the header exactly: "32 32 4 1" needs 1 + 4 + 32 = 37 strings.
    // Later code indexes lines on the strength of this check.
    if (!(header >> pic->width >> pic->height >> colours >> cpp) || pic->width < 1 ||
        pic->width > 256 || pic->height < 1 || pic->height > 256 || colours < 1 || cpp < 1 ||
        lines.size() !=
            1u + static_cast<std::size_t>(colours) + static_cast<std::size_t>(pic->height))
        return fail(path + ": bad XPM header \"" + lines[0] + "\"");

    const auto ucpp = static_cast<std::size_t>(cpp);
    std::map<std::string, int> index; // pixel key -> palette index or -1
    for (int c = 0; c < colours; ++c) {
        const std::string& line = lines[1 + static_cast<std::size_t>(c)];
        if (line.size() < ucpp)
            return fail(path + ": bad colour line \"" + line + "\"");
        // The key is cut off by length, not by splitting at blanks, since a space is a valid key
        // character.
        std::istringstream words(line.substr(ucpp));
        std::string word, spec;
        // Takes the value after the "c" word and passes over entries for other visuals. Without a
        // "c" entry spec stays empty, which parse_colour refuses.
        while (words >> word)
            if (word == "c" && words >> spec)
                break;
        if (spec == "None") {
            index[line.substr(0, ucpp)] = -1;
            continue;
        }
        auto rgb = parse_colour(spec);
        if (!rgb)
            return fail(path + ": colour \"" + spec + "\" is not #RRGGBB or None");
        // Transparent keys have left the loop body by now, so they do not count towards the 16.
        if (pic->palette.size() == 16)
            return fail(path + ": more than 16 colours");
        // The size before the push is the index the new colour will get.
        index[line.substr(0, ucpp)] = static_cast<int>(pic->palette.size());
        pic->palette.push_back(*rgb);
    }
    for (int y = 0; y < pic->height; ++y) {
        const std::string& row = lines[1 + static_cast<std::size_t>(colours + y)];
        // With 2 characters a pixel, a picture 32 wide needs rows of 64. This keeps every substr
        // below a whole key and the number of pixels exact.
        if (row.size() != static_cast<std::size_t>(pic->width) * ucpp)
            return fail(path + ": row " + std::to_string(y) + " has the wrong length");
        for (std::size_t x = 0; x < row.size(); x += ucpp) {
            auto it = index.find(row.substr(x, ucpp));
            if (it == index.end())
                return fail(path + ": row " + std::to_string(y) + " uses an undefined colour");
            pic->pixels.push_back(it->second);
        }
    }
    return true;
}

// Low byte first, as ICO and DIB files need on any host: 0x0102 is written as 02 01.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// BITMAPINFOHEADER (height doubled for the mask), palette, XOR rows, AND rows;
// rows bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> dib(const Picture& pic) {
    const auto w = static_cast<std::uint32_t>(pic.width);
    const auto h = static_cast<std::uint32_t>(pic.height);
    // Rows round up to whole 32-bit units. A width of 20 takes 80 bits, so 3 units or 12 bytes
    // here, and 20 bits, so 4 bytes, in the mask.
    const std::uint32_t xorStride = (w * 4 + 31) / 32 * 4;
    const std::uint32_t andStride = (w + 31) / 32 * 4;
    std::vector<std::uint32_t> palette = pic.palette;
    palette.resize(16, 0);
    // Transparent pixels are black in the colour image, as the mask expects.
    int black = 0;
    // The first black entry is used, whether from the picture or the padding: three colours with
    // no black among them give index 3.
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == 0) {
            black = static_cast<int>(i);
            break;
        }

    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, w);
    put32(out, h * 2);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);                           // BI_RGB
    put32(out, (xorStride + andStride) * h); // image bytes
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (std::uint32_t rgb : palette) {
        // Palette entries are stored as blue, green, red and a zero byte, the reverse of the order
        // in 0x00RRGGBB.
        out.push_back(static_cast<std::uint8_t>(rgb));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(0);
    }
    // The test comes before the decrement takes effect in the body, so y runs from h - 1 down to 0
    // without the unsigned value wrapping in use.
    for (std::uint32_t y = h; y-- > 0;) {
        std::vector<std::uint8_t> row(xorStride, 0);
        for (std::uint32_t x = 0; x < w; ++x) {
            int p = pic.pixels[y * w + x];
            auto nibble = static_cast<std::uint8_t>(p < 0 ? black : p);
            // The left pixel of each pair goes in the high nibble: indices 3 and 10 make 0x3A.
            row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | (x % 2 ? nibble : nibble << 4));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (std::uint32_t y = h; y-- > 0;) {
        std::vector<std::uint8_t> row(andStride, 0);
        // A set bit marks a transparent pixel, leftmost in the top bit: x = 10 sets 0x20 in byte
        // 1.
        for (std::uint32_t x = 0; x < w; ++x)
            if (pic.pixels[y * w + x] < 0)
                row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80u >> (x % 8)));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool write_png(const std::string& path, const Picture& pic) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(pic.pixels.size() * 4);
    for (int index : pic.pixels) {
        // Index -1 must not reach the palette; such pixels become black with alpha 0.
        std::uint32_t rgb = index < 0 ? 0 : pic.palette[static_cast<std::size_t>(index)];
        rgba.push_back(static_cast<std::uint8_t>(rgb >> 16));
        rgba.push_back(static_cast<std::uint8_t>(rgb >> 8));
        rgba.push_back(static_cast<std::uint8_t>(rgb));
        rgba.push_back(index < 0 ? 0 : 255);
    }
    return pngfile::write(path, pic.width, pic.height, rgba, true) || fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--png") {
        Picture pic;
        return read_xpm(argv[3], &pic) && write_png(argv[2], pic) ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: xpm2ico OUTPUT.ico IMAGE.xpm [IMAGE.xpm ...]\n");
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> images;
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) {
        Picture pic;
        if (!read_xpm(argv[i], &pic))
            return 1;
        images.push_back(dib(pic));
        pictures.push_back(pic);
    }

    // ICONDIR, one ICONDIRENTRY per image, then the images.
    std::vector<std::uint8_t> ico;
    put16(ico, 0);
    // Type 1 marks the file as an icon.
    put16(ico, 1);
    put16(ico, static_cast<unsigned>(images.size()));
    // The images start after the 6-byte directory and its 16-byte entries, so with two images the
    // first is at 38.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        ico.push_back(static_cast<std::uint8_t>(pictures[i].width)); // 256 is stored as 0
        ico.push_back(static_cast<std::uint8_t>(pictures[i].height));
        // The colour count, then a reserved byte, one plane and 4 bits a pixel, in agreement with
        // the header dib writes.
        ico.push_back(16);
        ico.push_back(0);
        put16(ico, 1);
        put16(ico, 4);
        put32(ico, static_cast<std::uint32_t>(images[i].size()));
        put32(ico, offset);
        // Images are appended below in this same order with no gaps, so the running sum matches
        // their real positions.
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        ico.insert(ico.end(), image.begin(), image.end());

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    // Closing before the test flushes the buffer, so a write that fails only then is reported too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "xpm2ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
