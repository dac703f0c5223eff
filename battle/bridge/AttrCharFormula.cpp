/*
 * Computes the outcome of a hit or a heal from attribute sets, and supplies the formulas that
 * derive one attribute from others. CalculateDamage and CaculateCure only return numbers: neither
 * writes hit points, so applying the result is up to the caller. The value formulas overwrite a
 * cell's running value from its base and other cells of the same set. Such a cell keeps its result
 * until it is dirtied or updated, so a change in a source attribute shows after the next
 * Attributes::Update or UpdateValue. The two Do formulas take the frame time and write back into
 * the set.
 */
#include "battle/bridge/AttrCharFormula.h"

#include "shell/math/MathHelper.h"

#include <algorithm>
#include <cmath>

using GameConfig::Enum::DamageType;

using Attr = GameConfig::Enum::Attribute;

// Takes armour off first, then multiplies by reduction, hit point share, special target bonus,
// damageRatio and critical hit, in that order. The floor of 1 comes after these, so armour above
// the damage still ends as a hit of 1.
float AttrCharFormula::CalculateDamage(Attributes& c, Attributes& t, DamageType type, float damageRatio,
                                       float& realDamage, bool& crit, bool& superCrit) {
    crit = false;
    superCrit = false;
    // An absent cell reads as false, so a set without IS_LIVE counts as dead and neither deals nor
    // takes damage. Leaving here also draws no random number.
    if (!c.GetValue<bool>(AttrCharMap::IS_LIVE) || !t.GetValue<bool>(AttrCharMap::IS_LIVE) ||
        t.GetValue<bool>(AttrCharMap::GOD_LOVE)) {
        realDamage = 0.0f;
        return 0.0f;
    }
    float reduce = t.GetValue(Attr::REDUCE_HURT);
    if (type == DamageType::BULLET) {
        reduce += t.GetValue(Attr::PRE_REDUCE_BULLET);
    } else if (type == DamageType::COLLISTION) {
        reduce += t.GetValue(Attr::PRE_REDUCE_COLLISTION);
    }
    float factor = 1.0f - std::abs(reduce);
    // NaN passes through std::clamp unchanged, so it is tested first. With REDUCE_HURT 0.2 and
    // PRE_REDUCE_BULLET 0.1 a bullet keeps 0.7; a damage of 50 against armour 10 then gives 28.
    factor = std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
    float d = (c.GetValue(Attr::DAMAGE) - std::abs(t.GetValue(Attr::ARMOR))) * factor;

    const float hurt = c.GetValue(Attr::EXT_PRE_HP_HURT);
    const float fullHurt = c.GetValue(Attr::EXT_PRE_HP_FULL_HURT);
    const float targetMax = t.GetValue<float>(AttrCharMap::MAX_HP);
    // Without its own threshold the healthy-target factor would cut every hit to a sixth; a target
    // without maximum hit points has no share of them to compare.
    if ((hurt > 0.0f || fullHurt > 0.0f) && targetMax > 0.0f) {
        const float ratio = t.GetValue<float>(AttrCharMap::HP) / targetMax;
        // At most one of the two factors applies, and this threshold is tried first. With hurt 0.8
        // and a target at 90 of 100 hit points, the damage is multiplied by 1.3 / 3, about 0.43.
        if (hurt > 0.0f && ratio >= hurt) {
            d *= (hurt + 0.5f) / 3.0f;
        } else if (ratio >= fullHurt) {
            d *= 2.0f;
        }
    }
    if (t.GetValue<bool>(AttrCharMap::IS_SPECIAL_MONSTER)) {
        d *= 1.0f + c.GetValue(Attr::EXT_PRE_SPECIAL_DAMAGE);
    }
    d *= damageRatio;

    XorShiftRandom& random = MathHelper::random;
    if (random.NextFloat() < c.GetValue(Attr::CRIT_RATE)) {
        crit = true;
        // CRIT_DAMAGE raises the doubled hit: 0.5 makes it 2 x 1.5 = 3 times the damage.
        d = d * 2.0f * (1.0f + c.GetValue(Attr::CRIT_DAMAGE));
    } else if (random.NextFloat() < c.GetValue(Attr::PRE_DAMAGE_10)) {
        superCrit = true;
        d *= 10.0f;
    }
    // A hit that lands deals at least 1; a damage that is no number stays so.
    float damage = std::isnan(d) ? d : std::max(d, 1.0f);
    const float hp = t.GetValue<float>(AttrCharMap::HP);
    const float killChance = c.GetValue(Attr::PRE_KILL_NORMAL_MONSTER);
    // The special monster test stands after the draw, so such a target uses up a random number too
    // and the sequence does not depend on the kind of target.
    if (killChance > 0.0f && random.NextFloat() < killChance &&
        !t.GetValue<bool>(AttrCharMap::IS_SPECIAL_MONSTER)) {
        // The larger value wins, so a hit already above the remaining hit points is not lowered to
        // them.
        damage = std::isnan(damage) ? hp : std::max(damage, hp);
    }
    // A hit of 120 on 50 hit points returns 120 with realDamage 50. When the damage is NaN,
    // realDamage is all remaining hit points while the return value stays NaN.
    realDamage = std::isnan(damage) ? hp : std::min(damage, hp);
    return damage;
}

// The result is not limited to the missing hit points. With MAX_HP 200, percent 0.1, value 5 and
// EXT_PRE_CURE 0.2 it is (20 + 5) x 1.2 = 30.
float AttrCharFormula::CaculateCure(Attributes& c, float value, float percent) {
    return (c.GetValue<float>(AttrCharMap::MAX_HP) * percent + value) *
           (1.0f + c.GetValue(Attr::EXT_PRE_CURE));
}

// The base value is ignored: life follows from HP alone, and an HP of NaN compares false and reads
// as dead.
void AttrCharFormula::AttrIsLive(Attributes& attributies, bool, bool& value) {
    value = attributies.GetValue<float>(AttrCharMap::HP) > 0.0f;
}

void AttrCharFormula::AttrIsDamageProtected(Attributes& attributies, bool, bool& value) {
    value = attributies.GetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL) > 0.0f;
}

// EXT_PRE_HP scales the whole sum, PRE_EQUOP_BASE_ATTR only the equipment part. Base 100, EXT_HP
// 20, EQUIPMENT_HP 50 with 0.1 and EXT_PRE_HP 0.2 give (100 + 20 + 55) x 1.2 = 210.
void AttrCharFormula::AttrCalculateMaxHp(Attributes& a, float base, float& value) {
    value = (1.0f + a.GetValue(Attr::EXT_PRE_HP)) *
            (base + a.GetValue(Attr::EXT_HP) +
             a.GetValue(Attr::EQUIPMENT_HP) * (1.0f + a.GetValue(Attr::PRE_EQUOP_BASE_ATTR)));
}

// PRE_EQUOP_BASE_ATTR feeds the maximum hit points as well, so changing it moves both results.
void AttrCharFormula::AttrCalculateDamage(Attributes& a, float base, float& value) {
    value = (base + a.GetValue(Attr::EXT_DAMAGE) +
             a.GetValue(Attr::EQUIPMENT_DAMAGE) * (1.0f + a.GetValue(Attr::PRE_EQUOP_BASE_ATTR))) *
            (1.0f + a.GetValue(Attr::EXT_PRE_DAMAGE));
}

// The sum is not bounded here; CalculateDamage clamps the factor it makes from it.
void AttrCharFormula::AttrCalculateReduceHurt(Attributes& a, float base, float& value) {
    value = base + a.GetValue(Attr::EXT_REDUCE_HURT);
}

// PRE_BASE_MOVE_SPEED scales the base only, while EXT_PRE_MOVE_SPEED also scales the flat bonus:
// base 4 with 0.25, flat 1 and 0.5 gives (1 + 5) x 1.5 = 9.
void AttrCharFormula::AttrCalculateMoveSpeed(Attributes& a, float base, float& value) {
    value = (a.GetValue(Attr::EXT_MOVE_SPEED) + base * (1.0f + a.GetValue(Attr::PRE_BASE_MOVE_SPEED))) *
            (1.0f + a.GetValue(Attr::EXT_PRE_MOVE_SPEED));
}

void AttrCharFormula::AttrCalculatePickRange(Attributes& a, float base, float& value) {
    value = base * (1.0f + a.GetValue(Attr::EXT_PRE_PICK_RANGE));
}

void AttrCharFormula::AttrCalculaterCritRate(Attributes& a, float base, float& value) {
    value = base + a.GetValue(Attr::EXT_CRIT_RATE);
}

void AttrCharFormula::AttrCalculateCritRateDamage(Attributes& a, float base, float& value) {
    value = base + a.GetValue(Attr::EXT_CRIT_DAMAGE);
}

void AttrCharFormula::AttrCalculateReviveTimes(Attributes& a, float base, float& value) {
    value = base + a.GetValue(Attr::EXT_REVIVE_TIMES);
}

// The two shares multiply rather than add: 0.5 and 0.5 give 2.25 times the base, not 2.
void AttrCharFormula::AttrCaculateBulletSize(Attributes& a, float base, float& value) {
    value = base * (1.0f + a.GetValue(Attr::PRE_BULLET_BASE_SIZE)) *
            (1.0f + a.GetValue(Attr::EXT_PRE_BULLET_SIZE));
}

void AttrCharFormula::AttrCaculateBulletSpeed(Attributes& a, float base, float& value) {
    value = base * (1.0f + a.GetValue(Attr::PRE_BULLET_BASE_SPEED)) *
            (1.0f + a.GetValue(Attr::EXT_PRE_BULLET_SPEED));
}

void AttrCharFormula::DoResumeHP5::operator()(Attributes& a, float dt) {
    time += dt;
    if (time < 5.0f) {
        return;
    }
    // The overshoot is dropped and one call heals at most once, however long dt is: 4.9 + 0.3
    // heals once and counts again from 0.
    time = 0.0f;
    const float max = a.GetValue<float>(AttrCharMap::MAX_HP);
    const float hp = max * a.GetValue(Attr::RESUME_HP5) + a.GetValue<float>(AttrCharMap::HP);
    // The NaN test is needed because std::max and std::min would hand NaN on in this argument
    // order. With a maximum of 200, RESUME_HP5 0.05 and 150 hit points the new value is 160.
    a.SetValue<float>(AttrCharMap::HP, std::isnan(hp) ? max : std::min(std::max(hp, 0.0f), max));
}

void AttrCharFormula::DoDamageProtectedDecre(Attributes& a, float dt) {
    const float left = a.GetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL);
    if (left > 0.0f) {
        // The last step may end below zero, as 0.1 - 0.25 does; AttrIsDamageProtected reads that
        // as unprotected, and the test above stops further counting.
        a.SetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL, left - dt);
    }
}
