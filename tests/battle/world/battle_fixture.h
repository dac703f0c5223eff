#pragma once

#include "battle/world/GameMgr.h"
#include "battle/world/GameRootSystems.h"
#include "battle/world/GameService.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/storage/SettingsStore.h"
#include "shell/ConfigMgr.h"
#include "support/ProcessFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// An assets folder of the test process's own, gone when the process exits.
struct TestAssetFolder {
    explicit TestAssetFolder(const std::string& name) : root(ProcessFolder(QUVARDE_BINARY_DIR, name)) {}
    void Put(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    std::filesystem::path root;
};

// A frame asset of one clip "idle" holding one plain rectangle.
inline std::string PlainFrames(int width, int height, const char* during) {
    return std::string(R"({"clips": [{"name": "idle", "during": )") + during +
           R"(, "frames": [{"shape": "rect", "size": [)" + std::to_string(width) + ", " +
           std::to_string(height) + "]}]}]}";
}

// Writes the shipped tables into `folder`, each with the rows of `extra` under its name added (a
// shipped row of the same ID is replaced). `shape` may complete an added row from the shipped ones.
inline void
PutTablesWith(const TestAssetFolder& folder, const nlohmann::json& extra,
              const std::function<nlohmann::json(const std::string& table, const nlohmann::json& row,
                                                 const nlohmann::json& shipped)>& shape = {}) {
    namespace fs = std::filesystem;
    for (const auto& file : fs::directory_iterator(fs::path(QUVARDE_TEST_ASSETS) / "Text/ConfigJson")) {
        const std::string table = file.path().stem().string();
        auto rows = nlohmann::json::parse(std::ifstream(file.path()));
        if (extra.contains(table)) {
            for (const auto& row : extra[table]) {
                const nlohmann::json added = shape ? shape(table, row, rows) : row;
                nlohmann::json kept = nlohmann::json::array();
                for (const auto& r : rows)
                    if (r["ID"] != added["ID"])
                        kept.push_back(r);
                kept.push_back(added);
                rows = std::move(kept);
            }
        }
        folder.Put("Text/ConfigJson/" + file.path().filename().string(), rows.dump());
    }
}

// Loads the tables and assets of `root` for a suite, and the shipped ones again after it.
inline void UseAssetsOf(const std::filesystem::path& root) {
    engine::Assets::Instance().SetRoot(root);
    ConfigMgr::Instance().Release();
    ConfigMgr::Instance().Active();
}
inline void UseShippedAssets() {
    UseAssetsOf(QUVARDE_TEST_ASSETS);
}

// Fake clock at 60 frames per second, a data folder of the test's own, nothing stored, default
// makers; restores the makers afterwards.
class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool folder = [] {
            engine::DataFolder::Set(
                ProcessFolder(std::filesystem::temp_directory_path(), "quvarde-battle-world"));
            return true;
        }();
        (void)folder;
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
        engine::SettingsStore::Shared().RemoveAll();
        GameService::ResetMakers();
        GameRootSystems::ResetMakers();
    }
    void TearDown() override {
        GameService::ResetMakers();
        GameRootSystems::ResetMakers();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::FrameLoop::Instance().RunFrame();
        }
    }
};
