/*
 * Checks the character formulas on small attribute sets built by hand, without a running battle.
 * Value formulas are called directly with a base value, while the timed ones are registered on a
 * set and driven through Update. Damage is tested by putting the shared random generator in a
 * fixed state, striking once and then counting how far the generator moved. That count matters
 * because battle results depend on the sequence of draws, so a formula that draws once more or
 * once less would shift the rolls after it.
 */
#include "battle/bridge/AttrCharFormula.h"
#include "shell/math/MathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Attr = GameConfig::Enum::Attribute;
using GameConfig::Enum::DamageType;

using Values = std::vector<std::pair<int, float>>;

constexpr int Id(Attr a) {
    return static_cast<int>(a);
}

// The values go in as plain floats without formulas, so a test reads back just what it put in.
std::shared_ptr<Attributes> SetOf(const Values& values) {
    auto set = Attributes::New();
    for (auto [id, value] : values) {
        set->AddAttribute<float>(id, value);
    }
    return set;
}

// A living character: IS_LIVE follows its hit points.
std::shared_ptr<Attributes> Character(const Values& values, bool special = false) {
    auto set = SetOf(values);
    // The formula makes the flag depend on HP, so a character built with 0 hit points counts as
    // dead in spite of the true passed here.
    set->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
    set->AddAttribute<bool>(AttrCharMap::IS_SPECIAL_MONSTER, special);
    return set;
}

// How many steps the battle generator took since it stood at `before`.
int StepsSince(std::uint32_t before) {
    // Replays the generator's xorshift step from the old state until it meets the current one. The
    // comparison comes before the step, so an untouched generator gives 0, and up to 7 draws can
    // be recognised; beyond that the answer is -1, which matches no expected count.
    std::uint32_t x = before;
    for (int steps = 0; steps < 8; ++steps) {
        if (x == MathHelper::random.State()) {
            return steps;
        }
        // These shifts must stay the same as the generator's own, or no draw would be recognised.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
    }
    return -1;
}

TEST(CharacterFormulas, EachValueFormulaAgainstItsRule) {
    using F = void (*)(Attributes&, float, float&);
    struct Case {
        std::string name;
        F formula;
        float base;
        Values others;
        float expected;
    };
    // Expected values are written as sums to show which bonus scales which part. Max hp is 1.5 *
    // (100 + 20 + 60) = 270: the equipment bonus raises only the 40 from equipment, the general
    // one the whole. Damage follows the same pattern with (10 + 2 + 10) * 2 = 44. For move speed
    // the base bonus lifts 4 to 6, the flat 1 joins unscaled, and the final tenth applies to both,
    // giving 7.7. Bullet size and speed multiply their two bonuses instead of adding them, giving
    // 1.8 and 5.
    const std::vector<Case> cases = {
        {"max hp",
         AttrCharFormula::AttrCalculateMaxHp,
         100.0f,
         {{Id(Attr::EXT_PRE_HP), 0.5f},
          {Id(Attr::EXT_HP), 20.0f},
          {Id(Attr::EQUIPMENT_HP), 40.0f},
          {Id(Attr::PRE_EQUOP_BASE_ATTR), 0.5f}},
         1.5f * (100.0f + 20.0f + 40.0f * 1.5f)},
        {"damage",
         AttrCharFormula::AttrCalculateDamage,
         10.0f,
         {{Id(Attr::EXT_DAMAGE), 2.0f},
          {Id(Attr::EQUIPMENT_DAMAGE), 8.0f},
          {Id(Attr::PRE_EQUOP_BASE_ATTR), 0.25f},
          {Id(Attr::EXT_PRE_DAMAGE), 1.0f}},
         (10.0f + 2.0f + 8.0f * 1.25f) * 2.0f},
        {"reduce hurt",
         AttrCharFormula::AttrCalculateReduceHurt,
         0.1f,
         {{Id(Attr::EXT_REDUCE_HURT), 0.2f}},
         0.1f + 0.2f},
        {"move speed",
         AttrCharFormula::AttrCalculateMoveSpeed,
         4.0f,
         {{Id(Attr::EXT_MOVE_SPEED), 1.0f},
          {Id(Attr::PRE_BASE_MOVE_SPEED), 0.5f},
          {Id(Attr::EXT_PRE_MOVE_SPEED), 0.1f}},
         (1.0f + 4.0f * 1.5f) * 1.1f},
        {"pick range",
         AttrCharFormula::AttrCalculatePickRange,
         2.0f,
         {{Id(Attr::EXT_PRE_PICK_RANGE), 0.5f}},
         3.0f},
        {"crit rate",
         AttrCharFormula::AttrCalculaterCritRate,
         0.05f,
         {{Id(Attr::EXT_CRIT_RATE), 0.1f}},
         0.05f + 0.1f},
        {"crit damage",
         AttrCharFormula::AttrCalculateCritRateDamage,
         0.5f,
         {{Id(Attr::EXT_CRIT_DAMAGE), 0.25f}},
         0.75f},
        {"revive times",
         AttrCharFormula::AttrCalculateReviveTimes,
         1.0f,
         {{Id(Attr::EXT_REVIVE_TIMES), 2.0f}},
         3.0f},
        {"bullet size",
         AttrCharFormula::AttrCaculateBulletSize,
         1.0f,
         {{Id(Attr::PRE_BULLET_BASE_SIZE), 0.5f}, {Id(Attr::EXT_PRE_BULLET_SIZE), 0.2f}},
         1.5f * 1.2f},
        {"bullet speed",
         AttrCharFormula::AttrCaculateBulletSpeed,
         2.0f,
         {{Id(Attr::PRE_BULLET_BASE_SPEED), 0.25f}, {Id(Attr::EXT_PRE_BULLET_SPEED), 1.0f}},
         2.0f * 1.25f * 2.0f},
    };
    for (const Case& c : cases) {
        auto set = SetOf(c.others);
        // The running value is ignored: each writes its result from the base value.
        float value = -999.0f;
        c.formula(*set, c.base, value);
        EXPECT_FLOAT_EQ(value, c.expected) << c.name;
    }

    auto set = SetOf({{AttrCharMap::HP, 0.0f}, {AttrCharMap::DAMAGE_PROTECTED_INTERVAL, 0.1f}});
    bool flag = true;
    AttrCharFormula::AttrIsLive(*set, true, flag);
    EXPECT_FALSE(flag);
    // The flag is false after the call above, so the true expected next has to come from the
    // interval of 0.1 still left.
    AttrCharFormula::AttrIsDamageProtected(*set, false, flag);
    EXPECT_TRUE(flag);
}

TEST(CharacterFormulas, RegenerationEveryFiveSecondsAndProtectionCountsDown) {
    auto set = SetOf({{AttrCharMap::HP, 195.0f},
                      {AttrCharMap::MAX_HP, 200.0f},
                      {Id(Attr::RESUME_HP5), 0.1f},
                      {AttrCharMap::DAMAGE_PROTECTED_INTERVAL, 0.05f}});
    set->AddFormula(AttrCharFormula::DoResumeHP5{});
    set->AddFormula(AttrCharFormula::DoDamageProtectedDecre);
    // Four seconds do not reach the five, so nothing heals yet. The protection started above zero
    // and is lowered by the whole frame, 0.05 - 4 = -3.95, without stopping at 0.
    set->Update(4.0f);
    EXPECT_EQ(set->GetValue<float>(AttrCharMap::HP), 195.0f);
    EXPECT_FLOAT_EQ(set->GetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL), -3.95f);
    // The frame overshoots five seconds; the timer restarts from 0 all the same.
    set->Update(1.5f);
    // The timer passes five at 5.5 and the heal is a tenth of 200; 195 + 20 would be 215, so the
    // maximum caps it.
    EXPECT_EQ(set->GetValue<float>(AttrCharMap::HP), 200.0f);
    set->SetValue<float>(AttrCharMap::HP, 100.0f);
    // Had the extra half second been carried over, the timer would stand at 5.4 here and heal too
    // early.
    set->Update(4.9f);
    EXPECT_EQ(set->GetValue<float>(AttrCharMap::HP), 100.0f);
    set->Update(0.1f);
    // 4.9 + 0.1 completes the five seconds, and 100 + 20 stays below the maximum.
    EXPECT_EQ(set->GetValue<float>(AttrCharMap::HP), 120.0f);
    // A protection already run out is not counted further.
    EXPECT_FLOAT_EQ(set->GetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL), -3.95f);

    // A sum that is no number heals to the maximum; two registrations keep separate timers.
    auto other =
        SetOf({{AttrCharMap::HP, std::numeric_limits<float>::quiet_NaN()}, {AttrCharMap::MAX_HP, 50.0f}});
    AttrCharFormula::DoResumeHP5 regeneration;
    other->AddFormula(regeneration);
    // The first registration has its timer at 0 and the second starts at 4, so the single second
    // below brings just the second one to five.
    regeneration.time = 4.0f;
    other->AddFormula(regeneration);
    other->Update(1.0f);
    EXPECT_EQ(other->GetValue<float>(AttrCharMap::HP), 50.0f);
}

TEST(CharacterFormulas, CureScalesTheHealOfTheOneHealed) {
    auto set = SetOf({{AttrCharMap::MAX_HP, 100.0f}, {Id(Attr::EXT_PRE_CURE), 0.5f}});
    // The flat 10 and a fifth of the maximum 100 make 30, and the cure bonus of one half raises
    // that to 45.
    EXPECT_FLOAT_EQ(AttrCharFormula::CaculateCure(*set, 10.0f, 0.2f), 45.0f);
}

// One hit with the generator at a fixed state, and how many draws it took.
struct Hit {
    float damage = 0.0f;
    float realDamage = 0.0f;
    bool crit = false;
    bool superCrit = false;
    // Two draws are the usual cost of a hit, one for the crit and one for the tenfold roll, so
    // table rows give a number only when theirs differs.
    int draws = 2;
    // Compares the floats exactly, which is fine for the zeros it is used on; the table compares
    // field by field with a tolerance.
    bool operator==(const Hit&) const = default;
};

Hit Strike(Attributes& caster, Attributes& target, DamageType type, float ratio) {
    MathHelper::random.InitState(12345);
    const std::uint32_t before = MathHelper::random.State();
    // Starts from values no row expects together, so an output the formula forgets to write shows
    // up as a failure.
    Hit hit{-1.0f, -1.0f, true, true, 0};
    hit.damage = AttrCharFormula::CalculateDamage(caster, target, type, ratio, hit.realDamage, hit.crit,
                                                  hit.superCrit);
    hit.draws = StepsSince(before);
    return hit;
}

// GoogleTest uses this to print a readable hit when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Hit& hit) {
    return out << hit.damage << "/" << hit.realDamage << (hit.crit ? " crit" : "")
               << (hit.superCrit ? " x10" : "") << " draws " << hit.draws;
}

// Two thresholds compare the target's share of hit points with an attribute. With EXT_PRE_HP_HURT
// at 0.4 a full target lies above it and takes 9 of 30. At 300 of 500 the share is 0.6: below the
// 0.9 of that threshold, so no cut applies, but above the 0.5 of EXT_PRE_HP_FULL_HURT, so 30
// becomes 60. With a maximum of 0 there is no share to compare; the hit keeps its 30 and the real
// damage stops at the 10 hit points left.
TEST(CharacterFormulas, DamageTableWithTheDrawsEachHitTakes) {
    struct Case {
        std::string name;
        Values caster;
        Values target;
        Hit expected;
        bool special = false;
        DamageType type = DamageType::ALL;
        float ratio = 1.0f;
    };
    // Targets have HP 500 of 500 unless they say otherwise.
    const Values full = {{AttrCharMap::HP, 500.0f}, {AttrCharMap::MAX_HP, 500.0f}};
    // Takes its list by value so that each row can add to its own copy before the full hit points
    // are appended.
    auto with = [&full](Values more) {
        more.insert(more.end(), full.begin(), full.end());
        return more;
    };
    // Armour is stored as a negative number: 10 - 15 falls below zero and the result is held at 1,
    // as it is for a reduction of 1.5 in either sign. General and bullet reduction add up, so 0.25
    // + 0.25 halves 20 to 10. A crit doubles 20 and its bonus of one half makes 60; it takes one
    // draw because the tenfold roll is skipped, even at a chance of 1. A chance to kill outright
    // costs a third draw, also against a special monster, where it has no effect. Real damage is
    // the hit limited to the hit points left.
    const std::vector<Case> cases = {
        {"plain", {{Id(Attr::DAMAGE), 20.0f}}, full, {20.0f, 20.0f}},
        {"armour above damage", {{Id(Attr::DAMAGE), 10.0f}}, with({{Id(Attr::ARMOR), -15.0f}}), {1.0f, 1.0f}},
        {"reduction 1.5", {{Id(Attr::DAMAGE), 20.0f}}, with({{Id(Attr::REDUCE_HURT), 1.5f}}), {1.0f, 1.0f}},
        {"reduction -1.5", {{Id(Attr::DAMAGE), 20.0f}}, with({{Id(Attr::REDUCE_HURT), -1.5f}}), {1.0f, 1.0f}},
        {.name = "bullet reduction",
         .caster = {{Id(Attr::DAMAGE), 20.0f}},
         .target = with({{Id(Attr::REDUCE_HURT), 0.25f},
                         {Id(Attr::PRE_REDUCE_BULLET), 0.25f},
                         {Id(Attr::PRE_REDUCE_COLLISTION), 0.5f}}),
         .expected = {10.0f, 10.0f},
         .type = DamageType::BULLET},
        {.name = "collision reduction",
         .caster = {{Id(Attr::DAMAGE), 20.0f}},
         .target = with({{Id(Attr::PRE_REDUCE_BULLET), 0.5f}, {Id(Attr::PRE_REDUCE_COLLISTION), 0.25f}}),
         .expected = {15.0f, 15.0f},
         .type = DamageType::COLLISTION},
        {.name = "other ignores both",
         .caster = {{Id(Attr::DAMAGE), 20.0f}},
         .target = with({{Id(Attr::PRE_REDUCE_BULLET), 0.5f}, {Id(Attr::PRE_REDUCE_COLLISTION), 0.5f}}),
         .expected = {20.0f, 20.0f},
         .type = DamageType::OTHER},
        {.name = "ratio",
         .caster = {{Id(Attr::DAMAGE), 20.0f}},
         .target = full,
         .expected = {50.0f, 50.0f},
         .ratio = 2.5f},
        {.name = "special bonus",
         .caster = {{Id(Attr::DAMAGE), 20.0f}, {Id(Attr::EXT_PRE_SPECIAL_DAMAGE), 0.5f}},
         .target = full,
         .expected = {30.0f, 30.0f},
         .special = true},
        {"always crit",
         {{Id(Attr::DAMAGE), 20.0f},
          {Id(Attr::CRIT_RATE), 1.0f},
          {Id(Attr::CRIT_DAMAGE), 0.5f},
          {Id(Attr::PRE_DAMAGE_10), 1.0f}},
         full,
         {60.0f, 60.0f, true, false, 1}},
        {"always tenfold",
         {{Id(Attr::DAMAGE), 20.0f}, {Id(Attr::PRE_DAMAGE_10), 1.0f}},
         full,
         {200.0f, 200.0f, false, true}},
        {"real damage capped by hit points",
         {{Id(Attr::DAMAGE), 80.0f}},
         {{AttrCharMap::HP, 30.0f}, {AttrCharMap::MAX_HP, 500.0f}},
         {80.0f, 30.0f}},
        {"outright kill",
         {{Id(Attr::DAMAGE), 20.0f}, {Id(Attr::PRE_KILL_NORMAL_MONSTER), 1.0f}},
         full,
         {500.0f, 500.0f, false, false, 3}},
        {.name = "no outright kill of an elite",
         .caster = {{Id(Attr::DAMAGE), 20.0f}, {Id(Attr::PRE_KILL_NORMAL_MONSTER), 1.0f}},
         .target = full,
         .expected = {20.0f, 20.0f, false, false, 3},
         .special = true},
        {"healthy target",
         {{Id(Attr::DAMAGE), 30.0f}, {Id(Attr::EXT_PRE_HP_HURT), 0.4f}},
         full,
         {9.0f, 9.0f}},
        {"doubled below the healthy threshold",
         {{Id(Attr::DAMAGE), 30.0f},
          {Id(Attr::EXT_PRE_HP_HURT), 0.9f},
          {Id(Attr::EXT_PRE_HP_FULL_HURT), 0.5f}},
         {{AttrCharMap::HP, 300.0f}, {AttrCharMap::MAX_HP, 500.0f}},
         {60.0f, 60.0f}},
        // Without a healthy threshold of its own the doubling alone applies, not a sixth of the hit.
        {"doubling alone",
         {{Id(Attr::DAMAGE), 30.0f}, {Id(Attr::EXT_PRE_HP_FULL_HURT), 0.5f}},
         full,
         {60.0f, 60.0f}},
        {"no maximum takes no threshold",
         {{Id(Attr::DAMAGE), 30.0f}, {Id(Attr::EXT_PRE_HP_HURT), 0.4f}},
         {{AttrCharMap::HP, 10.0f}, {AttrCharMap::MAX_HP, 0.0f}},
         {30.0f, 10.0f}},
        {"dead target",
         {{Id(Attr::DAMAGE), 20.0f}},
         {{AttrCharMap::HP, 0.0f}, {AttrCharMap::MAX_HP, 500.0f}},
         {0.0f, 0.0f, false, false, 0}},
    };
    for (const Case& c : cases) {
        Values casterValues = c.caster;
        // A dead caster deals nothing, and the rows leave the caster's hit points out, so each one
        // gets a single point here.
        casterValues.push_back({AttrCharMap::HP, 1.0f});
        auto caster = Character(casterValues);
        auto target = Character(c.target, c.special);
        const Hit hit = Strike(*caster, *target, c.type, c.ratio);
        EXPECT_FLOAT_EQ(hit.damage, c.expected.damage) << c.name;
        EXPECT_FLOAT_EQ(hit.realDamage, c.expected.realDamage) << c.name;
        EXPECT_EQ(hit.crit, c.expected.crit) << c.name;
        EXPECT_EQ(hit.superCrit, c.expected.superCrit) << c.name;
        // A right damage value with a wrong number of draws is still a failure, as later rolls in
        // a battle would change.
        EXPECT_EQ(hit.draws, c.expected.draws) << c.name;
    }
}

TEST(CharacterFormulas, NoHitOnADeadCasterOrAProtectedTargetAndNoDraw) {
    // A certain crit makes a hit that slips through visible in the flags as well as in the damage.
    auto alive = Character({{Id(Attr::DAMAGE), 20.0f}, {Id(Attr::CRIT_RATE), 1.0f}, {AttrCharMap::HP, 1.0f}});
    auto dead = Character({{Id(Attr::DAMAGE), 20.0f}, {AttrCharMap::HP, 0.0f}});
    auto target = Character({{AttrCharMap::HP, 10.0f}});
    auto loved = Character({{AttrCharMap::HP, 10.0f}});
    loved->AddAttribute<bool>(AttrCharMap::GOD_LOVE, true);
    // The pairs are a dead caster, a dead target and an invulnerable one; the same dead character
    // serves on both sides.
    const std::pair<Attributes*, Attributes*> hits[] = {
        {dead.get(), target.get()}, {alive.get(), dead.get()}, {alive.get(), loved.get()}};
    for (auto [caster, hit] : hits) {
        // Zero draws show that the formula gave up before rolling, and the cleared flags that it
        // still wrote its outputs.
        EXPECT_EQ(Strike(*caster, *hit, DamageType::ALL, 1.0f), (Hit{0.0f, 0.0f, false, false, 0}));
    }
}

} // namespace
