// SPDX-License-Identifier: MIT
// The per-user settings store: an INI-style file below the user's
// configuration folder, named after the settings key and the application,
// "<config>/<key>/<application>.ini". It is only ever read. A missing,
// unreadable or damaged file reads as empty, so every value has its default.
#pragma once

#include "platform/types.h"

#include <map>
#include <string>

class CSettingsStore {
public:
    // The user's configuration folder: $XDG_CONFIG_HOME when it is an
    // absolute path, else $HOME/.config; empty when neither is usable.
    static std::string ConfigFolder();
    // The file for a key and an application; empty if there is none (no
    // configuration folder, or a name that is not a plain file name). An
    // empty key leaves the key's folder out.
    static std::string FilePath(const std::string& key, const std::string& application);

    // Reads the file; TRUE if it was there and whole. Anything else leaves
    // the store empty.
    BOOL Load(const std::string& path);

    int GetInt(const std::string& section, const std::string& entry, int nDefault) const;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& strDefault) const;
    bool IsEmpty() const { return m_values.empty(); }

private:
    std::map<std::string, std::string> m_values; // "section\nentry", both lower case
};
