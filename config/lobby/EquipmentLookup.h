#pragma once

#include "config/lobby/EquipmentTables.h"
#include "config/lobby/ItemTables.h"
#include "shell/Tables.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The lookups the equipment module builds on the equipment tables. Tables that are searched take
// the first row in file order that matches.
namespace GameConfig {

using Enum::BackpackType;
using Enum::PropQuality;

bool IsEquipmentType(Enum::PropType type);
// The six wear positions, Weapons to Shose.
bool IsWearPosition(BackpackType type);

struct EquipmentStats {
    float hp = 0.0f;
    float damage = 0.0f;
    // Extra-skill entries active at the piece's quality, in array order; an Entry of 0 is none.
    std::vector<std::int32_t> entries;
};

// Stats of a piece with item id, level and quality; zero and no entries when a row is missing.
EquipmentStats GetEquipmentStats(const Tables& tables, std::int32_t itemId, std::int32_t level,
                                 PropQuality quality);
// The level cap of a quality; 0 without a row.
std::int32_t GetUpperLevel(const Tables& tables, PropQuality quality);

struct UpgradeCost {
    float gold = 0.0f;
    // Drawing item id to count; the same drawing over several levels adds up.
    std::map<std::int32_t, std::int32_t> drawings;
};

// Cost of raising a piece of `position` from level `from` to level `to` (rows from .. to - 1).
// Nullopt when a row is missing or holds no drawing for the position.
std::optional<UpgradeCost> GetUpgradeCost(const Tables& tables, BackpackType position, std::int32_t from,
                                          std::int32_t to);

// The rule that merges a base of quality `base`; null when the piece cannot be a merge base.
const Equipment::Synthesis* GetMergeRule(const Tables& tables, PropQuality base);
// The row of a piece's own quality (downgrade and display); null without one.
const Equipment::Synthesis* GetQualityRule(const Tables& tables, PropQuality quality);
// The material item of a position and quality; 0 without one.
std::int32_t GetMaterialItem(const Tables& tables, BackpackType position, PropQuality quality);
// The position a material item stands in for; Weapons for an item that is no material.
BackpackType GetMaterialPosition(const Tables& tables, std::int32_t propId);
const Equipment::QualityShowInfo* GetQualityShow(const Tables& tables, PropQuality quality);
// Icon number of an item at a quality: the last threshold reached; the item id without an info row.
std::int32_t GetEquipmentIcon(const Tables& tables, std::int32_t itemId, PropQuality quality);
// The animation of a worn weapon; null means the standing loop with the default skin.
const Equipment::WeaponAction* GetWeaponAction(const Tables& tables, std::int32_t itemId);

// Battle weapon row of a worn weapon piece: item id x 100 + tier (0 below Purple, 3 to Yellow3,
// 10 at Red); nullopt when that id does not fit an int.
std::optional<std::int32_t> BattleWeaponId(std::int32_t itemId, PropQuality quality);

} // namespace GameConfig
