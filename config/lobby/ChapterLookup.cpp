/*
 * Works out what a patrol has earned and finds the reward lists for sign-in days and boxes. Patrol
 * rewards are computed into a new list, where amounts of zero or less leave no entry; sign-in
 * lookups return pointers to lists held in the table rows, or null when there is nothing to give.
 */
#include "config/lobby/ChapterLookup.h"
#include "config/lobby/PlayerTables.h"

#include <algorithm>
#include <cmath>

namespace GameConfig {

namespace {

constexpr std::int32_t kGoldCoinProp = 1001002;
constexpr std::int32_t kExpProp = 1001006;

void AddReward(std::vector<Struct::PropInfo>& reward, std::int32_t propId, std::int64_t count) {
    if (count > 0) {
        // Summed in 64 bits and capped here, so a huge amount becomes INT32_MAX instead of
        // wrapping.
        reward.emplace_back(propId, static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX)));
    }
}

} // namespace

std::vector<Struct::PropInfo> GetPatrolReward(const Patrol::Revenue& revenue, const Player::Others& others,
                                              std::int32_t minutes) {
    std::vector<Struct::PropInfo> reward;
    minutes = std::min(minutes, others.PatrolMaxTime);
    if (minutes <= 0) {
        return reward;
    }
    // Rates are per hour and the sums run in single precision, rounded down.
    auto perMinute = [minutes](std::int32_t perHour) {
        // At 100 per hour, 10 minutes give 16.67, which becomes 16.
        return static_cast<std::int64_t>(
            std::floor(static_cast<float>(perHour) / 60.0f * static_cast<float>(minutes)));
    };
    AddReward(reward, kGoldCoinProp, perMinute(revenue.GoldCoin));
    AddReward(reward, kExpProp, perMinute(revenue.Exp));
    // Only full hours count for these two: 119 minutes pay once, 59 not at all.
    std::int64_t hours = minutes / 60;
    AddReward(reward, revenue.Drawing.PropID, std::int64_t{revenue.Drawing.Count} * hours);
    AddReward(reward, revenue.Equipment.PropID, std::int64_t{revenue.Equipment.Count} * hours);
    return reward;
}

const std::vector<Struct::PropInfo>* GetSignInDayRewards(const Tables& tables, std::int32_t day) {
    const auto* row = tables.TbSignIn().GetOrDefault(day);
    if (row == nullptr || row->SignInRewards.empty()) {
        return nullptr;
    }
    return &row->SignInRewards.front();
}

const std::vector<Struct::PropInfo>* GetSignInBoxRewards(const Tables& tables, std::int32_t box,
                                                         std::int32_t cycle) {
    const auto* row = tables.TbSignIn().GetOrDefault(box);
    if (row == nullptr || row->BoxRewards.empty() || cycle < 0) {
        return nullptr;
    }
    // Cycles wrap round the lists: with three, cycle 7 takes index 1. Negative cycles are refused
    // above, as the cast would turn them into huge indices.
    return &row->BoxRewards[static_cast<std::size_t>(cycle) % row->BoxRewards.size()];
}

} // namespace GameConfig
