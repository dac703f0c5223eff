/*
 * Drives weapon skills through a running battle and checks what they report to the display, how
 * their animator behaves and where the weapon sits. The fixture holds event bus subscriptions for
 * the length of a test and logs energy reports against its own frame counter, so a test steps with
 * Run() and then reads the values and the gaps between them. RecordEnergy() has to come before the
 * frames whose reports a test wants to see. The frame counts assume sixty frames to a second of
 * battle.
 */
#include "skills_fixture.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "shell/BattleEventStruct.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

namespace {

using Events = GameEvents::BattleEvent;

class SkillWeaponTest : public SkillsBattle {
protected:
    void TearDown() override {
        // Handlers capture locals of the test body by reference, and those are already gone here,
        // so the handlers are dropped before the base class shuts the battle down.
        subscriptions.clear();
        SkillsBattle::TearDown();
        // The main scene is shared between tests, so objects destroyed by the teardown are cleared
        // out now and not left to the next test.
        engine::Scene::Main().FlushDestroyed();
    }
    // Each energy report with the frame it came in.
    void RecordEnergy() {
        subscriptions.push_back(engine::EventBus::Instance().Subscribe(
            Events::Get().OnHeroWeaponEnergy, [this](int left) { energy.emplace_back(frame, left); }));
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the step, so a report sent during the first frame is logged as frame
            // 1. Calling Frames() directly would leave the counter behind.
            ++frame;
            Frames(1);
        }
    }
    engine::Animator* WeaponAnimator() {
        engine::SceneObject* weapon = Service<HeroService>().Weapon();
        return weapon != nullptr ? weapon->GetComponent<engine::Animator>() : nullptr;
    }
    // Goes by the skill's behaviour and not by HeroService, so it would serve a monster's weapon
    // too. The skill must still be in the pool.
    GameComponents::Common::TransformComponent& WeaponTransform(int skill) {
        return Pools().TransformPool->Get(Behaviour<SkillWeapon>(skill).WeaponEntity());
    }
    // The weapon answers before Send() returns, which is why tests read the log straight after
    // this call.
    static void Restore(int amount) {
        engine::EventBus::Instance().Send(Events::Get().OnHeroResumeWeaponEnergy, amount);
    }
    // The energy reports from `from` on, without their frames.
    std::vector<int> Values(size_t from = 0) const {
        std::vector<int> values;
        for (size_t i = from; i < energy.size(); ++i)
            values.push_back(energy[i].second);
        return values;
    }

    std::vector<engine::Subscription> subscriptions;
    // Frame and energy left, oldest first. A shot fired at energy 0 reports -1.
    std::vector<std::pair<int, int>> energy;
    int frame = 0;
};

TEST_F(SkillWeaponTest, AnEnergyWeaponFiresItsChargeThenRechargesOverItsCooldown) {
    RecordEnergy();
    const int hero = Hero();
    Mgr().AddSkill(990011, hero, -1, nullptr);
    Run(1);
    ASSERT_EQ(Values(), std::vector<int>{2});
    // Count 2 gives three shots half a second apart, then "recharge".
    Run(100);
    ASSERT_EQ(Values(), (std::vector<int>{2, 1, 0, -1}));
    // One starting frame plus 30, 60 and 90 frames at an interval of 0.5 s puts the shots near
    // frames 31, 61 and 91.
    EXPECT_NEAR(energy[1].first, 31, 1);
    EXPECT_NEAR(energy[2].first, 61, 1);
    EXPECT_NEAR(energy[3].first, 91, 1);
    ASSERT_NE(WeaponAnimator(), nullptr);
    EXPECT_EQ(WeaponAnimator()->CurrentState(), "recharge");
    // Full again 3 s after the last shot; the next shot half a second later.
    Run(220);
    // Frame 321 by now: the recharge ended near 91 + 180 = 271 and the shot near 301 took 2 down
    // to 1. The next one would come near 331.
    ASSERT_EQ(Values(), (std::vector<int>{2, 1, 0, -1, 2, 1}));
    EXPECT_NEAR(energy[4].first - energy[3].first, 180, 2);
    EXPECT_NEAR(energy[5].first - energy[4].first, 30, 1);
}

TEST_F(SkillWeaponTest, RestoredEnergyGivesOneMoreShotAndTheRechargeStartsOver) {
    RecordEnergy();
    const int hero = Hero();
    Mgr().AddSkill(990011, hero, -1, nullptr);
    Run(100);
    ASSERT_EQ(Values().back(), -1);
    // Stops at frame 160, about 69 frames into a recharge of 180.
    Run(60);
    Restore(1);
    ASSERT_EQ(Values().back(), 0);
    const int restored = frame;
    Run(35);
    ASSERT_EQ(Values().back(), -1);
    EXPECT_NEAR(energy.back().first - restored, 30, 1);
    // The recharge counts from that shot: nothing for almost 3 s.
    const size_t shots = energy.size();
    // The restored shot came near frame 190, so its recharge ends near 370 and this run stops at
    // 365. Had the first recharge gone on from frame 91, a report would have come near 271.
    Run(170);
    EXPECT_EQ(energy.size(), shots);
    // Passes 370 but stops at 380, short of the next shot near 400, so exactly one new report is
    // expected.
    Run(15);
    EXPECT_EQ(Values(shots), std::vector<int>{2});
}

TEST_F(SkillWeaponTest, RestoringAFullChargeKeepsIt) {
    RecordEnergy();
    Mgr().AddSkill(990011, Hero(), -1, nullptr);
    Run(1);
    // The charge is capped at the row's Count of 2 but reported all the same, so the log gains a
    // second 2 and not a 7.
    Restore(5);
    EXPECT_EQ(Values(), (std::vector<int>{2, 2}));
}

// Half the cooldown is 0.4 s, and 1.2 / 0.4 gives the speed of 3.
TEST_F(SkillWeaponTest, AnAttackClipLongerThanTheCooldownPlaysInHalfTheCooldown) {
    const int hero = Hero();
    Mgr().AddSkill(990010, hero, -1, nullptr);
    Run(1);
    ASSERT_NE(WeaponAnimator(), nullptr);
    EXPECT_EQ(WeaponAnimator()->CurrentState(), "attack");
    // 1.2 s of clip over a 0.8 s cooldown.
    EXPECT_FLOAT_EQ(WeaponAnimator()->Speed(), 3.0f);
}

TEST_F(SkillWeaponTest, CastEventsStartTheEffectsAndCountAsHeroWeaponFire) {
    int fired = 0;
    subscriptions.push_back(
        engine::EventBus::Instance().Subscribe(Events::Get().OnHeroWeaponFire, [&fired] { ++fired; }));
    std::vector<int> initialised;
    subscriptions.push_back(engine::EventBus::Instance().Subscribe(
        Events::Get().OnHeroWeaponInit,
        [&initialised](const GameConfig::Internal::SkillCfg& row) { initialised.push_back(row.ID); }));
    int cooldowns = 0;
    subscriptions.push_back(engine::EventBus::Instance().Subscribe(
        Events::Get().OnHeroWeaponCD, [&cooldowns](const GameEvents::BattleEventStruct::HeroWeaponCD& cd) {
            ++cooldowns;
            EXPECT_FLOAT_EQ(cd.max, 0.8f);
        }));
    const int hero = Hero();
    const int skill = Mgr().AddSkill(990010, hero, -1, nullptr);
    // One frame does not reach the clip's own cast event: at speed 3 its middle, 0.6 s in, comes
    // after 0.2 s or twelve frames. The casts below are sent by hand.
    Run(1);
    EXPECT_EQ(initialised, std::vector<int>{990010});
    EXPECT_EQ(cooldowns, 1);
    // The attack started no effect of its own.
    EXPECT_EQ(Started(41), 0);
    AnimatorEvent* events = Service<HeroService>().Weapon()->GetComponent<AnimatorEvent>();
    ASSERT_NE(events, nullptr);
    // Step 0 is the main effect and step 1 the first extra one. Step 7 names no effect of this row
    // and starts none, yet it still counts as a shot, hence three fires for two probes.
    events->DoCast(0);
    events->DoCast(1);
    events->DoCast(7);
    EXPECT_EQ(probes.ids, (std::vector<int>{41, 42}));
    EXPECT_EQ(fired, 3);
    // Gone with the skill: the weapon object and its listener.
    const int weapon = Behaviour<SkillWeapon>(skill).WeaponEntity();
    // No frame passes before the two checks, so the weapon has to go with the removal itself and
    // not in a later clean-up.
    Mgr().RemoveSkill(skill);
    EXPECT_FALSE(Pools().TransformPool->Has(weapon));
    EXPECT_TRUE(events->OnCast.empty());
}

TEST_F(SkillWeaponTest, AMonsterWeaponStartsItsEffectsButTellsTheDisplayNothing) {
    int fired = 0;
    subscriptions.push_back(
        engine::EventBus::Instance().Subscribe(Events::Get().OnHeroWeaponFire, [&fired] { ++fired; }));
    // A hero has to exist for the owner to differ from it; the silence checked below then comes
    // from who owns the weapon.
    Hero();
    const int monster = Caster();
    const int skill = Mgr().AddSkill(990010, monster, -1, nullptr);
    Run(1);
    // HeroService has no weapon in this test, so the cast events are reached through the weapon
    // entity's game object.
    auto& objects = *Pools().GameObjectPool;
    AnimatorEvent* events = objects.Get(Behaviour<SkillWeapon>(skill).WeaponEntity())
                                .gameObject.Get()
                                ->GetComponent<AnimatorEvent>();
    events->DoCast(0);
    EXPECT_EQ(Started(41), 1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Service<HeroService>().Weapon(), nullptr);
}

TEST_F(SkillWeaponTest, ADirectionWeaponTurnsOneWayAndFlipsToTheSideItAims) {
    const int hero = Hero();
    Pools().TransformPool->Get(hero).position = {2.0f, 3.0f};
    const int skill = Mgr().AddSkill(990010, hero, -1, nullptr);
    const float quarter = std::numbers::pi_v<float> / 2;
    Set(hero).SetValue<glm::vec2>(AttrCharMap::DIRECTION, {-1.0f, 0.0f});
    Run(2);
    // Left and right share the rotation of minus a quarter turn and only isFlipX tells them apart,
    // so both have to be checked together.
    EXPECT_FALSE(WeaponTransform(skill).isFlipX);
    EXPECT_NEAR(WeaponTransform(skill).rotation, -quarter, 1e-5f);
    // It follows its owner at the row's offset.
    EXPECT_EQ(WeaponTransform(skill).position, glm::vec2(2.5f, 3.0f));
    Set(hero).SetValue<glm::vec2>(AttrCharMap::DIRECTION, {1.0f, 0.0f});
    Run(1);
    EXPECT_TRUE(WeaponTransform(skill).isFlipX);
    EXPECT_NEAR(WeaponTransform(skill).rotation, -quarter, 1e-5f);
    // Straight up keeps the side it had.
    Set(hero).SetValue<glm::vec2>(AttrCharMap::DIRECTION, {0.0f, 1.0f});
    Run(1);
    EXPECT_TRUE(WeaponTransform(skill).isFlipX);
    EXPECT_NEAR(WeaponTransform(skill).rotation, 0.0f, 1e-5f);
}

} // namespace
