#pragma once

#include "config/battle/UnitTables.h"
#include "config/lobby/TalentTables.h"
#include "config/lobby/UnlockTables.h"
#include "shell/Tables.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace GameConfig {

// The next vital talent after `vitalProgress` (the ID of the last unlocked vital row, 0 for none):
// the first later row with a positive VitalEntry; null when none is left.
const Player::TalentEntry* GetNextVitalTalent(const Tables& tables, std::int32_t vitalProgress);
// What the unlocked normal talents add, summed per attribute (held within the 32-bit range).
std::map<Enum::Attribute, std::int32_t> GetTalentAttributes(const Tables& tables,
                                                            std::int32_t normalProgress);
// The battle entries of the unlocked vital talents, in file order.
std::vector<std::int32_t> GetTalentEntries(const Tables& tables, std::int32_t vitalProgress);

// Whether an unlock rule holds, given a test of one condition (kind, threshold). Every condition
// is tested; a group holds when all of its conditions hold, the rule when one group does, and a rule
// without groups never holds. Nullopt when the parameters do not match the conditions in shape.
template <typename Holds>
std::optional<bool> EvaluateUnlock(const Player::FunctionUnlock& rule, Holds holds) {
    if (rule.Tpye.size() != rule.Parameter.size()) {
        return std::nullopt;
    }
    for (std::size_t group = 0; group < rule.Tpye.size(); ++group) {
        if (rule.Tpye[group].size() != rule.Parameter[group].size()) {
            return std::nullopt;
        }
    }
    bool any = false;
    for (std::size_t group = 0; group < rule.Tpye.size(); ++group) {
        bool all = true;
        for (std::size_t c = 0; c < rule.Tpye[group].size(); ++c) {
            all = holds(rule.Tpye[group][c], rule.Parameter[group][c]) && all;
        }
        any = any || all;
    }
    return any;
}

} // namespace GameConfig
