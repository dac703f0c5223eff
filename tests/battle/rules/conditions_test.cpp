/*
 * Feeds reports to effect conditions and counts how often their callbacks run. The first two tests
 * register conditions directly and send data through TrackCondition, which addresses them by type
 * and not by row id. The last two go through a CONDITION_TRIGGER effect, where the fixture's
 * probes record the effects that a met condition creates. Conditions keep their progress between
 * reports, so the order of the steps matters.
 */
#include "rules_fixture.h"

#include <any>
#include <string>
#include <vector>

namespace {

using GameConfig::Enum::DamageType;
using GameConfig::Enum::EffectConditionType;
using GameConfig::Enum::EffectType;

using ConditionsTest = RulesBattle;

std::shared_ptr<Attributes> Health(float hp, float max) {
    auto set = Attributes::New();
    set->AddAttribute<float>(AttrCharMap::HP, hp);
    set->AddAttribute<float>(AttrCharMap::MAX_HP, max);
    return set;
}

TEST_F(ConditionsTest, EachKindCountsItsReportsAndResetsAfterFiring) {
    struct Step {
        // The held type matters as much as the value: counts are int, the heal is a float, health
        // is a shared attribute set, and {} is an empty any.
        std::any data;
        bool fires;
    };
    struct Case {
        std::string name;
        EffectConditionType type;
        int id;
        std::vector<Step> steps;
    };
    const auto bullet = DamageType::BULLET;
    const auto collision = DamageType::COLLISTION;
    // One condition instance takes all steps of its case, so progress carries over: in "bullet
    // hurts only" the collisions add nothing, the second bullet fires, and the third starts a new
    // count.
    const std::vector<Case> cases = {
        // 25 then 7 reach 30 once; the surplus of 2 is lost, so 29 more do not fire.
        {"kills", EffectConditionType::KILLS, 990001, {{25, false}, {7, true}, {29, false}, {1, true}}},
        {"special kills", EffectConditionType::SPECIAL_KILLS, 990001, {{1, false}, {1, true}, {1, false}}},
        {"bullet hurts only",
         EffectConditionType::HURT,
         990001,
         {{collision, false}, {bullet, false}, {collision, false}, {bullet, true}, {bullet, false}}},
        {"every hurt", EffectConditionType::HURT, 990002, {{collision, false}, {bullet, true}}},
        {"revives", EffectConditionType::REVIVE, 990001, {{{}, false}, {{}, true}, {{}, false}}},
        {"weapon attacks",
         EffectConditionType::WEAPON_ATTACK,
         990001,
         {{{}, false}, {{}, false}, {{}, true}, {{}, false}}},
        {"target below 30 per cent",
         EffectConditionType::TARGET_HP,
         990001,
         {{Health(50.0f, 100.0f), false}, {Health(20.0f, 100.0f), true}, {Health(29.0f, 100.0f), true}}},
        {"unknown comparison always holds",
         EffectConditionType::SELF_HP,
         990002,
         {{Health(90.0f, 100.0f), true}}},
        {"buff gained", EffectConditionType::GET_BUFF, 990001, {{5, false}, {990003, true}, {990001, true}}},
        {"buff lost", EffectConditionType::REMOVE_BUFF, 990001, {{990001, true}, {4, false}}},
        {"bullet kill", EffectConditionType::BULLET_KILLS, 990001, {{3, false}, {7, true}}},
        {"heal", EffectConditionType::CURE, 0, {{12.5f, true}}},
        {"move", EffectConditionType::MOVE, 0, {{{}, true}, {{}, true}}},
    };
    for (const Case& c : cases) {
        int fired = 0;
        // The callback holds a reference to this iteration's counter, so the condition has to be
        // removed before the iteration ends. HURT also appears in two cases, and a leftover
        // condition would still receive the later reports.
        IEffectCondition* cond = Effects().RegisterCondition({c.type, c.id}, [&] { ++fired; });
        ASSERT_NE(cond, nullptr) << c.name;
        EXPECT_EQ(cond->GetCondType(), c.type);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const int before = fired;
            Effects().TrackCondition(c.type, c.steps[i].data);
            // Comparing the difference with exactly 1 or 0 also catches a callback that runs twice
            // for one report.
            EXPECT_EQ(fired - before, c.steps[i].fires ? 1 : 0) << c.name << " step " << i;
        }
        Effects().RemoveCondition(cond);
    }
}

TEST_F(ConditionsTest, AMissingRowOrUnreadableReportIsLoggedAndNeverFires) {
    // Capturing starts before the registrations, so an error counts whether it is logged on
    // registering or on reporting.
    engine::log::Capture capture;
    int fired = 0;
    Effects().RegisterCondition({EffectConditionType::KILLS, 4242}, [&] { ++fired; });
    Effects().RegisterCondition({EffectConditionType::BULLET_KILLS, 990001}, [&] { ++fired; });
    Effects().TrackCondition(EffectConditionType::KILLS, 100);
    // The int 7 fires this same row in the table above, so only the type of the data differs here.
    Effects().TrackCondition(EffectConditionType::BULLET_KILLS, std::string("7"));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "has no row 4242"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "data it cannot read"), 1);
}

TEST_F(ConditionsTest, TriggerCreatesItsEffectsAtMostOncePerCooldown) {
    const int hero = Hero();
    Effect(EffectType::CONDITION_TRIGGER, 990001, hero);
    Frames(1);
    // Fired at 0 s, 4 s and 11 s of battle time: effects at 0 s and 11 s.
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_EQ(probes.inits, 1);
    Frames(4 * 60);
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_EQ(probes.inits, 1);
    Frames(7 * 60);
    // The last firing was at 0 s, so the gap is 4 s at the blocked report and 4 + 7 = 11 s here;
    // the row's cooldown must lie between them.
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_EQ(probes.inits, 2);
    EXPECT_EQ(probes.ids, (std::vector<int>{1, 1}));
}

TEST_F(ConditionsTest, TriggerWithoutCooldownFiresEveryTimeAndGoesWithItsCaster) {
    const int hero = Hero();
    Effect(EffectType::CONDITION_TRIGGER, 990002, hero);
    Frames(1);
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    // Each report creates effects 1 and 2 in that order, with no frame needed between the reports.
    EXPECT_EQ(probes.ids, (std::vector<int>{1, 2, 1, 2}));
    // Its caster dies: the trigger ends and its condition leaves the registry.
    EXPECT_EQ(Effects().LiveConditions(EffectConditionType::KILLS), 1u);
    Mgr().RemoveCaster(hero);
    Frames(3);
    EXPECT_EQ(Effects().LiveConditions(EffectConditionType::KILLS), 0u);
}

} // namespace
