#pragma once

#include "battle/world/GameMgr.h"
#include "battle/world/GameRootSystems.h"
#include "battle/world/GameService.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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
