/*
 * Checks that background writes keep their order and that outcomes are told only when the caller
 * asks, by Poll or Flush. The first test uses a writer of its own; the second goes through
 * SettingsStore and the shared writer, and loads a file that may still have saves waiting.
 */
#include "engine/storage/FileWriter.h"
#include "engine/storage/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FileWriter, WritesInOrderAndTellsEveryOutcomeOnTheCallingThread) {
    TempFolder folder;
    engine::storage::FileWriter writer;
    std::vector<std::string> told;
    // All fifty go to one file, so its final "49" shows that the last write asked for was the last
    // one made.
    for (int i = 0; i < 50; ++i)
        writer.Write(folder / "a", std::to_string(i), [&told, i](const engine::Result<void>& written) {
            told.push_back((written ? "ok " : "failed ") + std::to_string(i));
        });
    writer.Write(folder / "missing" / "b", "x", [&told](const engine::Result<void>& written) {
        told.push_back(written ? "ok b"
                               : "failed b: " + std::string(written.Message().empty() ? "" : "named"));
    });
    // Outcomes wait for the calling thread.
    EXPECT_TRUE(told.empty());
    writer.Flush();
    ASSERT_EQ(told.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(told[static_cast<std::size_t>(i)], "ok " + std::to_string(i));
    EXPECT_EQ(told.back(), "failed b: named");
    EXPECT_EQ(ReadBytes(folder / "a"), "49");
}

TEST(FileWriter, AStoreSavedInTheBackgroundLoadsItsNewestBytes) {
    TempFolder folder;
    engine::SettingsStore store(folder / "QuvardeSetting.dat");
    for (int flag = 1; flag <= 20; ++flag) {
        store.SetInt("FlagID", flag);
        store.SaveInBackground();
    }
    // A second store over the same path; its Load must give the twentieth save even if writes are
    // still queued.
    engine::SettingsStore read(folder / "QuvardeSetting.dat");
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.GetInt("FlagID"), 20);
    bool told = false;
    store.SaveInBackground([&told](const engine::Result<void>& saved) { told = saved.Ok(); });
    EXPECT_FALSE(told);
    // Poll may hand over the outcome already or leave it to Flush, which waits, so told is checked
    // after both.
    engine::storage::FileWriter::Shared().Poll();
    engine::storage::FileWriter::Shared().Flush();
    EXPECT_TRUE(told);
}

} // namespace
