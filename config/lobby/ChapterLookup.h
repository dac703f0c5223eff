#pragma once

#include "config/lobby/ChapterTables.h"
#include "config/lobby/ItemTables.h"
#include "config/lobby/PlayerTables.h"
#include "shell/Tables.h"

#include <cstdint>
#include <vector>

namespace GameConfig {

// What `minutes` whole minutes of patrol earn, limited to the tuning row's PatrolMaxTime: gold
// (1001002) and experience (1001006) by the hour rates, and the drawing and equipment items per
// full hour; amounts of 0 are left out, so nothing is earned for 0 minutes or less.
std::vector<Struct::PropInfo> GetPatrolReward(const Patrol::Revenue& revenue, const Player::Others& others,
                                              std::int32_t minutes);

// The first inner list of a sign-in day's rewards; null without a row or a list.
const std::vector<Struct::PropInfo>* GetSignInDayRewards(const Tables& tables, std::int32_t day);
// The rewards of milestone box `box` in cycle `cycle`: the cycles take the box's lists in turn.
// Null without a row or a list.
const std::vector<Struct::PropInfo>* GetSignInBoxRewards(const Tables& tables, std::int32_t box,
                                                         std::int32_t cycle);

} // namespace GameConfig
