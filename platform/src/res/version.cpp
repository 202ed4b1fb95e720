// SPDX-License-Identifier: MIT
// The version block: a tree of nodes, each wLength, wValueLength, wType (0
// binary, 1 text), a key, padding to a DWORD, the value, padding, children.
// VS_VERSION_INFO holds VS_FIXEDFILEINFO and the nodes StringFileInfo (string
// tables keyed by language and code page, holding key/value strings) and
// VarFileInfo (the Translation pairs).
#include "platform/constants.h"
#include "platform/errors.h"
#include "platform/resources.h"
#include "res/parsed.h"
#include "res/reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace res {
namespace {

constexpr WORD kFixedInfoSize = 52;

struct Node {
    std::string key;
    WORD type = 0;
    std::span<const BYTE> value;
    std::span<const BYTE> children;
};

// Reads the node at the reader's (DWORD-aligned) position, which must lie
// wholly inside the parent.
bool read_node(Reader& parent, Node* node) {
    parent.align(4);
    const std::size_t start = parent.pos();
    WORD length = 0, valueLength = 0;
    if (!parent.u16(&length) || !parent.u16(&valueLength) || !parent.u16(&node->type) ||
        length < 6 || length - 6u > parent.left())
        return false;
    parent.skip(length - 6u);
    Reader r(parent.bytes().subspan(start, length));
    r.skip(6);
    if (!r.wstring(&node->key))
        return false;
    r.align(4);
    if (node->type == 1) {
        // Text: a count of UTF-16 units; writers disagree on whether it
        // counts bytes, so it is bounded by the node.
        std::size_t bytes = std::min<std::size_t>(std::size_t{valueLength} * 2, r.left());
        r.take(bytes & ~std::size_t{1}, &node->value);
    } else if (node->type == 0) {
        if (!r.take(valueLength, &node->value))
            return false;
    } else {
        return false;
    }
    r.align(4);
    r.take(r.left(), &node->children);
    return true;
}

// Runs `each` on every child node; false when one is damaged.
template <typename F> bool for_each_child(std::span<const BYTE> children, F each) {
    Reader r(children);
    for (r.align(4); r.left() > 0; r.align(4)) {
        Node child;
        if (!read_node(r, &child) || !each(child))
            return false;
    }
    return true;
}

std::string text_value(std::span<const BYTE> value) {
    std::string text = utf8_from_utf16(value);
    return text.substr(0, text.find('\0'));
}

bool read_fixed_info(std::span<const BYTE> value, VersionInfo* info) {
    Reader r(value);
    DWORD* fields[] = {&info->signature,     &info->structVersion,    &info->fileVersionMS,
                       &info->fileVersionLS, &info->productVersionMS, &info->productVersionLS,
                       &info->fileFlagsMask, &info->fileFlags,        &info->fileOS,
                       &info->fileType,      &info->fileSubtype,      &info->fileDateMS,
                       &info->fileDateLS};
    for (DWORD* field : fields)
        if (!r.u32(field))
            return false;
    return info->signature == VS_FFI_SIGNATURE;
}

bool read_string_file_info(const Node& node, VersionInfo* info) {
    return for_each_child(node.children, [&](const Node& table) {
        VersionStringTable t;
        t.key = table.key;
        bool ok = for_each_child(table.children, [&](const Node& s) {
            t.values.emplace_back(s.key, text_value(s.value));
            return true;
        });
        info->stringTables.push_back(std::move(t));
        return ok;
    });
}

bool read_var_file_info(const Node& node, VersionInfo* info) {
    return for_each_child(node.children, [&](const Node& var) {
        if (var.key != "Translation")
            return true;
        if (var.value.size() % 4 != 0)
            return false;
        Reader r(var.value);
        for (DWORD pair = 0; r.u32(&pair);)
            info->translations.push_back(pair);
        return true;
    });
}

} // namespace

bool parse_version(std::span<const BYTE> bytes, VersionInfo* out) {
    Reader r(bytes);
    Node root;
    VersionInfo info;
    if (!read_node(r, &root) || root.key != "VS_VERSION_INFO" || root.type != 0)
        return invalid();
    if (!root.value.empty() &&
        (root.value.size() != kFixedInfoSize || !read_fixed_info(root.value, &info)))
        return invalid();
    bool ok = for_each_child(root.children, [&](const Node& child) {
        if (child.key == "StringFileInfo")
            return read_string_file_info(child, &info);
        if (child.key == "VarFileInfo")
            return read_var_file_info(child, &info);
        return true;
    });
    if (!ok)
        return invalid();
    *out = std::move(info);
    return true;
}

} // namespace res

BOOL LoadVersionStrings(HINSTANCE /*instance: one module*/, VersionStrings* out) {
    if (out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::span<const BYTE> bytes;
    res::VersionInfo info;
    if (!res::find_module_resource(RT_VERSION, 1, &bytes) || !res::parse_version(bytes, &info))
        return FALSE;
    if (info.stringTables.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    // The table of the first translation, else the first table.
    const res::VersionStringTable* table = &info.stringTables.front();
    if (!info.translations.empty()) {
        char key[9];
        std::snprintf(key, sizeof key, "%04x%04x", info.translations.front() & 0xFFFFu,
                      info.translations.front() >> 16);
        for (const auto& t : info.stringTables) {
            std::string lower = t.key;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == key) {
                table = &t;
                break;
            }
        }
    }
    VersionStrings strings;
    for (const auto& [key, value] : table->values) {
        if (key == "ProductName")
            strings.productName = value;
        else if (key == "ProductVersion")
            strings.productVersion = value;
        else if (key == "FileDescription")
            strings.fileDescription = value;
    }
    *out = std::move(strings);
    return TRUE;
}
