/*
 * Checks a key-value store kept as a JSON file with a backup beside it. The setters write the file
 * themselves, so a test sets values, opens a second object over the same path as a restart would,
 * and compares. Other tests plant broken, blocked or out-of-range content before opening, and look
 * at what is read instead, what is logged and whether later writes are refused.
 */
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SafeFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::Preferences;
namespace fs = std::filesystem;

// Whatever chose the data folder before, the shared preferences are those of the folder in use.
TEST(Preferences, TheSharedOnesFollowTheDataFolder) {
    TempFolder first;
    TempFolder second;
    engine::DataFolder::Set(first);
    Preferences& shared = Preferences::Shared();
    shared.SetString("Token", "first");
    engine::DataFolder::Set(second);
    // The reference held from before is still the same object; only its contents change with the
    // folder.
    EXPECT_EQ(&Preferences::Shared(), &shared);
    EXPECT_FALSE(shared.HasKey("Token"));
    shared.SetString("Token", "second");
    EXPECT_TRUE(fs::exists(second / "Preferences.json"));
    engine::DataFolder::Set(first);
    EXPECT_EQ(Preferences::Shared().GetString("Token"), "first");
}

TEST(Preferences, ValuesSurviveARestart) {
    TempFolder folder;
    {
        Preferences prefs(folder / "Preferences.json");
        prefs.SetString("Token", "secret-token");
        prefs.SetInt("VibrationEnable", 0);
        prefs.SetInt("MusicEnable", -7);
        prefs.SetFloat("Volume", 0.1f);
        prefs.SetString("UID", "gone");
        prefs.DeleteKey("UID");
    }
    Preferences restarted(folder / "Preferences.json");
    EXPECT_EQ(restarted.GetString("Token"), "secret-token");
    EXPECT_TRUE(restarted.HasKey("VibrationEnable"));
    // A stored 0 is a value, not a missing key, so the default of 1 must not win.
    EXPECT_EQ(restarted.GetInt("VibrationEnable", 1), 0);
    EXPECT_EQ(restarted.GetInt("MusicEnable"), -7);
    EXPECT_EQ(restarted.GetFloat("Volume"), 0.1f);
    EXPECT_FALSE(restarted.HasKey("UID"));
    // A value of another kind counts as missing.
    EXPECT_EQ(restarted.GetInt("Token", 3), 3);
    EXPECT_EQ(restarted.GetString("MusicEnable", "none"), "none");
    // Even a whole number is not converted: -7 stored as an int counts as missing when asked for
    // as a float.
    EXPECT_EQ(restarted.GetFloat("MusicEnable", 2.5f), 2.5f);
    EXPECT_EQ(fs::status(folder / "Preferences.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Preferences, DamagedFileIsSetAsideAndTheBackupRead) {
    TempFolder folder;
    const fs::path file = folder / "Preferences.json";
    {
        Preferences prefs(file);
        prefs.SetString("Token", "first");
        // This second save turns the file holding "first" into the backup.
        prefs.SetString("Token", "second");
    }
    WriteBytes(file, "{\"Token\": \"sec");

    engine::log::Capture capture;
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetString("Token"), "first");
    EXPECT_TRUE(capture.Contains("Cannot load preferences"));
    // The log may name the problem but must not quote the file's contents, which can hold a token.
    EXPECT_FALSE(capture.Contains("sec\""));
    EXPECT_EQ(ReadBytes(engine::storage::DamagedPath(file)), "{\"Token\": \"sec");
}

TEST(Preferences, NoValueCanMakeTheFileUnreadable) {
    TempFolder folder;
    const fs::path file = folder / "Preferences.json";
    {
        Preferences prefs(file);
        prefs.SetString("Token", "kept");
        prefs.SetInt("MusicEnable", 0);
        engine::log::Capture capture;
        // 2 << 20 is 2,097,152 bytes, more than one value may have; the refusal leaves the old
        // value in place.
        EXPECT_FALSE(prefs.SetString("Token", std::string(2 << 20, 't')));
        EXPECT_EQ(prefs.GetString("Token"), "kept");
        // Many values each within bounds still cannot grow the file past what is read back.
        bool refused = false;
        // Each value is exactly at the limit, so it is the total size that ends the loop. It stops
        // at the first refusal, which with the one above makes the two counted below.
        for (int i = 0; i < 80 && !refused; ++i)
            refused =
                !prefs.SetString("Key" + std::to_string(i), std::string(Preferences::MaxValueBytes, 'v'));
        EXPECT_TRUE(refused);
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "refused"), 2);
    }
    Preferences restarted(file);
    EXPECT_EQ(restarted.GetString("Token"), "kept");
    EXPECT_EQ(restarted.GetInt("MusicEnable", 1), 0);
}

TEST(Preferences, AFileThatCannotBeReadIsLeftAloneAndNotWrittenOver) {
    TempFolder folder;
    const fs::path file = folder / "Preferences.json";
    {
        Preferences prefs(file);
        prefs.SetString("Token", "older");
    }
    // Something that exists but cannot be read as a file, as a permission or I/O error would.
    fs::create_directories(folder / "blocked.json");
    // The backup is readable, yet must not be used: the blocked file may be newer, and saving
    // older values over it would lose them.
    WriteBytes(engine::storage::BackupPath(folder / "blocked.json"), R"({"Token":"older"})");
    engine::log::Capture capture;
    Preferences prefs(folder / "blocked.json");
    EXPECT_EQ(prefs.GetString("Token"), "");
    EXPECT_TRUE(capture.Contains("cannot be read and is left where it is"));
    EXPECT_FALSE(prefs.SetString("Token", "newer"));
    EXPECT_TRUE(fs::is_directory(folder / "blocked.json"));
    EXPECT_FALSE(fs::exists(engine::storage::DamagedPath(folder / "blocked.json")));
}

TEST(Preferences, OutOfRangeNumbersGiveTheDefault) {
    TempFolder folder;
    // 4294967296 is 2^32, which cut to 32 bits would become 0, so getting the defaults 1 and 2
    // shows it was refused. 1e300 fits a double but not a float.
    WriteBytes(folder / "Preferences.json",
               R"({"Big": 4294967296, "Low": -4294967296, "Ok": 12, "Far": 1e300})");
    Preferences prefs(folder / "Preferences.json");
    EXPECT_EQ(prefs.GetInt("Big", 1), 1);
    EXPECT_EQ(prefs.GetInt("Low", 2), 2);
    EXPECT_EQ(prefs.GetInt("Ok"), 12);
    EXPECT_EQ(prefs.GetFloat("Far", 3.0f), 3.0f);
}

} // namespace
