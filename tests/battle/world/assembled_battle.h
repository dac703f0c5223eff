#pragma once

#include "battle/world/battle_fixture.h"

#include "battle/recipes/BattleAssembly.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/anim/FrameContent.h"

#include <filesystem>
#include <string>
#include <vector>

// A copy of the shipped assets of the test process's own, made afresh, to change files in.
inline TestAssetFolder CopyOfShippedAssets(const std::string& name) {
    namespace fs = std::filesystem;
    const TestAssetFolder folder(name);
    fs::remove_all(folder.root);
    fs::copy(QUVARDE_TEST_ASSETS, folder.root, fs::copy_options::recursive);
    return folder;
}

// Takes away every skill the hero entered the battle with (its weapon among them), for runs where
// the hero's kills would bring level-ups and drops the run is not about.
inline void DisarmHero(int hero) {
    GameMgr& mgr = GameMgr::Instance();
    std::vector<int> skills;
    for (int e : mgr.World().GetFilter<GameComponents::Skill::SKillComponent>().Entities())
        if (mgr.Pool().SkillPool->Get(e).casterEntity == hero)
            skills.push_back(e);
    for (int e : skills)
        mgr.RemoveSkill(e);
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
