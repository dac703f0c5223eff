/*
 * Checks how effects, casters and attribute sets end in relation to each other, frame by frame.
 * The fixture builds the entities and counts effect updates and exits in its probes; each test
 * removes something, runs some frames and looks at what is left in the pools. The recurring rule
 * is that an effect exits once, whatever takes it away.
 */
#include "rules_fixture.h"

#include <array>
#include <memory>

namespace {

using GameComponents::Skill::EffectComponent;
using GameConfig::Enum::Attribute;
using GameConfig::Enum::EffectType;

using EffectSystemTest = RulesBattle;

TEST_F(EffectSystemTest, AnEffectWhoseCasterGoesIsNotUpdatedAndEndsOnce) {
    const int caster = Caster();
    // Not linked to the caster, so only its own exit test can end it.
    const int effect = Mgr().CreateEffect({EffectType::MONEY, 1, {}}, caster, caster, -1, 1.0f, {});
    Frames(2);
    EXPECT_EQ(probes.updates, 2);
    Mgr().RemoveCaster(caster);
    Frames(3);
    EXPECT_EQ(probes.updates, 2);
    EXPECT_EQ(probes.exits, 1);
    EXPECT_FALSE(Pools().EffectPool->Has(effect));
}

TEST_F(EffectSystemTest, ARemovedCasterIsDeletedAfterItsChildrenAndItsDeathDisplay) {
    const int caster = Caster();
    // The three frames run first must fall short of this 0.1 seconds, and the eight in total must
    // pass it.
    Pools().CasterPool->Get(caster).destroyTime = 0.1f;
    const int effect = Effect(EffectType::MONEY, 1, caster);
    Mgr().RemoveCaster(caster);
    Frames(3);
    // The effect went first, its exit run once; the caster waits out its display.
    EXPECT_FALSE(Pools().EffectPool->Has(effect));
    EXPECT_EQ(probes.exits, 1);
    EXPECT_TRUE(Pools().CasterPool->Has(caster));
    Frames(5);
    EXPECT_FALSE(Pools().CasterPool->Has(caster));
}

TEST_F(EffectSystemTest, OnlyLiveRealCastersRecomputeAndTick) {
    const int live = Caster();
    // Zero hit points make this one dead from the start.
    const int dead = Caster(0.0f);
    const int borrowed = Caster();
    Pools().CasterPool->Get(borrowed).isVirtual = true;
    int ticks[3] = {0, 0, 0};
    for (int i : {0, 1, 2}) {
        // The index is captured by value, since the loop variable is gone by the time the formulas
        // run.
        Set(std::array{live, dead, borrowed}[i]).AddFormula([&ticks, i](Attributes&, float) { ++ticks[i]; });
    }
    Frames(4);
    EXPECT_EQ(ticks[0], 4);
    EXPECT_EQ(ticks[1], 0);
    EXPECT_EQ(ticks[2], 0);
}

TEST_F(EffectSystemTest, AModifierEndingAfterItsTargetsSetWentBackChangesNothing) {
    const int hero = Hero();
    const int monster = Caster();
    const int modifier =
        Effect(EffectType::ITEM_BOX, 5, hero, {std::make_shared<EffectParmas::TargetInfo>(monster)});
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 15.0f);
    // The monster goes at once with its set; the next character is handed the same cells.
    const ::Attribute<float>* cell = Set(monster).GetAttribute(Attribute::DAMAGE);
    // Emptying the shared pools of spare cells leaves the monster's own as the ones to be handed
    // out next.
    engine::ObjectPool::Shared().Drop(typeid(::Attribute<float>));
    engine::ObjectPool::Shared().Drop(typeid(::Attribute<bool>));
    Mgr().Delete(monster);
    const int next = Caster();
    // Without the same address the rest would prove nothing, so the test stops here if the reuse
    // did not happen.
    ASSERT_EQ(Set(next).GetAttribute(Attribute::DAMAGE), cell);
    Set(next).SetValue(Attribute::DAMAGE, 20.0f);
    Mgr().RemoveEffect(modifier);
    // A modifier that undid itself through its old target would have altered this 20.
    EXPECT_EQ(Set(next).GetValue(Attribute::DAMAGE), 20.0f);
    Frames(2);
    EXPECT_FALSE(Pools().EffectPool->Has(modifier));
}

} // namespace
