#pragma once

#include "battle/world/GameMgr.h"
#include "battle/world/GameRootSystems.h"
#include "battle/world/GameService.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// An assets folder of the test process's own: CTest runs the tests of a binary side by side.
struct TestAssetFolder {
    explicit TestAssetFolder(const std::string& name)
        : root(std::filesystem::path(QUVARDE_BINARY_DIR) / (name + "_" + std::to_string(::getpid()))) {}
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

// Fake clock at 60 frames per second, a data folder of the test's own, nothing stored, default
// makers; restores the makers afterwards.
class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool folder = [] {
            const auto path = std::filesystem::path(QUVARDE_BINARY_DIR) / "battle_world_test";
            std::filesystem::create_directories(path);
            engine::DataFolder::Set(path);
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
