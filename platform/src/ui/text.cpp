// SPDX-License-Identifier: MIT
// Text layout: labels with '&' mnemonics, and lines broken to a width.
#include "ui/ui.h"
#include "utf8.h"

namespace plat::ui {

namespace {

char32_t lower(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    return c;
}

} // namespace

Label parse_label(std::string_view raw, bool prefixes) {
    Label l;
    for (size_t i = 0; i < raw.size();) {
        if (prefixes && raw[i] == '&' && i + 1 < raw.size()) {
            if (raw[i + 1] == '&') {
                l.text += '&';
                i += 2;
                continue;
            }
            plat::utf8::Decoded c = plat::utf8::decode(raw.substr(i + 1));
            size_t length = c.length;
            if (l.key == 0) {
                l.mnemonicAt = l.text.size();
                l.mnemonicLength = length;
                l.key = lower(c.code);
            }
            l.text.append(raw.substr(i + 1, length));
            i += 1 + length;
            continue;
        }
        l.text += raw[i++];
    }
    return l;
}

std::vector<std::string> wrap_text(const Font& f, std::string_view text, int maxWidth,
                                   size_t maxLines) {
    std::vector<std::string> lines;
    // Every character advances at least a pixel and takes at most 4 bytes:
    // more bytes than this cannot fit, and need no measuring.
    const size_t fitBytes = 4 * static_cast<size_t>(std::max(maxWidth, 1));
    size_t start = 0;
    while (start <= text.size() && lines.size() <= maxLines) {
        size_t newline = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        // Greedy: take words while the line fits; a word wider than a whole
        // line is cut between characters.
        std::string line;
        size_t i = 0;
        auto flush = [&] {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        };
        while (i < paragraph.size() && lines.size() <= maxLines) {
            size_t wordEnd = std::min(paragraph.find(' ', i), paragraph.size());
            std::string_view word = paragraph.substr(i, wordEnd - i);
            if (line.size() + word.size() <= fitBytes &&
                text_width(f, line + std::string(word)) <= maxWidth) {
                line += word;
                for (i = wordEnd; i < paragraph.size() && paragraph[i] == ' '; ++i)
                    line += ' ';
            } else if (!line.empty()) {
                flush(); // the word starts the next line
            } else {
                // Too wide alone: as many characters as fit, at least one.
                size_t take = plat::utf8::decode(word).length;
                for (;;) {
                    if (take >= word.size())
                        break;
                    size_t next = take + plat::utf8::decode(word.substr(take)).length;
                    if (text_width(f, word.substr(0, next)) > maxWidth)
                        break;
                    take = next;
                }
                take = std::min(take, word.size());
                line = std::string(word.substr(0, take));
                i += take;
                if (i < paragraph.size())
                    flush();
            }
        }
        flush();
        if (newline == std::string_view::npos)
            break;
        start = newline + 1;
    }
    return lines;
}

} // namespace plat::ui
