// SPDX-License-Identifier: MIT
#include "framework/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A settings file is small; anything larger is not one of ours.
constexpr std::size_t kMaxFileSize = 64 * 1024;

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::string Trim(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Key(const std::string& section, const std::string& entry) {
    return Lower(section) + '\n' + Lower(entry);
}

// "[section]" lines and "entry=value" lines inside a section; blank lines and
// ";" or "#" comments. Anything else makes the whole file damaged.
bool Parse(const std::string& text, std::map<std::string, std::string>* values) {
    if (text.find('\0') != std::string::npos)
        return false;
    std::string section;
    bool inSection = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3)
                return false;
            section = Trim(line.substr(1, line.size() - 2));
            inSection = !section.empty();
            if (!inSection)
                return false;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos || equals == 0)
            return false;
        std::string entry = Trim(line.substr(0, equals));
        if (entry.empty())
            return false;
        (*values)[Key(section, entry)] = Trim(line.substr(equals + 1));
    }
    return true;
}

} // namespace

std::string CSettingsStore::ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config";
    return "";
}

std::string CSettingsStore::FilePath(const std::string& key, const std::string& application) {
    std::string folder = ConfigFolder();
    if (folder.empty() || !IsPlainName(application) || (!key.empty() && !IsPlainName(key)))
        return "";
    return folder + "/" + (key.empty() ? "" : key + "/") + application + ".ini";
}

BOOL CSettingsStore::Load(const std::string& path) {
    m_values.clear();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return FALSE;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FALSE;
    std::string text;
    text.resize(kMaxFileSize + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return FALSE;
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::map<std::string, std::string> values;
    if (text.size() > kMaxFileSize || !Parse(text, &values))
        return FALSE;
    m_values = std::move(values);
    return TRUE;
}

int CSettingsStore::GetInt(const std::string& section, const std::string& entry,
                           int nDefault) const {
    auto it = m_values.find(Key(section, entry));
    if (it == m_values.end())
        return nDefault;
    const std::string& text = it->second;
    int value = 0;
    const char* first = text.data();
    if (!text.empty() && text[0] == '+')
        ++first;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || first == end)
        return nDefault;
    return value;
}

std::string CSettingsStore::GetString(const std::string& section, const std::string& entry,
                                      const std::string& strDefault) const {
    auto it = m_values.find(Key(section, entry));
    return it == m_values.end() ? strDefault : it->second;
}
