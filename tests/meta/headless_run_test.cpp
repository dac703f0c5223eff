/*
 * Runs the built game as a child process against a temporary data folder and checks what its
 * settings file holds afterwards. The tests share no memory with the game: they see its exit
 * status and the record read back from the folder. A second run in the same folder therefore
 * starts from whatever the first one saved.
 */
#include "meta/Records.h"

#include "engine/storage/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(binary))
            GTEST_SKIP() << "quvarde is not built";
    }

    int Run() const {
        // The single quotes keep a path with spaces in one piece for the shell.
        const std::string command = "'" + binary.string() + "' --headless --frames 150 --data-dir '" +
                                    folder.string() + "' >/dev/null 2>&1";
        return std::system(command.c_str());
    }
    GameModule::RecordJson Player() const {
        engine::SettingsStore store(folder / engine::SettingsStore::FileName);
        EXPECT_TRUE(store.Load());
        // A missing record falls back to "null", which parses to a JSON null and fails the
        // callers' is_object checks.
        return GameModule::RecordJson::parse(store.GetString("ModuleData_PlayerModule", "null"));
    }

    const fs::path binary = fs::path(QUVARDE_BINARY_DIR) / "app" / "quvarde";
    const TempFolder data{"quvarde-headless"};
    // This refers into `data`, so it must be declared after it.
    const fs::path& folder = data.Path();
};

TEST_F(HeadlessRun, SecondRunReadsBackWhatTheFirstSaved) {
    ASSERT_EQ(Run(), 0);
    const GameModule::RecordJson first = Player();
    ASSERT_TRUE(first.is_object());
    EXPECT_NE(first["LastOnlineTime"], "0001-01-01T00:00:00");
    EXPECT_GT(first["PlayTime"].get<double>(), 0.0);

    ASSERT_EQ(Run(), 0);
    const GameModule::RecordJson second = Player();
    // The play time of both runs adds up only when the second started from the first's record.
    EXPECT_GT(second["PlayTime"].get<double>(), first["PlayTime"].get<double>());
    EXPECT_EQ(second["Level"], first["Level"]);
}

} // namespace

namespace {

// The first run must exit normally and leave an object in place of the nested text, which the
// second run then loads.
TEST_F(HeadlessRun, ARecordNestedFarTooDeepDoesNotStopTheGame) {
    fs::create_directories(folder);
    engine::SettingsStore store(folder / engine::SettingsStore::FileName);
    store.SetString("ModuleData_PlayerModule",
                    R"({"Level":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"Exp":1})");
    ASSERT_TRUE(store.Save());
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(Player().is_object());
    ASSERT_EQ(Run(), 0);
}

} // namespace
