/*
 * Finds table rows that are well formed but would do nothing, or less than they say, in battle.
 * CheckEffectRules runs five independent passes over the walker's tables. In each, EachRow enters
 * the row and nested scopes add the field and index, so a report names the exact place. The widest
 * pass takes the effects of many tables one by one to CheckReference; the others each test a
 * single number.
 */
#include "tools/checker/EffectRulesCheck.h"
#include "config/battle/BulletTables.h"
#include "config/battle/ConditionTables.h"
#include "config/battle/EffectTables.h"
#include "config/battle/EmitterTables.h"
#include "config/battle/MapTables.h"
#include "config/battle/ModifyTables.h"
#include "config/battle/MotionTables.h"
#include "config/battle/SkillTables.h"
#include "config/battle/UnitTables.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ContentCheck {

namespace {

using GameConfig::Enum::EffectType;
using GameConfig::Struct::EffetInfo;

// What a kind acts on that only the run-time parameters carry, if anything.
std::optional<std::string_view> RunTimeNeed(const GameConfig::Tables& tables, const EffetInfo& effect) {
    // A kind not listed gives nullopt and so is never reported; a new kind that needs a run-time
    // target or bullet has to be added here. The returned views point to string literals and stay
    // valid.
    switch (effect.Type) {
    case EffectType::DAMAGE:
    case EffectType::STRIKE:
        return "the target it hits";
    case EffectType::BULLET_SPLIT:
        return "the bullet that hit";
    case EffectType::BUFF: {
        // A buff needs a target only if its row has IsSelf off. A missing row gives nullopt, as
        // there is no flag to read.
        const auto* buff = tables.InEffectBuff().GetOrDefault(effect.ID);
        return buff != nullptr && !buff->IsSelf ? std::optional<std::string_view>("the target to carry it")
                                                : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void CheckReference(Walker& walker, const EffetInfo& effect) {
    // Empty Params leave the run-time parameters in place, so the effect still learns its target
    // or bullet.
    if (effect.Params.empty()) {
        return;
    }
    if (auto need = RunTimeNeed(walker.tables, effect)) {
        FieldScope field(walker, "Params");
        walker.Report(fmt::format("configured Params replace the run-time parameters, so this {} effect "
                                  "never learns {} and does nothing",
                                  EnumName(effect.Type), *need));
    }
}

void CheckList(Walker& walker, std::string_view field, const std::vector<EffetInfo>& effects) {
    // The scopes nest, so a finding on the second effect of HitEffects is reported under
    // HitEffects[1].Params. Each index leaves the path at the end of its turn.
    FieldScope scope(walker, field);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        IndexScope index(walker, i);
        CheckReference(walker, effects[i]);
    }
}

void CheckOne(Walker& walker, std::string_view field, const EffetInfo& effect) {
    FieldScope scope(walker, field);
    CheckReference(walker, effect);
}

// Calls `check(row)` for every row of the table, entered under the table's name.
template <typename Table, typename Check>
void EachRow(Walker& walker, const Table& table, std::string_view name, Check&& check) {
    const auto& rows = table.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Entered before the call, so check can report at once or open field scopes of its own.
        // The path is empty again by then, because entering a row clears it.
        RowScope row(walker, name, i, rows[i]->ID);
        check(*rows[i]);
    }
}

// Tables and fields are listed by hand: a new field of EffetInfo has to be added here, or its
// effects aren't tested. Single effects go through CheckOne, lists through CheckList.
void CheckEffectParameters(Walker& walker) {
    const GameConfig::Tables& t = walker.tables;
    EachRow(walker, t.InSkill(), "InSkill", [&](const auto& row) {
        CheckOne(walker, "Effect", row.Effect);
        CheckList(walker, "ExtraEffects", row.ExtraEffects);
    });
    EachRow(walker, t.InSkillExt(), "InSkillExt", [&](const auto& row) {
        CheckOne(walker, "Effect", row.Effect);
        CheckList(walker, "ExtraEffects", row.ExtraEffects);
    });
    EachRow(walker, t.InBullet(), "InBullet", [&](const auto& row) {
        CheckList(walker, "HitEffects", row.HitEffects);
        CheckList(walker, "DestroyEffects", row.DestroyEffects);
    });
    EachRow(walker, t.InItem(), "InItem", [&](const auto& row) { CheckOne(walker, "Effect", row.Effect); });
    EachRow(walker, t.InHero(), "InHero",
            [&](const auto& row) { CheckList(walker, "ReviveEffects", row.ReviveEffects); });
    EachRow(walker, t.InMonster(), "InMonster",
            [&](const auto& row) { CheckList(walker, "CollisionEffects", row.CollisionEffects); });
    EachRow(walker, t.InEffectModifyBullet(), "InEffectModifyBullet", [&](const auto& row) {
        CheckList(walker, "HitEffects", row.HitEffects);
        CheckList(walker, "ExtraHitEffects", row.ExtraHitEffects);
        CheckList(walker, "ExtraDestroyEffects", row.ExtraDestroyEffects);
    });
    // Value is a list of effects in this table, not a number.
    EachRow(walker, t.InModifySkillEffect(), "InModifySkillEffect",
            [&](const auto& row) { CheckList(walker, "Value", row.Value); });
    EachRow(walker, t.InEffectRevive(), "InEffectRevive",
            [&](const auto& row) { CheckList(walker, "Effects", row.Effects); });
    EachRow(walker, t.InEffectBuff(), "InEffectBuff",
            [&](const auto& row) { CheckList(walker, "Effects", row.Effects); });
    EachRow(walker, t.InEffectMonsterDie(), "InEffectMonsterDie",
            [&](const auto& row) { CheckList(walker, "Effects", row.Effects); });
    EachRow(walker, t.InEffectConditionTrigger(), "InEffectConditionTrigger",
            [&](const auto& row) { CheckList(walker, "Effects", row.Effects); });
    EachRow(walker, t.InMapEffect(), "InMapEffect",
            [&](const auto& row) { CheckList(walker, "Effects", row.Effects); });
}

void CheckBuffOverlays(Walker& walker) {
    EachRow(walker, walker.tables.InEffectBuff(), "InEffectBuff", [&](const auto& row) {
        // 1 is the lowest value that passes; 0 and negative ones are reported.
        if (row.Overlays < 1) {
            FieldScope field(walker, "Overlays");
            walker.Report(
                fmt::format("Overlays {} below 1: the first buff of this id is taken and every later "
                            "one refused for the rest of the battle",
                            row.Overlays));
        }
    });
}

// A leap or dash is stepped by its share of the duration; over no time it cannot run at all.
void CheckMotionDurations(Walker& walker) {
    const auto check = [&](const auto& row) {
        // Written as "not above 0" instead of "<= 0" so that NaN is caught too, since each of
        // these comparisons is false for NaN.
        if (!(row.Duration > 0.0f)) {
            FieldScope field(walker, "Duration");
            walker.Report(fmt::format("Duration {} is not above 0: the effect is refused and does nothing",
                                      row.Duration));
        }
    };
    // One generic lambda serves both row types, as it needs only a Duration.
    EachRow(walker, walker.tables.InEffectJump(), "InEffectJump", check);
    EachRow(walker, walker.tables.InEffectRush(), "InEffectRush", check);
}

// A bullet whose MaxEffectTimes is 0 passes through everything: its hit effects never start.
void CheckBulletHitLimits(Walker& walker) {
    EachRow(walker, walker.tables.InBullet(), "InBullet", [&](const auto& row) {
        // Only 0 is reported, and only with HitEffects present: -1 means no limit, and a bullet
        // without hit effects has none to lose.
        if (row.MaxEffectTimes == 0 && !row.HitEffects.empty()) {
            FieldScope field(walker, "MaxEffectTimes");
            walker.Report("MaxEffectTimes 0: the bullet never applies its HitEffects (use -1 for no limit)");
        }
    });
}

// A modification's split of Value 0 or less makes pieces of the hit bullet's id that carry no
// modification: they lose the modified look and effects.
void CheckModifiedSplits(Walker& walker) {
    const auto check = [&](std::string_view field, const std::vector<EffetInfo>& effects) {
        FieldScope scope(walker, field);
        for (std::size_t i = 0; i < effects.size(); ++i) {
            // Other kinds and splits without a row both end as null and are passed over. The type
            // is tested first, because the ID is looked up in InEffectBulletSplit only for a
            // BULLET_SPLIT.
            const auto* split = effects[i].Type == EffectType::BULLET_SPLIT
                                    ? walker.tables.InEffectBulletSplit().GetOrDefault(effects[i].ID)
                                    : nullptr;
            if (split != nullptr && split->Value <= 0) {
                // Opened only for a finding, which is then reported under a path such as
                // ExtraHitEffects[0]. A split of Value 1 passes; Values 0 and -2 are reported.
                IndexScope index(walker, i);
                walker.Report(fmt::format("split {} has Value {}: its pieces carry none of this modification",
                                          split->ID, split->Value));
            }
        }
    };
    EachRow(walker, walker.tables.InEffectModifyBullet(), "InEffectModifyBullet", [&](const auto& row) {
        check("HitEffects", row.HitEffects);
        check("ExtraHitEffects", row.ExtraHitEffects);
    });
}

} // namespace

// The passes share nothing but the walker, and each enters its own rows, so their order sets only
// the order of the findings.
void CheckEffectRules(Walker& walker) {
    CheckEffectParameters(walker);
    CheckBuffOverlays(walker);
    CheckMotionDurations(walker);
    CheckBulletHitLimits(walker);
    CheckModifiedSplits(walker);
}

} // namespace ContentCheck
