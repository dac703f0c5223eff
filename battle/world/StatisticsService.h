#pragma once

#include "battle/world/ServiceBase.h"

#include <functional>
#include <map>
#include <memory>

// Kills, coins, rewards and damage of one battle.
class StatisticsService : public ServiceBase {
public:
    static constexpr int COIN = 1001002;

    struct UserData {
        int monsterKills = 0;
        int bossKills = 0;
        int rewardCoin = 0;
        int survivalTime = 0;
        // Shared with the settlement records, which hand the same maps on.
        std::shared_ptr<std::map<int, int>> rewardItems = std::make_shared<std::map<int, int>>();
        std::shared_ptr<std::map<int, int>> rewardTAItems = std::make_shared<std::map<int, int>>();
    };

    int MonsterKills() const { return userData.monsterKills; }
    // Also sends "BattleEvent.OnMonsterKill" with the new count.
    void SetMonsterKills(int value);
    int BossKills() const { return userData.bossKills; }
    void SetBossKills(int value) { userData.bossKills = value; }
    int SurvivalTime() const { return userData.survivalTime; }
    void SetSurvivalTime(int value) { userData.survivalTime = value; }
    int Coin() const { return userData.rewardCoin; }
    const std::shared_ptr<std::map<int, int>>& RewardItems() const { return userData.rewardItems; }
    const std::shared_ptr<std::map<int, int>>& RewardTAItems() const { return userData.rewardTAItems; }
    const std::map<int, double>& DamageCached() const { return damageCached; }

    // The coin item is scaled by the hero's coin bonus (truncated); any other adds to its count.
    void RewardItem(int id, int count);
    // Also sends "BattleEvent.OnCoinChange" with the new total.
    void RewardCoin(int count);
    void RewardTAItem(int id);
    void StatisticDamage(int skillID, double damage);

    // The hero's coin bonus (its attribute EXT_PRE_COIN); 0 until the hero side provides it.
    void SetCoinBonusSource(std::function<float()> source) { coinBonus = std::move(source); }

    bool OnLoad(const std::string& data) override;
    // A fresh battle counts from zero, also after a resume record was refused.
    void OnNew() override { userData = UserData{}; }
    std::string OnSave() override;
    void OnDestroy() override { damageCached.clear(); }
    std::string_view ClassName() const override { return "StatisticsService"; }

private:
    UserData userData;
    std::map<int, double> damageCached;
    std::function<float()> coinBonus;
};
