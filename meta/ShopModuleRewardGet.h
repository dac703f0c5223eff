#pragma once

#include "meta/ShopModule.h"

#include "config/lobby/ChapterTables.h"
#include "config/lobby/PlayerTables.h"

#include <string_view>
#include <utility>
#include <vector>

namespace GameModule {

// Item id to count, in the order gold, experience, drawing, equipment.
using PatrolReward = std::vector<std::pair<int, int>>;

struct EngryBuyViewInfo {
    RewardGetInfo GetInfo;
    int DiamondsGetEngryCount = 0;
    std::vector<int> DiamondsCostCount;
    int DiamondsGetMaxTimes = 0;
    int ADGetEngryCount = 0;
    int ADGetMaxTimes = 0;
};

struct PatrolViewInfo {
    DateTime StartTime;
    int RefreshInterval = 0;
    int PatrolMaxTime = 0;
    int CollectLimitTime = 0;
    int GoldGoin = 0;
    int Exp = 0;
};

struct PatrolFastViewInfo {
    RewardGetInfo GetInfo;
    int EngryCostCount = 0;
    int EnegryGetMaxTimes = 0;
    int ADGetMaxTimes = 0;
};

// Energy bought with diamonds or granted by an ad, each so many times a day; the idle patrol that
// earns while the player is away, and the fast patrol paid with energy or an ad.
class ShopModuleRewardGet final : public ShopModulePartBase {
public:
    static constexpr int kPatrolFunction = 1006;

    void OnPatrolUnlock(int id);
    ShopRedState UpdateRedState() const override { return {}; }
    // The counters at zero once a new day began; the moment of the last claim stays.
    static RewardGetInfo RefreshGetInfo(RewardGetInfo info);

    EngryBuyViewInfo GetEngryBuyInfo();
    bool BuyEngryByDiamonds();
    // False, and nothing granted, once today's ads are used.
    bool GetEnegryByAD();
    bool ADGetEnegryAvailable();

    PatrolViewInfo GetPatrolViewInfo() const;
    PatrolReward CalPatrolReward() const;
    PatrolReward CalPatrolReward(int min) const;
    void GetPatrolReward();
    PatrolFastViewInfo GetPatrolFastViewInfo();
    PatrolReward CalPatrolFastReward() const;
    bool PatrolFastByEngry();
    // False, and nothing granted, once today's ads are used.
    bool GetPatrolFastByAD();
    bool ADGetPatrolFastAvailable();

    const ShopRewardGet& Data() const { return data; }

private:
    void OnInit() override;
    // Null, logged, when the tuning table has no row 1.
    const GameConfig::Player::Others* Tuning() const;
    // Null, logged, when the highest unlocked chapter has no patrol row.
    const GameConfig::Patrol::Revenue* Revenue() const;
    void GivePatrolFastReward();
    // The patrol analytics event of one claim.
    void Ta(std::string_view claimType) const;

    ShopRewardGet data;
};

} // namespace GameModule
