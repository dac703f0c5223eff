/*
 * Checks the shipped configuration tables against what the game needs from them. They are loaded
 * once for the whole suite, with the errors logged meanwhile counted, and the tests then only read
 * them. Besides single rows by key, the tests follow references from one table to the next, such
 * as weapon to skill group to skill.
 */
#include "config/battle/BulletTables.h"
#include "config/battle/EffectTables.h"
#include "config/battle/EmitterTables.h"
#include "config/battle/MapTables.h"
#include "config/battle/SkillTables.h"
#include "config/battle/UnitTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using GameConfig::Enum::EffectType;

class ShippedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The capture lives only for the duration of the load, so the count is taken into a static
        // before it goes.
        engine::log::Capture capture;
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        ConfigMgr::Instance().Active();
        errors = capture.Count(engine::log::Level::Error, "");
    }
    static void TearDownTestSuite() { ConfigMgr::Instance().Release(); }

    // Bound anew for each test object, which is made after the suite's setup, so the tables are
    // already loaded by then.
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    static inline int errors = 0;
};

TEST_F(ShippedData, LoadsWithoutError) {
    EXPECT_TRUE(ConfigMgr::Instance().IsLoaded()) << ConfigMgr::Instance().LoadError();
    EXPECT_EQ(errors, 0);
}

TEST_F(ShippedData, HoldsTheRowsTheCodeNames) {
    EXPECT_NE(tables.InHero().GetOrDefault(1), nullptr);
    EXPECT_NE(tables.InEffectCure().GetOrDefault(1), nullptr);
    EXPECT_NE(tables.InItem().GetOrDefault(1005001), nullptr);
    EXPECT_NE(tables.InItem().GetOrDefault(1004002), nullptr);
    EXPECT_NE(tables.InMonster().GetOrDefault(1002), nullptr);
    ASSERT_FALSE(tables.InWeapon().DataList().empty());
    int level = 1;
    // Walks up from level 1, so the levels must follow each other without a gap until one is
    // marked as the last.
    while (!tables.InHeroUpgrade().Get(level).IsMax) {
        ++level;
    }
    EXPECT_GT(level, 1);
}

// The hero dying is offered the revive window (an advert, a revive coin or diamonds) once a battle;
// with none it goes straight to the defeat.
TEST_F(ShippedData, GivesTheHeroOneReviveABattle) {
    const auto& attributes = tables.InHero().Get(1).Attributes;
    // Searches by the Type of each attribute, which the projection picks out, and stops at the
    // first match.
    const auto revives = std::ranges::find(attributes, GameConfig::Enum::Attribute::REVIVE_TIMES,
                                           [](const auto& attribute) { return attribute.Type; });
    ASSERT_NE(revives, attributes.end());
    EXPECT_EQ(revives->Value, 1.0f);
}

// Enough variety for a battle: every monster rank, several maps, weapons of each kind.
TEST_F(ShippedData, MakesAPlayableContentSet) {
    std::set<GameConfig::Enum::MonsterType> kinds;
    for (const auto* monster : tables.InMonster().DataList()) {
        kinds.insert(monster->Type);
    }
    EXPECT_TRUE(kinds.contains(GameConfig::Enum::MonsterType::NORMAL));
    EXPECT_TRUE(kinds.contains(GameConfig::Enum::MonsterType::ELITE));
    EXPECT_TRUE(kinds.contains(GameConfig::Enum::MonsterType::BOSS1));
    EXPECT_GE(tables.InMap().DataList().size(), 2u);
    std::set<GameConfig::Enum::SkillType> weaponKinds;
    for (const auto* weapon : tables.InWeapon().DataList()) {
        // A weapon's kind is the type of the first skill in its group, so each group named by a
        // weapon needs at least one skill.
        weaponKinds.insert(
            tables.InSkill().Get(tables.InSkillGroup().Get(weapon->SkilGroup).Group.front()).Type);
    }
    EXPECT_TRUE(weaponKinds.contains(GameConfig::Enum::SkillType::WEAPON));
    EXPECT_TRUE(weaponKinds.contains(GameConfig::Enum::SkillType::WEAPON_ENERGY));
    const auto& pistol = tables.InSkill().Get(1001);
    // Effect.ID is a key into the table that Effect.Type selects, so the type has to be EMI_LINE
    // for the lookup below to make sense. From there the chain goes on to the bullet and its first
    // hit effect.
    EXPECT_EQ(pistol.Effect.Type, EffectType::EMI_LINE);
    EXPECT_EQ(tables.InBullet()
                  .Get(tables.InEffectEmitterLine().Get(pistol.Effect.ID).BulletID)
                  .HitEffects.front()
                  .Type,
              EffectType::DAMAGE);
}

} // namespace
