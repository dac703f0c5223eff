#pragma once

#include "battle/bridge/Attributes.h"
#include "config/battle/EffectRefs.h"

// The rules that tie a character's attributes together: one hit's damage, a heal's amount, the
// value formulas of derived cells and the per-tick formulas. Each value formula writes its result
// from the base value, so it is the first link of its cell.
struct AttrCharFormula {
    // The full damage of one hit; `realDamage` is the part the target's hit points can absorb. Draws
    // from the battle generator in the order crit, tenfold (without a crit), outright kill (only
    // with a kill chance), so a seeded battle replays the same hits.
    static float CalculateDamage(Attributes& casterAttrs, Attributes& targetAttrs,
                                 GameConfig::Enum::DamageType type, float damageRatio, float& realDamage,
                                 bool& crit, bool& superCrit);
    // (MAX_HP x percent + value) x (1 + EXT_PRE_CURE), all of the one healed.
    static float CaculateCure(Attributes& casterAttrs, float value, float percent);

    static void AttrIsLive(Attributes& attributies, bool baseValue, bool& value);
    static void AttrIsDamageProtected(Attributes& attributies, bool baseValue, bool& value);
    static void AttrCalculateMaxHp(Attributes& attributies, float baseValue, float& value);
    static void AttrCalculateDamage(Attributes& attributies, float baseValue, float& value);
    static void AttrCalculateReduceHurt(Attributes& attributies, float baseValue, float& value);
    static void AttrCalculateMoveSpeed(Attributes& attributies, float baseValue, float& value);
    static void AttrCalculatePickRange(Attributes& attributies, float baseValue, float& value);
    static void AttrCalculaterCritRate(Attributes& attributies, float baseValue, float& value);
    static void AttrCalculateCritRateDamage(Attributes& attributies, float baseValue, float& value);
    static void AttrCalculateReviveTimes(Attributes& attributies, float baseValue, float& value);
    static void AttrCaculateBulletSize(Attributes& attributies, float baseValue, float& value);
    static void AttrCaculateBulletSpeed(Attributes& attributies, float baseValue, float& value);

    // Regeneration every five seconds; each registration keeps its own timer.
    struct DoResumeHP5 {
        float time = 0.0f;
        void operator()(Attributes& attributies, float dt);
    };
    static void DoDamageProtectedDecre(Attributes& attributies, float dt);
};
