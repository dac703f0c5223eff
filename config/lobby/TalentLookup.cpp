/*
 * Turns a player's talent progress into what it unlocks: the next vital row, the attribute sums
 * and the battle entries. Normal and vital progress are separate numbers over the same table, and
 * each call walks its rows afresh.
 */
#include "config/lobby/TalentLookup.h"
#include "config/lobby/TalentTables.h"

#include <algorithm>
#include <limits>

namespace GameConfig {

const Player::TalentEntry* GetNextVitalTalent(const Tables& tables, std::int32_t vitalProgress) {
    const auto& rows = tables.TbTalentEntry().DataList();
    // Progress serves as an index here, which relies on row ID n standing at index n - 1: progress
    // 3 starts at the fourth row. Negative progress starts at the first.
    for (std::size_t i = vitalProgress > 0 ? static_cast<std::size_t>(vitalProgress) : 0; i < rows.size();
         ++i) {
        if (rows[i]->VitalEntry > 0) {
            return rows[i];
        }
    }
    return nullptr;
}

std::map<Enum::Attribute, std::int32_t> GetTalentAttributes(const Tables& tables,
                                                            std::int32_t normalProgress) {
    // Summed wide and held at the 32-bit range, so many large rows cannot wrap round.
    std::map<Enum::Attribute, std::int64_t> wide;
    for (const auto* row : tables.TbTalentEntry().DataList()) {
        if (row->ID <= normalProgress) {
            wide[row->AttributeType] += row->AttributeValue;
        }
    }
    // An attribute that no unlocked row names has no key in the result, rather than a 0.
    std::map<Enum::Attribute, std::int32_t> sums;
    for (const auto& [attribute, sum] : wide) {
        sums[attribute] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    return sums;
}

std::vector<std::int32_t> GetTalentEntries(const Tables& tables, std::int32_t vitalProgress) {
    std::vector<std::int32_t> entries;
    for (const auto* row : tables.TbTalentEntry().DataList()) {
        if (row->ID <= vitalProgress && row->VitalEntry > 0) {
            entries.push_back(row->VitalEntry);
        }
    }
    return entries;
}

} // namespace GameConfig
