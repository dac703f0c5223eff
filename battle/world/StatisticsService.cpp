/*
 * Counts the kills, coins and picked items of one battle and converts them to JSON text and back.
 * Coins come in through RewardItem, which applies the bonus, or straight through RewardCoin; both
 * paths end in the same total and event. Damage per skill is held in memory and is not part of the
 * saved text.
 */
#include "battle/world/StatisticsService.h"

#include "battle/bridge/SavedFields.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Counts loaded from a saved battle may sit at the integer limit; they stop there.
int AddCapped(int total, double add) {
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // A double holds every int exactly, so the sum cannot wrap before the clamp: 2147483640 plus
    // 100 gives 2147483647. An infinite or NaN amount adds nothing.
    const double sum = static_cast<double>(total) + (std::isfinite(add) ? add : 0.0);
    return static_cast<int>(std::clamp(sum, low, high));
}

} // namespace

void StatisticsService::SetMonsterKills(int value) {
    userData.monsterKills = value;
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnMonsterKill, value);
}

void StatisticsService::RewardItem(int id, int count) {
    if (id == COIN) {
        const float bonus = coinBonus ? coinBonus() : 0.0f;
        // Ten coins with a bonus of 0.25 make 12.5, truncated to 12. AddCapped from 0 serves as a
        // conversion to int that stays in range.
        RewardCoin(AddCapped(0, std::trunc(static_cast<double>(static_cast<float>(count) * (1.0f + bonus)))));
        return;
    }
    int& items = (*userData.rewardItems)[id];
    items = AddCapped(items, count);
}

// The COIN entry of the item map is assigned, not added to, so it mirrors the total.
void StatisticsService::RewardCoin(int count) {
    userData.rewardCoin = AddCapped(userData.rewardCoin, count);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnCoinChange, userData.rewardCoin);
    (*userData.rewardItems)[COIN] = userData.rewardCoin;
}

void StatisticsService::RewardTAItem(int id) {
    int& picks = (*userData.rewardTAItems)[id];
    picks = AddCapped(picks, 1);
}

void StatisticsService::StatisticDamage(int skillID, double damage) {
    // Zero, negative and NaN damage fail this test and create no entry.
    if (damage > 0) {
        damageCached[skillID] += damage;
    }
}

bool StatisticsService::OnLoad(const std::string& data) {
    const engine::Result<nlohmann::json> parsed = SavedFields::ParseObject(data);
    if (!parsed) {
        return false;
    }
    const nlohmann::json& json = *parsed;
    // Everything is read into locals first, so one bad field leaves userData as it was.
    UserData read;
    std::map<int, int> items;
    std::map<int, int> taItems;
    if (!SavedFields::ReadInt(json, "monsterKills", read.monsterKills) ||
        !SavedFields::ReadInt(json, "bossKills", read.bossKills) ||
        !SavedFields::ReadInt(json, "rewardCoin", read.rewardCoin) ||
        !SavedFields::ReadInt(json, "survivalTime", read.survivalTime) ||
        !SavedFields::ReadIntMap(json, "rewardItems", items) ||
        !SavedFields::ReadIntMap(json, "rewardTAItems", taItems)) {
        return false;
    }
    *read.rewardItems = std::move(items);
    *read.rewardTAItems = std::move(taItems);
    // Brings in new maps; holders of the earlier shared maps keep the old contents.
    userData = std::move(read);
    return true;
}

std::string StatisticsService::OnSave() {
    nlohmann::ordered_json json;
    // The keys must match those OnLoad reads.
    json["monsterKills"] = userData.monsterKills;
    json["bossKills"] = userData.bossKills;
    json["rewardCoin"] = userData.rewardCoin;
    json["survivalTime"] = userData.survivalTime;
    json["rewardItems"] = SavedFields::WriteIntMap(*userData.rewardItems);
    json["rewardTAItems"] = SavedFields::WriteIntMap(*userData.rewardTAItems);
    return json.dump();
}
