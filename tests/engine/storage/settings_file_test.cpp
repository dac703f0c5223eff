/*
 * Checks what the settings store does when its file is torn, missing, unreadable or cannot be
 * written. A normal save keeps the file before it as a backup, and loading falls back to that
 * backup when the main file is damaged or gone. A file that exists but cannot be read is treated
 * differently: there is no fallback, and saving is refused until a reload succeeds. The flag
 * number tells a test which save it is looking at.
 */
#include "engine/core/Log.h"
#include "engine/storage/SafeFile.h"
#include "engine/storage/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::SettingsStore;
using engine::log::Level;
namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    fs::path File() const { return folder / "QuvardeSetting.dat"; }

    void SaveFlag(int flag) {
        // A new store without a Load, so the file holds just this flag; calling this twice leaves
        // the first file as the backup.
        SettingsStore store(File());
        store.SetInt("FlagID", flag);
        ASSERT_TRUE(store.Save());
    }

    TempFolder folder;
};

TEST_F(SettingsFile, TornSaveLeavesThePreviousProgressReadable) {
    SaveFlag(1);
    const std::string first = ReadBytes(File());
    SaveFlag(2);
    // A save cut off half-way through the main file, with the backup from the save before it.
    const std::string whole = ReadBytes(File());
    const std::string torn = whole.substr(0, whole.size() / 2);
    WriteBytes(File(), torn);

    engine::log::Capture capture;
    SettingsStore store(File());
    // A value set before loading must give way to the 1 from the backup.
    store.SetInt("FlagID", 99);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("FlagID"), 1);
    EXPECT_EQ(capture.Count(Level::Warning, "Load settings failure with exception '"), 1);
    EXPECT_TRUE(capture.Contains("is damaged; kept as"));
    EXPECT_EQ(ReadBytes(engine::storage::DamagedPath(File())), torn);

    // The next save builds on the recovered data and keeps the good backup.
    store.SetInt("FlagID", 3);
    ASSERT_TRUE(store.Save());
    SettingsStore after(File());
    ASSERT_TRUE(after.Load());
    EXPECT_EQ(after.GetInt("FlagID"), 3);
    // The torn file must not have become the backup: that would have thrown away the last good
    // copy.
    EXPECT_EQ(ReadBytes(engine::storage::BackupPath(File())), first);
}

TEST_F(SettingsFile, MissingFileLeavesTheStoreAsItIs) {
    SettingsStore store(File());
    store.SetInt("FlagID", 4);
    // With neither file nor backup Load still succeeds, as on a first start.
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("FlagID"), 4);
}

TEST_F(SettingsFile, MissingFileWithABackupReadsTheBackup) {
    SaveFlag(1);
    SaveFlag(2);
    fs::remove(File());
    SettingsStore store(File());
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("FlagID"), 1);
    EXPECT_TRUE(store.ReadFromBackup());
}

TEST_F(SettingsFile, BothCopiesDamagedFailsAndKeepsBoth) {
    WriteBytes(File(), "QV");
    // Begins with the whole "QVD" header but ends one byte later, so the backup is damaged in
    // another way than the main file.
    WriteBytes(engine::storage::BackupPath(File()), "QVD\x05");
    engine::log::Capture capture;
    SettingsStore store(File());
    store.SetInt("FlagID", 8);
    const engine::Result<void> reloaded = store.Reload();
    ASSERT_FALSE(reloaded);
    EXPECT_EQ(reloaded.Kind(), engine::ErrorKind::Invalid);
    // A failed reload leaves the values in memory as they were.
    EXPECT_EQ(store.GetInt("FlagID"), 8);
    EXPECT_EQ(capture.Count(Level::Warning, "Header is invalid, need 'QVD', current 'QV'."), 1);
    EXPECT_EQ(capture.Count(Level::Error, "ReLoad settings failure."), 1);
    EXPECT_EQ(ReadBytes(engine::storage::DamagedPath(File())), "QV");
    EXPECT_EQ(ReadBytes(engine::storage::DamagedPath(engine::storage::BackupPath(File()))), "QVD\x05");
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsNeitherReplacedByTheBackupNorWrittenOver) {
    SaveFlag(1);
    SaveFlag(2);
    // In place of the file, something that cannot be read as one, as a permission or I/O error would.
    fs::rename(File(), folder / "newest");
    fs::create_directories(File());
    engine::log::Capture capture;
    SettingsStore store(File());
    const engine::Result<void> loaded = store.Load();
    ASSERT_FALSE(loaded);
    // Io, not Invalid as for damaged content: the bytes were never seen, so they may be good.
    EXPECT_EQ(loaded.Kind(), engine::ErrorKind::Io);
    EXPECT_TRUE(store.Unreadable());
    EXPECT_FALSE(store.ReadFromBackup());
    EXPECT_EQ(store.GetInt("FlagID"), 0);
    EXPECT_TRUE(capture.Contains("cannot be read and is left where it is"));
    store.SetInt("FlagID", 3);
    // Refused, since saving would put a file with only the 3 in place of data that may still be
    // good.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_FALSE(fs::exists(engine::storage::DamagedPath(File())));

    // Once the file reads again, the store is what it holds and saves as usual.
    fs::remove(File());
    fs::rename(folder / "newest", File());
    EXPECT_TRUE(store.Reload());
    // The reload drops the 3 set in the meantime and brings back the 2 from the file.
    EXPECT_EQ(store.GetInt("FlagID"), 2);
    EXPECT_TRUE(store.Save());
}

TEST_F(SettingsFile, SaveKeepsThePreviousFileAsBackupAndIsUserOnly) {
    SaveFlag(1);
    const std::string first = ReadBytes(File());
    SaveFlag(2);
    EXPECT_EQ(ReadBytes(engine::storage::BackupPath(File())), first);
    EXPECT_FALSE(fs::exists(folder / "QuvardeSetting.dat.tmp"));
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsFile, FailedSaveIsReportedAndTouchesNothing) {
    // A plain file where a folder is needed, so the path below it cannot be made, whatever rights
    // the test runs with.
    WriteBytes(folder / "blocker", "not a folder");
    engine::log::Capture capture;
    SettingsStore store(folder / "blocker" / "QuvardeSetting.dat");
    store.SetInt("FlagID", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(capture.Count(Level::Warning, "Save settings failure with exception '"), 1);
    EXPECT_EQ(ReadBytes(folder / "blocker"), "not a folder");
}

} // namespace
