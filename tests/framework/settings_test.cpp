// SPDX-License-Identifier: MIT
// The settings store: where it lives, what it reads, and that a missing or
// damaged file only means defaults.
#include <gtest/gtest.h>

#include "framework/afxwin.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks where CSettingsStore looks for its file, how it reads one and how CWinApp uses it. Each
// test gets a fresh folder, with HOME and XDG_CONFIG_HOME pointing into it, so the user's own
// settings are neither read nor touched. A test usually writes a file with Write, loads it and
// asks for values with a default that differs from the stored one, which shows whether the value
// came from the file. Since the paths depend on the environment, the variables must be set before
// FilePath or ConfigFolder is called.
class Settings : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("framework-settings-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        fs::remove_all(root_);
        unsetenv("XDG_CONFIG_HOME");
    }
    void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // Binary, so that line ends and zero bytes reach the file exactly as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(Settings, FileIsNamedAfterKeyAndApplication) {
    EXPECT_EQ(CSettingsStore::FilePath("Local AppWizard-Generated Applications", "Vantric4"),
              (root_ / "config/Local AppWizard-Generated Applications/Vantric4.ini").string());
    // An empty key drops the folder level; an empty application name, further down, gives no path
    // at all.
    EXPECT_EQ(CSettingsStore::FilePath("", "Vantric4"), (root_ / "config/Vantric4.ini").string());
    // Names that would lead out of the folder make no file.
    EXPECT_EQ(CSettingsStore::FilePath("..", "Vantric4"), "");
    EXPECT_EQ(CSettingsStore::FilePath("Key", "a/b"), "");
    EXPECT_EQ(CSettingsStore::FilePath("Key", ""), "");
}

TEST_F(Settings, RelativeOrMissingConfigHomeFallsBackToHomeConfig) {
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(CSettingsStore::ConfigFolder(), (root_ / "home/.config").string());
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(CSettingsStore::ConfigFolder(), (root_ / "home/.config").string());
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CSettingsStore::ConfigFolder(), (root_ / "home/.config").string());
    // With neither variable absolute there is no folder to use, and FilePath then gives an empty
    // path instead of one relative to the current folder.
    setenv("HOME", "relative-home", 1);
    EXPECT_EQ(CSettingsStore::ConfigFolder(), "");
    EXPECT_EQ(CSettingsStore::FilePath("Key", "App"), "");
}

TEST_F(Settings, ReadsSectionsAndEntriesInAnyCase) {
    fs::path file = root_ / "config/Key/App.ini";
    Write(file,
          "; written by hand\n[Settings]\r\nPreviewPages = 3\nName=  a b \n\n"
          "[Recent File List]\nFile1=/tmp/x.v4\n# end\nNumber=+12\nBad=12x\nHuge=99999999999\n");
    CSettingsStore store;
    ASSERT_TRUE(store.Load(CSettingsStore::FilePath("Key", "App")));
    // The file says "PreviewPages = 3" under "[Settings]": case does not matter in either name,
    // nor do the blanks around the equals sign.
    EXPECT_EQ(store.GetInt("settings", "previewpages", -1), 3);
    // Blanks at both ends of "  a b " are cut, the one inside stays.
    EXPECT_EQ(store.GetString("Settings", "Name", "?"), "a b");
    EXPECT_EQ(store.GetString("Recent File List", "File1", ""), "/tmp/x.v4");
    EXPECT_EQ(store.GetInt("Recent File List", "Number", -1), 12);
    // A number counts only as a whole: "12x" gives the default, not 12.
    EXPECT_EQ(store.GetInt("Recent File List", "Bad", -1), -1);
    // 99999999999 is above the largest 32-bit int, 2147483647; the default is returned, not a
    // clamped value.
    EXPECT_EQ(store.GetInt("Recent File List", "Huge", -1), -1);
    EXPECT_EQ(store.GetInt("Settings", "Missing", 7), 7);
}

TEST_F(Settings, MissingUnreadableOrDamagedFileMeansDefaults) {
    fs::path file = root_ / "config/Key/App.ini";
    // Most of these hold a good entry before the damage, so they show that a file is taken whole
    // or not at all. The junk string is given its length because it begins with a zero byte, which
    // would otherwise end it at once. The last text would be a valid comment line; only its size
    // is wrong.
    const std::string damaged[] = {
        "[Settings]\nPreviewPages=3\nthis line is neither\n",
        "PreviewPages=3\n",            // an entry outside every section
        "[Settings\nPreviewPages=3\n", // a section never closed
        "[Settings]\nPreviewPages=3\n" + std::string("\0\x01\x02", 3), // binary junk
        "[Settings]\nPreviewPages=3\n" + std::string(70000, ';'),      // far too large
    };
    for (const std::string& text : damaged) {
        Write(file, text);
        CSettingsStore store;
        EXPECT_FALSE(store.Load(file.string())) << text.substr(0, 40);
        // Nothing read before the damage was found may remain in the store.
        EXPECT_TRUE(store.IsEmpty());
        EXPECT_EQ(store.GetInt("Settings", "PreviewPages", -1), -1);
    }

    CSettingsStore store;
    fs::remove(file);
    EXPECT_FALSE(store.Load(file.string()));
    // Possible only because the file of that name was removed above.
    fs::create_directories(file); // a folder where the file should be
    EXPECT_FALSE(store.Load(file.string()));
}

TEST_F(Settings, UnreadableFileMeansDefaults) {
    fs::path file = root_ / "config/Key/App.ini";
    Write(file, "[Settings]\nPreviewPages=3\n");
    fs::permissions(file, fs::perms::none);
    // Permissions do not stop a process with root's rights, and the test would then prove nothing.
    if (std::ifstream(file).good())
        GTEST_SKIP() << "running with rights that read any file";
    CSettingsStore store;
    EXPECT_FALSE(store.Load(file.string()));
    EXPECT_EQ(store.GetInt("Settings", "PreviewPages", -1), -1);
}

// The application reads its store below the key, under its own name, and
// writes nothing: not the file, not its folder.
TEST_F(Settings, ApplicationReadsItsStoreAndWritesNothing) {
    CWinApp app("Probe App");
    app.SetRegistryKey("Local AppWizard-Generated Applications");
    fs::path file = root_ / "config/Local AppWizard-Generated Applications/Probe App.ini";
    Write(file, "[Settings]\nPreviewPages=2\n[Recent File List]\nFile1=a\nFile2=b\nFile3=c\n");
    auto stamp = fs::last_write_time(file);

    // A limit of 0 reads the settings but keeps no recent files.
    app.LoadStdProfileSettings(0);
    EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", -1), 2);
    EXPECT_TRUE(app.GetRecentFiles().empty());
    app.LoadStdProfileSettings(2);
    // Three files are stored; the limit of 2 keeps the first two in their order.
    EXPECT_EQ(app.GetRecentFiles(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fs::last_write_time(file), stamp);

    fs::remove_all(root_ / "config");
    // Loading again starts afresh: the 2 and the file names from the earlier load must be gone,
    // not kept because the file is missing.
    app.LoadStdProfileSettings(4);
    EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", -1), -1);
    EXPECT_TRUE(app.GetRecentFiles().empty());
    EXPECT_FALSE(fs::exists(root_ / "config")) << "loading created the folder";
}

} // namespace
