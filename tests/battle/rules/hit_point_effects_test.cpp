/*
 * Runs damage, healing, revival and invulnerability effects through the battle's frames and checks
 * the hit points and what is reported about them. Fighters are made with a camp and a position, an
 * effect is created on them, and frames are run before the results are read. Conditions registered
 * with the effect service count the reports, and a recording haptics service collects the pulses.
 * The random generator is set to a fixed state before each test.
 */
#include "rules_fixture.h"

#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "shell/math/MathHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using GameComponents::Element::CharacterCamp;
using GameConfig::Enum::Attribute;
using GameConfig::Enum::EffectConditionType;
using GameConfig::Enum::EffectType;

class HitPointEffects : public RulesBattle {
protected:
    void SetUp() override {
        RulesBattle::SetUp();
        auto recorded = std::make_unique<engine::RecordingHaptics>();
        // The raw pointer has to be taken before the move below gives the recorder away. It is
        // good for reading until TearDown installs another service.
        haptics = recorded.get();
        engine::Services::Install(std::move(recorded));
        MathHelper::random.InitState(7);
    }
    void TearDown() override {
        engine::Services::Install(std::make_unique<engine::LogHaptics>());
        RulesBattle::TearDown();
    }

    int Fighter(CharacterCamp camp, float hp) {
        const int e = Caster(hp);
        Pools().CasterPool->Get(e).camp = camp;
        Pools().TransformPool->Add(e).position = {3.0f, 4.0f};
        return e;
    }
    int Hit(int caster, int target, int parent, const EffectParamList& extra = {}) {
        // The target comes first in the list, with any extra parameters behind it.
        EffectParamList params{std::make_shared<EffectParmas::TargetInfo>(target)};
        params.insert(params.end(), extra.begin(), extra.end());
        return Mgr().CreateEffect({EffectType::DAMAGE, 990001, {}}, caster, caster, parent, 1.0f, params);
    }
    int Fires(EffectConditionType type, int id) {
        // Each counter has its own allocation because the registered action keeps a pointer to it;
        // plain ints in the vector would move when it grows. The returned index is what Count
        // expects.
        counts.push_back(std::make_unique<int>(0));
        int* count = counts.back().get();
        Effects().RegisterCondition({type, id}, [count] { ++*count; });
        return static_cast<int>(counts.size()) - 1;
    }
    int Count(int index) const { return *counts[static_cast<std::size_t>(index)]; }

    engine::RecordingHaptics* haptics = nullptr;
    std::vector<std::unique_ptr<int>> counts;
};

TEST_F(HitPointEffects, AHitTakesTheFullDamageAndReportsOnlyKillsBelowZero) {
    struct Case {
        const char* name;
        CharacterCamp camp;
        float damage;
        float critRate;
        float hpAfter;
        double skillDamage;
        int kills;
        bool flash;
    };
    // A hit is taken in full, so 50 against 30 leaves -20, while the skill is credited with just
    // the 30 that were there. An exact kill ends at 0 and is not reported, since a report needs
    // hit points below zero. The crit turns 10 into 20. A neutral target loses nothing and credits
    // nothing, yet still flashes.
    const Case cases[] = {
        {"overkill", CharacterCamp::MONSTER, 50.0f, 0.0f, -20.0f, 30.0, 1, true},
        {"exact kill", CharacterCamp::MONSTER, 30.0f, 0.0f, 0.0f, 30.0, 0, true},
        {"crit doubles", CharacterCamp::MONSTER, 10.0f, 1.0f, 10.0f, 20.0, 0, true},
        {"neutral", CharacterCamp::NEUTRAL, 50.0f, 0.0f, 30.0f, 0.0, 0, true},
    };
    for (const Case& c : cases) {
        // Registered anew for each case, so kills from earlier cases are not in the count that is
        // read.
        const int kills = Fires(EffectConditionType::BULLET_KILLS, 990001);
        const int caster = Fighter(CharacterCamp::HERO, 10.0f);
        Set(caster).SetValue(Attribute::DAMAGE, c.damage);
        Set(caster).AddAttribute(Attribute::CRIT_RATE, c.critRate);
        const int target = Fighter(c.camp, 30.0f);
        // The skill is a bare entity used as the parent of the hit, and its component gathers the
        // damage dealt.
        const int skill = Mgr().World().NewEntity();
        Pools().SkillPool->Add(skill);
        auto bullet = std::make_shared<EffectParmas::BulletInfo>();
        bullet->id = 7;
        Hit(caster, target, skill, {bullet});
        Frames(1);
        EXPECT_FLOAT_EQ(Set(target).GetValue<float>(AttrCharMap::HP), c.hpAfter) << c.name;
        EXPECT_DOUBLE_EQ(Pools().SkillPool->Get(skill).damage, c.skillDamage) << c.name;
        EXPECT_EQ(Count(kills), c.kills) << c.name;
        EXPECT_EQ(Pools().ColorLerpPool->Has(target), c.flash) << c.name;
    }
}

TEST_F(HitPointEffects, TheHeroTakesOneHitPerTenthOfASecond) {
    const int hero = Fighter(CharacterCamp::HERO, 100.0f);
    host.GetGameService()->GetService<HeroService>()->heroEntity = hero;
    Set(hero).AddAttribute<bool>(AttrCharMap::IS_DAMAGE_PROTECTED, false,
                                 AttrCharFormula::AttrIsDamageProtected);
    // Starting at 0 means no protection is running, so the first hit gets through.
    Set(hero).AddAttribute<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL, 0.0f);
    Set(hero).AddFormula(AttrCharFormula::DoDamageProtectedDecre);
    const int monster = Fighter(CharacterCamp::MONSTER, 10.0f);
    const int hurts = Fires(EffectConditionType::HURT, 990002);
    Hit(monster, hero, monster);
    // This one arrives while the first hit's protection lasts and must cost nothing, leaving 90
    // and not 80.
    Hit(monster, hero, monster);
    Frames(1);
    EXPECT_FLOAT_EQ(Set(hero).GetValue<float>(AttrCharMap::HP), 90.0f);
    EXPECT_TRUE(Set(hero).GetValue<bool>(AttrCharMap::IS_DAMAGE_PROTECTED));
    // Seven frames are enough for the protection to run out, so the next hit counts again.
    Frames(7);
    Hit(monster, hero, monster);
    Frames(1);
    EXPECT_FLOAT_EQ(Set(hero).GetValue<float>(AttrCharMap::HP), 80.0f);
    // Two hits landed and gave two pulses, while this condition fired once for both; the blocked
    // hit gave no pulse.
    EXPECT_EQ(Count(hurts), 1);
    EXPECT_EQ(haptics->pulses, (std::vector<engine::HapticImpact>(2, engine::HapticImpact::Medium)));
}

TEST_F(HitPointEffects, HealsClampAtTheMaximumAndOnlyTheHeroGetsTheBoxBonus) {
    struct Case {
        const char* name;
        bool hero;
        int row;
        float hp;
        float value;
        float hpAfter;
        int reports;
    };
    // On the hero, row 990002 adds the supply of 5 and then the bonus of one half: 10 + (10 + 5) *
    // 1.5 = 32.5. A monster gets the bare 10 with the same attributes set, and its healing is not
    // reported. In the first case 90 + 50 stops at 100.
    const Case cases[] = {
        {"clamped", true, 990001, 90.0f, 50.0f, 100.0f, 1},
        {"box on the hero", true, 990002, 10.0f, 10.0f, 32.5f, 1},
        {"box on a monster", false, 990002, 10.0f, 10.0f, 20.0f, 0},
    };
    for (const Case& c : cases) {
        const int reports = Fires(EffectConditionType::CURE, 0);
        const int healed = Fighter(c.hero ? CharacterCamp::HERO : CharacterCamp::MONSTER, 100.0f);
        // The fighter is made with 100 hit points and lowered afterwards, which leaves room to
        // heal.
        Set(healed).SetValue<float>(AttrCharMap::HP, c.hp);
        Set(healed).AddAttribute(Attribute::SUPPLY_HP, 5.0f);
        Set(healed).AddAttribute(Attribute::PRE_BOX_RESUME, 0.5f);
        // With -1 no entity counts as the hero, so one left from an earlier case cannot affect the
        // monster's.
        host.GetGameService()->GetService<HeroService>()->heroEntity = c.hero ? healed : -1;
        auto cure = std::make_shared<EffectParmas::CureInfo>();
        cure->value = c.value;
        Effect(EffectType::CURE, c.row, healed, {cure});
        Frames(1);
        EXPECT_FLOAT_EQ(Set(healed).GetValue<float>(AttrCharMap::HP), c.hpAfter) << c.name;
        EXPECT_EQ(Count(reports), c.reports) << c.name;
    }
}

TEST_F(HitPointEffects, ARevivalRestoresItsShareAfterItsDelay) {
    const int hero = Hero();
    Set(hero).SetValue<float>(AttrCharMap::MAX_HP, 200.0f);
    Set(hero).SetValue<float>(AttrCharMap::HP, 0.0f);
    const int revives = Fires(EffectConditionType::REVIVE, 990002);
    Effect(EffectType::REVIVE, 990001, hero);
    Frames(15);
    // The delay is still running after 15 frames, so the hero stays at 0.
    EXPECT_FLOAT_EQ(Set(hero).GetValue<float>(AttrCharMap::HP), 0.0f);
    Frames(30);
    // Row 990001 gives back half of the maximum, 100 of 200, and with hit points above zero the
    // hero counts as living again.
    EXPECT_FLOAT_EQ(Set(hero).GetValue<float>(AttrCharMap::HP), 100.0f);
    EXPECT_TRUE(Set(hero).GetValue<bool>(AttrCharMap::IS_LIVE));
    EXPECT_EQ(Count(revives), 1);
}

TEST_F(HitPointEffects, OverlappingInvulnerabilityEndsWithTheLastOne) {
    const int hero = Hero();
    const int first = Effect(EffectType::GOD_LOVE, 1, hero);
    const int second = Effect(EffectType::GOD_LOVE, 1, hero);
    Mgr().RemoveEffect(first);
    // The second effect still holds the flag; clearing it with the first to end would cut the
    // protection short.
    EXPECT_TRUE(Set(hero).GetValue<bool>(AttrCharMap::GOD_LOVE));
    Mgr().RemoveEffect(second);
    EXPECT_FALSE(Set(hero).GetValue<bool>(AttrCharMap::GOD_LOVE));
}

} // namespace
