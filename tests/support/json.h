// SPDX-License-Identifier: MIT
// A small JSON reader for what test tools print (swaymsg's tree): values are
// read whole into a tree; numbers as doubles, strings with their escapes
// resolved (\u to UTF-8, surrogate pairs joined).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct Json {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;        // an array's, or an object's member values in order
    std::vector<std::string> names; // an object's member names, one per item

    // The member named `key` of an object; null if none or not an object.
    const Json* find(std::string_view key) const;
};

// Nullopt unless `text` is one JSON value with nothing but blanks around it.
std::optional<Json> ParseJson(std::string_view text);

} // namespace testsupport
