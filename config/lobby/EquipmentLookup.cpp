/*
 * Answers questions about equipment from the config tables, such as stats, upgrade cost, merge
 * rules and icons. Rows with an id or level key are fetched directly; rows chosen by quality or
 * position go through FirstRow, so file order settles duplicates. The functions keep no state, and
 * the row pointers they return belong to the tables.
 */
#include "config/lobby/EquipmentLookup.h"

#include "config/lobby/EquipmentTables.h"
#include "config/lobby/FirstRow.h"
#include "config/lobby/ItemTables.h"

#include <limits>

namespace GameConfig {

bool IsEquipmentType(Enum::PropType type) {
    return type == Enum::PropType::Equipment || type == Enum::PropType::EquipmentS;
}

// A range test on the enum's numbers, so the wear positions must stay consecutive; GetUpgradeCost
// also uses the number as an index.
bool IsWearPosition(BackpackType type) {
    auto value = static_cast<std::int32_t>(type);
    return value >= static_cast<std::int32_t>(BackpackType::Weapons) &&
           value <= static_cast<std::int32_t>(BackpackType::Shose);
}

EquipmentStats GetEquipmentStats(const Tables& tables, std::int32_t itemId, std::int32_t level,
                                 PropQuality quality) {
    EquipmentStats stats;
    const auto* item = tables.TbExternalPropItem().GetOrDefault(itemId);
    if (item == nullptr) {
        return stats;
    }
    const auto* attribute = FirstRow(tables.TbEquipmentAttribute(), [&](const Equipment::Attribute& row) {
        return row.Key.PropType == item->PropType && row.Key.BackpackType == item->BackpackType &&
               row.Key.Quality == quality;
    });
    if (attribute == nullptr) {
        return stats;
    }
    // Growth is linear from level 0: BaseHP 100 and UpgradeHP 10 give 150 hp at level 5.
    auto levels = static_cast<float>(level);
    stats.hp = attribute->Config.BaseHP + attribute->Config.UpgradeHP * levels;
    stats.damage = attribute->Config.BaseDamage + attribute->Config.UpgradeDamage * levels;
    // The stats above stand even when the info row or its skill group is missing; only the entries
    // stay empty.
    const auto* info = tables.TbEquipmentItemInfo().GetOrDefault(itemId);
    const auto* group =
        info == nullptr ? nullptr : tables.TbEquipmentSkill().GetOrDefault(info->EntryGroupID);
    if (group != nullptr) {
        for (const auto& entry : group->EntryArray) {
            // An entry of 0 is none.
            if (entry.Quality <= quality && entry.Entry != 0) {
                stats.entries.push_back(entry.Entry);
            }
        }
    }
    return stats;
}

std::int32_t GetUpperLevel(const Tables& tables, PropQuality quality) {
    const auto* row = FirstRow(tables.TbEquipmentUpperLevel(),
                               [&](const Equipment::UpperLevel& upper) { return upper.Quality == quality; });
    return row == nullptr ? 0 : row->Upper;
}

std::optional<UpgradeCost> GetUpgradeCost(const Tables& tables, BackpackType position, std::int32_t from,
                                          std::int32_t to) {
    UpgradeCost cost;
    auto slot = static_cast<std::size_t>(position);
    // Row `level` prices the step to level + 1, so 3 to 5 adds rows 3 and 4. When `from` is not
    // below `to`, the loop never runs and the cost is zero, whatever the position.
    for (std::int32_t level = from; level < to; ++level) {
        const auto* row = tables.TbEquipmentUpgradeMaterial().GetOrDefault(level);
        // One bad step drops the whole sum, so a caller never gets a partial price.
        if (row == nullptr || !IsWearPosition(position) || slot >= row->DrawingArray.size()) {
            return std::nullopt;
        }
        cost.gold += row->GoldCoin;
        const auto& drawing = row->DrawingArray[slot];
        cost.drawings[drawing.PropID] += drawing.Count;
    }
    return cost;
}

const Equipment::Synthesis* GetMergeRule(const Tables& tables, PropQuality base) {
    return FirstRow(tables.TbEquipmentSynthesis(), [&](const Equipment::Synthesis& rule) {
        return rule.Synthesisable && rule.BaseQuality == base;
    });
}

const Equipment::Synthesis* GetQualityRule(const Tables& tables, PropQuality quality) {
    return FirstRow(tables.TbEquipmentSynthesis(),
                    [&](const Equipment::Synthesis& rule) { return rule.Quality == quality; });
}

std::int32_t GetMaterialItem(const Tables& tables, BackpackType position, PropQuality quality) {
    const auto* row =
        FirstRow(tables.TbEquipmentSynthesisMatMap(), [&](const Equipment::SynthesisMatMap& map) {
            return map.BackPackType == position && map.Quality == quality;
        });
    return row == nullptr ? 0 : row->PropID;
}

// The reverse search of GetMaterialItem. Weapons is also a real answer, so the result alone cannot
// tell an unknown item from a weapon material.
BackpackType GetMaterialPosition(const Tables& tables, std::int32_t propId) {
    const auto* row = FirstRow(tables.TbEquipmentSynthesisMatMap(),
                               [&](const Equipment::SynthesisMatMap& map) { return map.PropID == propId; });
    return row == nullptr ? BackpackType::Weapons : row->BackPackType;
}

const Equipment::QualityShowInfo* GetQualityShow(const Tables& tables, PropQuality quality) {
    return FirstRow(tables.TbEquipmentQualityShowInfo(),
                    [&](const Equipment::QualityShowInfo& show) { return show.Quality == quality; });
}

std::int32_t GetEquipmentIcon(const Tables& tables, std::int32_t itemId, PropQuality quality) {
    const auto* info = tables.TbEquipmentItemInfo().GetOrDefault(itemId);
    if (info == nullptr || info->PropIconArray.empty()) {
        return itemId;
    }
    // Starting from the first icon serves a quality below every threshold. The loop runs to the
    // end, so thresholds must be listed in rising quality: with icon 11 at Purple and 12 at Red,
    // Red passes both and ends on 12.
    std::int32_t icon = info->PropIconArray.front().IconID;
    for (const auto& threshold : info->PropIconArray) {
        if (threshold.Quality <= quality) {
            icon = threshold.IconID;
        }
    }
    return icon;
}

const Equipment::WeaponAction* GetWeaponAction(const Tables& tables, std::int32_t itemId) {
    return tables.TbEquipmentWeaponAction().GetOrDefault(itemId);
}

std::optional<std::int32_t> BattleWeaponId(std::int32_t itemId, PropQuality quality) {
    std::int64_t tier = quality < PropQuality::Purple ? 0 : quality < PropQuality::Red ? 3 : 10;
    // Computed in 64 bits so that the range test sees the true value: item 1001 at Purple gives
    // 100103, while 21474837 x 100 already exceeds the 32-bit range.
    std::int64_t id = std::int64_t{itemId} * 100 + tier;
    if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(id);
}

} // namespace GameConfig
