/*
 * Checks how buffs start, stack, tick and end, using rows 990001 to 990003. Effects go in through
 * the fixture, frames advance battle time, and the outcome is read from the target's live buffs,
 * its DAMAGE attribute and the probe counters for updates and exits. A buff that ends by time or
 * condition is taken out by a pass in the next frame, whereas removing its target clears it at
 * once. Both ways must undo the modifiers and run the exit once.
 */
#include "rules_fixture.h"

#include "engine/core/Log.h"

#include <memory>

namespace {

using GameConfig::Enum::Attribute;
using GameConfig::Enum::EffectConditionType;
using GameConfig::Enum::EffectType;

using BuffsTest = RulesBattle;

// Builds the parameter that names the target. Row 990001 starts nothing without it, while the
// other two rows land on the hero by themselves.
EffectParamList On(int target) {
    return {std::make_shared<EffectParmas::TargetInfo>(target)};
}

TEST_F(BuffsTest, OverlaysLimitTheBuffsOfOneIdOnATarget) {
    const int hero = Hero();
    const int monster = Caster();
    for (int i = 0; i < 3; ++i) {
        Effect(EffectType::BUFF, 990001, hero, On(monster));
    }
    // The third attempt is refused. DAMAGE starts at 10 and each buff adds 5, hence 20 with two
    // and 15 with one.
    ASSERT_EQ(Buffs(monster, 990001).size(), 2u);
    // Both modifiers hold; once one buff has gone, a new one is taken.
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 20.0f);
    Buffs(monster, 990001).front()->Exit();
    Frames(1);
    EXPECT_EQ(Buffs(monster, 990001).size(), 1u);
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 15.0f);
    Effect(EffectType::BUFF, 990001, hero, On(monster));
    EXPECT_EQ(Buffs(monster, 990001).size(), 2u);
    // A buff for someone else needs a target to land on.
    Effect(EffectType::BUFF, 990001, hero);
    EXPECT_TRUE(Buffs(hero, 990001).empty());
}

TEST_F(BuffsTest, RunsAtItsIntervalAndEndsOnceAfterItsDuration) {
    const int hero = Hero();
    const int monster = Caster();
    Effect(EffectType::BUFF, 990001, hero, On(monster));
    // The modifier holds from the start, before a frame has run.
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 15.0f);
    Frames(3 * 60);
    // At 1, 2 and 3 seconds of battle time.
    EXPECT_EQ(probes.updates, 3);
    // After exactly 180 frames the buff has made its third run and is still listed; it goes in the
    // frame after.
    EXPECT_EQ(Buffs(monster, 990001).size(), 1u);
    Frames(1);
    EXPECT_TRUE(Buffs(monster, 990001).empty());
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 10.0f);
    Frames(60);
    EXPECT_EQ(probes.updates, 3);
    // A further second brings neither another run nor a second exit.
    EXPECT_EQ(probes.exits, 1);
}

TEST_F(BuffsTest, ANegativeIntervalRunsEveryFrameForTheExtendedDuration) {
    const int hero = Hero();
    // A row of 1 s with 2 s more from the parameter lasts 3 s.
    Mgr().CreateEffect({EffectType::BUFF, 990002, {}}, hero, hero, hero, 1.0f,
                       {std::make_shared<EffectParmas::DurationInfo>(2.0f)});
    ASSERT_EQ(Buffs(hero, 990002).size(), 1u);
    EXPECT_EQ(Buffs(hero, 990002)[0]->duration, 3.0f);
    Frames(170);
    // One run for each frame, with no interval in between.
    EXPECT_EQ(probes.updates, 170);
    EXPECT_EQ(Buffs(hero, 990002).size(), 1u);
    // 185 frames in all, past the 180 that 3 s take.
    Frames(15);
    EXPECT_TRUE(Buffs(hero, 990002).empty());
    EXPECT_EQ(probes.exits, 1);
}

TEST_F(BuffsTest, AnImmediateBuffWithoutIntervalRunsOnceAndSkipsKindsWithoutAClass) {
    const int hero = Hero();
    engine::log::Capture capture;
    Effect(EffectType::BUFF, 990003, hero);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:SUCK"), 1);
    ASSERT_EQ(Buffs(hero, 990003).size(), 1u);
    // The kind without a class is logged and left out, while the other behaviour of the same buff
    // still works.
    EXPECT_EQ(Buffs(hero, 990003)[0]->effectBehaviour.size(), 1u);
    EXPECT_EQ(probes.updates, 1);
    Frames(120);
    EXPECT_EQ(probes.updates, 1);
    // Without a time limit it stays; its row allows no overlays, so a second is refused.
    Effect(EffectType::BUFF, 990003, hero);
    EXPECT_EQ(Buffs(hero, 990003).size(), 1u);
}

TEST_F(BuffsTest, ItsRemovalConditionEndsItAtTheNextPassAndUndoesItsModifiers) {
    const int hero = Hero();
    const int monster = Caster();
    Effect(EffectType::BUFF, 990001, hero, On(monster));
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    // Meeting the condition does not take the buff out on the spot; that waits for the pass in the
    // next frame.
    EXPECT_EQ(Buffs(monster, 990001).size(), 1u);
    Frames(1);
    EXPECT_TRUE(Buffs(monster, 990001).empty());
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 10.0f);
    EXPECT_EQ(probes.exits, 1);
    // The registration goes together with the buff, so later kills find nothing stale to call.
    EXPECT_EQ(Effects().LiveConditions(EffectConditionType::KILLS), 0u);
}

TEST_F(BuffsTest, ABuffEndsWhenItsCasterGoesAndAtOnceWithItsTarget) {
    const int hero = Hero();
    const int shaman = Caster();
    const int monster = Caster();
    Effect(EffectType::BUFF, 990001, shaman, On(monster));
    Mgr().RemoveCaster(shaman);
    // Losing the caster is noticed in the pass, so a frame is needed here, unlike with the target
    // below.
    Frames(1);
    EXPECT_TRUE(Buffs(monster, 990001).empty());
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 10.0f);

    // The target's removal clears its buffs on the spot, modifiers undone, exits run once.
    Effect(EffectType::BUFF, 990001, hero, On(monster));
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 15.0f);
    // The first half has already counted an exit, so the second half measures from here.
    const int exits = probes.exits;
    Mgr().RemoveCaster(monster);
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 10.0f);
    EXPECT_EQ(probes.exits, exits + 1);
    // Later passes must not find the cleared buff and end it again.
    Frames(2);
    EXPECT_EQ(probes.exits, exits + 1);
}

TEST_F(BuffsTest, EndingInsideTheRemovalPassOfAnotherBuffLeavesNoBuffEndedTwice) {
    const int hero = Hero();
    const int monster = Caster();
    // Two buffs end in one pass; the first one's exit removes the target, which clears the second.
    Effect(EffectType::BUFF, 990001, hero, On(monster));
    Effect(EffectType::BUFF, 990001, hero, On(monster));
    for (Buff* buff : Buffs(monster, 990001)) {
        buff->Exit();
    }
    // Removes the target from within the pass that is ending its buffs, so the second buff is
    // cleared while that pass is still under way.
    Effects().RegisterCondition({EffectConditionType::REMOVE_BUFF, 990001},
                                [&] { Mgr().RemoveCaster(monster); });
    host.GetGameService()->GetService<HeroService>()->heroEntity = monster;
    Frames(1);
    // One exit for each buff: a double ending would give more, a skipped one fewer.
    EXPECT_EQ(probes.exits, 2);
    EXPECT_EQ(Set(monster).GetValue(Attribute::DAMAGE), 10.0f);
}

} // namespace
