/*
 * Hands a disarmed hero three weapon skills one after another, each with a fresh monster in reach,
 * and checks that the monster loses health and whether it is slowed. The cases share one battle,
 * so each removes its skill and its target before the next begins.
 */
#include "battle/rules/monsters_fixture.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/HeroService.h"

#include <gtest/gtest.h>

namespace {

// A target that stands still, never hurts and cannot be killed by a few seconds of fire.
constexpr int Target = 990201;
const char* kTargetRows = R"({"inmonster": [{"ID": 990201, "Type": 0, "Skills": [],
  "Attributes": [{"Type": 0, "Value": 100000}, {"Type": 1, "Value": 0}, {"Type": 3, "Value": 0.5}]}]})";

// The shipped weapons and their rows, in a battle over a timeline that spawns nothing.
class LevelUpWeapons : public AssembledBattle {
protected:
    static void SetUpTestSuite() {
        static const std::filesystem::path root = QuietAssetsWith("weapon_assets", kTargetRows);
        UseAssetsOf(root);
    }
    void SetUp() override {
        AssembledBattle::SetUp();
        StartDisarmedBattle(host);
        hero = host.GetGameService()->GetService<HeroService>()->heroEntity;
    }
    void TearDown() override {
        // The battle is cleared while the base fixture is still up, the reverse of the order in
        // SetUp.
        host.Clear();
        AssembledBattle::TearDown();
    }
    Attributes& Set(int entity) { return *GameMgr::Instance().Pool().CasterPool->Get(entity).attributes; }

    EcsComponent host;
    int hero = -1;
};

TEST_F(LevelUpWeapons, EachNewWeaponHurtsAMonsterInItsReachAndTheAuraSlowsIt) {
    struct Case {
        const char* what;
        int skill;
        glm::vec2 offset;
        bool slows;
    };
    const Case cases[] = {
        {"throwing knives", 2051, {2.5f, 0.0f}, false},
        {"homing missiles", 2061, {0.0f, 2.5f}, false},
        {"frost aura", 2071, {1.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        GameMgr& mgr = GameMgr::Instance();
        // Read again for each case, so the offset holds even if the hero has moved.
        const glm::vec2 at = host.GetGameService()->GetService<HeroService>()->heroPosition + c.offset;
        const int target = mgr.CreateMonster(at, Target, {});
        Frames(1);
        // Taken before the skill is added, so it is the unslowed speed that the later one is
        // compared with.
        const float speed =
            Set(target).GetValue<float>(static_cast<int>(GameConfig::Enum::Attribute::MOVE_SPEED));
        const int skill = mgr.AddSkill(c.skill, hero, hero, nullptr);
        Frames(180);
        // The row gives 100000 health, so anything below it means the weapon has hit.
        EXPECT_LT(Set(target).GetValue<float>(AttrCharMap::HP), 100000.0f) << c.what;
        const float now =
            Set(target).GetValue<float>(static_cast<int>(GameConfig::Enum::Attribute::MOVE_SPEED));
        // Compares two truth values: a knife or missile that slowed its target would fail just as
        // an aura that did not.
        EXPECT_EQ(now < speed, c.slows) << c.what << ": speed " << speed << " -> " << now;
        mgr.RemoveSkill(skill);
        mgr.Delete(target);
        Frames(60);
    }
}

} // namespace
