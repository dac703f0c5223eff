#pragma once

#include "battle/world/battle_fixture.h"

#include "battle/world/anim/FrameContent.h"
#include "battle/world/recipes/BattleAssembly.h"

#include <filesystem>
#include <string>

// A copy of the shipped assets of the test process's own, made afresh, to change files in.
inline TestAssetFolder CopyOfShippedAssets(const std::string& name) {
    namespace fs = std::filesystem;
    const TestAssetFolder folder(name);
    fs::remove_all(folder.root);
    fs::copy(QUVARDE_TEST_ASSETS, folder.root, fs::copy_options::recursive);
    return folder;
}

// Battles with every system and service the game assembles, over the suite's tables.
class AssembledBattle : public BattleFixture {
protected:
    static void TearDownTestSuite() { UseShippedAssets(); }
    void SetUp() override {
        BattleFixture::SetUp();
        ASSERT_TRUE(ConfigMgr::Instance().IsLoaded()) << ConfigMgr::Instance().LoadError();
        RegisterBattleAssembly();
        FrameContentMgr::Instance().Active();
    }
    void TearDown() override {
        FrameContentMgr::Instance().Release();
        BattleFixture::TearDown();
    }
};
