/*
 * Checks when skills cast, what ends them and how modifiers change them, mostly by counting probe
 * effects after a set number of frames. The expected counts follow from the cooldowns in the
 * fixture's rows at sixty frames a second, with a few frames to spare where rounding could shift a
 * cast. Several tests give a hero and a monster a skill side by side, because modifiers and damage
 * totals concern the hero only. Animation skills get a fixture of their own with a real animator,
 * whose cast events the tests send by hand.
 */
#include "skills_fixture.h"

#include "config/battle/ModifyTables.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using GameConfig::Enum::Attribute;
using GameConfig::Enum::SkillModifyType;

using SkillTest = SkillsBattle;

TEST_F(SkillTest, ARepeatingSkillCastsAtOnceThenOncePerSecondOfBattleTime) {
    const int monster = Caster();
    Mgr().AddSkill(990001, monster, -1, nullptr);
    Frames(1);
    EXPECT_EQ(Started(11), 1);
    // Casts fall at 0, 1 and so on up to 10 s, eleven in all. Stopping after 630 frames, at 10.5
    // s, keeps the check half a second away from the nearest cast.
    Frames(629);
    EXPECT_EQ(Started(11), 11);
    // Paused: the cooldown stands still.
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGamePause);
    // Three seconds, long enough for three more casts if the cooldown still ran.
    Frames(180);
    EXPECT_EQ(Started(11), 11);
}

TEST_F(SkillTest, ASkillWithoutCooldownAndAOneShotSkillEachCastOnce) {
    const int monster = Caster();
    const int repeating = Mgr().AddSkill(990002, monster, -1, nullptr);
    const int once = Mgr().AddSkill(990003, monster, -1, nullptr);
    // Five seconds: a cooldown of 0 taken as ready on each frame would give 300 casts, but it
    // means that the skill does not repeat.
    Frames(300);
    EXPECT_EQ(Started(12), 1);
    EXPECT_EQ(Started(13), 1);
    // The one-shot skill ends while its owner lives on (once its effects are gone); the other one
    // lives with its owner.
    EXPECT_TRUE(Mgr().IsDirty(once));
    EXPECT_FALSE(Mgr().IsDirty(repeating));
}

TEST_F(SkillTest, APassiveSkillCastsOnceAndItsEffectsEndWithIt) {
    const int monster = Caster();
    const int passive = Mgr().AddSkill(990006, monster, -1, nullptr);
    Frames(10);
    EXPECT_EQ(Started(31), 1);
    // The effect is still running after ten frames, so the exit counted below can only come from
    // the removal.
    EXPECT_EQ(probes.exits, 0);
    Mgr().RemoveSkill(passive);
    Frames(3);
    EXPECT_EQ(probes.exits, 1);
    EXPECT_FALSE(Pools().SkillPool->Has(passive));
}

TEST_F(SkillTest, TheHerosAttackIntervalBonusRescalesARunningCooldownAtOnce) {
    const int hero = Hero();
    // Set before the skill is added, so that the very first cooldown is already shortened.
    Set(hero).SetValue(Attribute::EXT_PRE_ATK_INTERVAL, 0.25f);
    Set(hero).UpdateValue(Attribute::EXT_PRE_ATK_INTERVAL);
    Mgr().AddSkill(990007, hero, -1, nullptr);
    Frames(1);
    EXPECT_EQ(Started(15), 1);
    // 2 s less a quarter: the second cast comes after 1.5 s.
    Frames(88);
    EXPECT_EQ(Started(15), 1);
    // Frame 93 in all, just past the second cast, which is due near frame 1 + 90 = 91.
    Frames(4);
    EXPECT_EQ(Started(15), 2);
    // About 1.2 s into the next cooldown the bonus rises to a half: 1 s is already past, so it is done.
    Frames(69);
    EXPECT_EQ(Started(15), 2);
    // 2 x (1 - 0.5) = 1 s is less than the 71 or so frames run since the last cast, so the next
    // one comes now and not near frame 181, where the old length would have put it.
    Set(hero).SetValue(Attribute::EXT_PRE_ATK_INTERVAL, 0.5f);
    Set(hero).UpdateValue(Attribute::EXT_PRE_ATK_INTERVAL);
    Frames(2);
    EXPECT_EQ(Started(15), 3);
}

TEST_F(SkillTest, AHugeAttackIntervalBonusStillLeavesOneFrameOfSixtyBetweenCasts) {
    // A bonus of 3 would turn 1 s into 1 x (1 - 3) = -2 s, so the lower limit decides. At 240
    // frames a second the limit of 1/60 s spans four frames, which tells it apart from a limit of
    // one drawn frame.
    engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 240.0));
    const int hero = Hero();
    Set(hero).SetValue(Attribute::EXT_PRE_ATK_INTERVAL, 3.0f);
    Set(hero).UpdateValue(Attribute::EXT_PRE_ATK_INTERVAL);
    Mgr().AddSkill(990001, hero, -1, nullptr);
    // A skill that fires once stays so.
    Mgr().AddSkill(990002, hero, -1, nullptr);
    Frames(240);
    // The run lasts one second: 60 casts if each cooldown takes four frames, 40 if rounding
    // stretches it to six. Casting on each frame would give 240.
    EXPECT_GE(Started(11), 40);
    EXPECT_LE(Started(11), 61);
    EXPECT_EQ(Started(12), 1);
}

TEST_F(SkillTest, CooldownModifiersChainInInjectionOrderForTheHeroOnly) {
    const auto& rows = ConfigMgr::Instance().Tables().InEffectModifySkill();
    SkillService& skills = Service<SkillService>();
    // ADD -1 then MUL 0.5: 4 becomes 1.5; the other order gives 1.
    skills.InjectSkill({990005}, rows.Get(990001));
    EXPECT_FLOAT_EQ(skills.DoModify(4.0f, SkillModifyType::SKILL_MODIFY_CD, 990005), 1.5f);
    // Another skill id, and on the next line another kind of modifier, leave the value as it was.
    EXPECT_FLOAT_EQ(skills.DoModify(4.0f, SkillModifyType::SKILL_MODIFY_CD, 990001), 4.0f);
    EXPECT_FLOAT_EQ(skills.DoModify(4.0f, SkillModifyType::SKILL_MODIFY_DAMAGE, 990005), 4.0f);

    const int hero = Hero();
    const int monster = Caster();
    const int heroSkill = Mgr().AddSkill(990005, hero, -1, nullptr);
    const int monsterSkill = Mgr().AddSkill(990005, monster, -1, nullptr);
    Frames(1);
    // Both skills come from the same row, so the difference lies in the owner alone.
    EXPECT_FLOAT_EQ(Behaviour<SkillNormal>(heroSkill).Cool().originMax, 1.5f);
    EXPECT_FLOAT_EQ(Behaviour<SkillNormal>(monsterSkill).Cool().originMax, 4.0f);
    // Injected after the start: the running cooldown keeps its length.
    skills.InjectSkill({990005}, rows.Get(990002));
    // With the second row chained on, 4 would come to 1.5 x 0.5 - 1 = -0.25, so a reading of 1.5
    // shows that the length was settled when the skill started.
    Frames(1);
    EXPECT_FLOAT_EQ(Behaviour<SkillNormal>(heroSkill).Cool().originMax, 1.5f);
}

TEST_F(SkillTest, EffectAndDamageModifiersReplaceAndAddToTheHerosMainEffect) {
    // Injected before the skills are added, because a skill that is already running keeps the
    // cooldown it started with and this test wants the first cast changed.
    Service<SkillService>().InjectSkill({990001},
                                        ConfigMgr::Instance().Tables().InEffectModifySkill().Get(990003));
    const int hero = Hero();
    const int monster = Caster();
    const int heroSkill = Mgr().AddSkill(990001, hero, -1, nullptr);
    const int monsterSkill = Mgr().AddSkill(990001, monster, -1, nullptr);
    Frames(1);
    // EQUAL drops the row's own effect for the first one's, ADD adds the second one's.
    EXPECT_EQ(Started(61), 1);
    EXPECT_EQ(Started(62), 1);
    // Hero and monster use the same row, so this single start is the monster's; the hero's own
    // would have made it two.
    EXPECT_EQ(Started(11), 1);
    // MUL 2 on a ratio of 1, which is what the monster's unmodified skill reports for a
    // DamageRatio of 0 in the row.
    EXPECT_FLOAT_EQ(Behaviour<SkillBase>(heroSkill).DamageRatio(), 2.0f);
    EXPECT_FLOAT_EQ(Behaviour<SkillBase>(monsterSkill).DamageRatio(), 1.0f);
}

TEST_F(SkillTest, AnEndingHeroSkillCountsItsDamageOnce) {
    const int hero = Hero();
    const int monster = Caster();
    const int heroSkill = Mgr().AddSkill(990001, hero, -1, nullptr);
    // Not the hero's skill id, because damage is totalled per skill id and a shared one would hide
    // whose damage was counted.
    const int monsterSkill = Mgr().AddSkill(990007, monster, -1, nullptr);
    Frames(1);
    Pools().SkillPool->Get(heroSkill).damage = 25.0;
    Pools().SkillPool->Get(monsterSkill).damage = 40.0;
    Mgr().RemoveSkill(heroSkill);
    Mgr().RemoveSkill(monsterSkill);
    // Several frames pass after the removal, and none of them may add the same 25 a second time.
    Frames(3);
    const auto& damage = host.GetGameService()->GetStatisticsService()->DamageCached();
    ASSERT_EQ(damage.count(990001), 1u);
    EXPECT_DOUBLE_EQ(damage.at(990001), 25.0);
    EXPECT_EQ(damage.count(990007), 0u);
    EXPECT_FALSE(Pools().SkillPool->Has(heroSkill));
}

// A caster whose display object has an animator with a "cast" state and the cast events.
class AnimationSkillTest : public SkillsBattle {
protected:
    // Built around a scene object, since the skill looks for the animator on its caster's display
    // object. Both states are needed: "cast" is the Anim of row 990004 and "move" the state the
    // animator goes back to. IS_LIVE is a plain value here, without the formula Caster() gives it,
    // as this set has no HP.
    int AnimatedCaster() {
        object = engine::Scene::Main().Create("Caster");
        animator = object->AddComponent<engine::Animator>();
        for (const char* state : {"cast", "move"}) {
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->name = state;
            clip->length = 1.0f;
            animator->AddState({state, clip, 1.0f});
        }
        events = object->AddComponent<AnimatorEvent>();
        const int e = Mgr().AddGameObject({0, 0}, object, 0, false);
        auto& caster = Pools().CasterPool->Add(e);
        caster.attributes = Attributes::New();
        caster.attributes->AddAttribute<bool>(AttrCharMap::IS_LIVE, true);
        return e;
    }
    void TearDown() override {
        SkillsBattle::TearDown();
        engine::Scene::Main().FlushDestroyed();
    }
    // Not owned: the three pointers lead into the main scene and must not be used after
    // TearDown().
    engine::SceneObject* object = nullptr;
    engine::Animator* animator = nullptr;
    AnimatorEvent* events = nullptr;
};

TEST_F(AnimationSkillTest, CastEventsStartTheMainOrOneExtraEffectOrAll) {
    const int caster = AnimatedCaster();
    const int skill = Mgr().AddSkill(990004, caster, -1, nullptr);
    Frames(1);
    EXPECT_EQ(animator->CurrentState(), "cast");
    // Entering the state casts nothing by itself; the effects wait for the cast events.
    EXPECT_TRUE(probes.ids.empty());
    events->DoCast(0);
    events->DoCast(1);
    events->DoCast(2);
    EXPECT_EQ(probes.ids, (std::vector<int>{21, 22, 23}));
    probes.ids.clear();
    // Step 3 is one past the last extra effect and starts the main effect and both extras, just as
    // DoCastAll() does.
    events->DoCast(3);
    events->DoCastAll();
    EXPECT_EQ(probes.ids, (std::vector<int>{21, 22, 23, 21, 22, 23}));
    // The end of the animation ends the skill and goes back to moving.
    events->CastOver();
    EXPECT_EQ(animator->CurrentState(), "move");
    EXPECT_TRUE(events->OnCast.empty());
    // The listener is gone as soon as CastOver() returns; the skill's own end is looked for a
    // frame later.
    Frames(1);
    EXPECT_TRUE(Mgr().IsDirty(skill));
}

TEST_F(AnimationSkillTest, ASecondAnimationSkillSilencesTheFirst) {
    const int caster = AnimatedCaster();
    const int first = Mgr().AddSkill(990004, caster, -1, nullptr);
    Frames(1);
    Mgr().AddSkill(990004, caster, -1, nullptr);
    Frames(1);
    // Only the second skill is still listening, so one event starts one probe and not two.
    events->DoCast(0);
    EXPECT_EQ(Started(21), 1);
    events->CastOver();
    Frames(3);
    // The first never hears its end and lives on until it is removed.
    EXPECT_FALSE(Mgr().IsDirty(first));
}

TEST_F(AnimationSkillTest, ACasterWithoutAnimatorEndsTheSkillAtOnce) {
    // Caster() adds no display object, so no cast event or end of animation could ever reach the
    // skill. It has to end by itself or it would stay in the pool.
    const int caster = Caster();
    const int skill = Mgr().AddSkill(990004, caster, -1, nullptr);
    Frames(3);
    EXPECT_TRUE(probes.ids.empty());
    EXPECT_FALSE(Pools().SkillPool->Has(skill));
}

} // namespace
