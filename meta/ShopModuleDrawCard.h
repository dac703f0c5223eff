#pragma once

#include "meta/CardDrawAlgorithm.h"
#include "meta/ShopModule.h"

#include "config/lobby/PoolTables.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace GameModule {

struct PoolContentShowInfo {
    std::vector<int> Ids;
    PropType type = PropType::Currency;
    PropQuality quality = PropQuality::White;
    float probability = 0.0f;
};

// Equipment sold by card draws from the configured pools, paid by an ad (one draw after a cooldown,
// with a gift), by the pool's keys (one a draw) or by a currency price tier. Only draws that were
// granted are kept: the counters of a draw that gave nothing are not advanced and its share of
// the payment comes back.
class ShopModuleDrawCard final : public ShopModulePartBase {
public:
    using Routine = std::function<void()>;

    void InitPoolInfo(int ID, DrawCardPoolType type);
    const std::map<int, NoramlDrawCardInfo>& GetPoolInfo();
    void RefreshAllPoolTimesInfo();
    void RefreshPoolTimesInfo(int poolID);
    // Null, logged, for a kind without a rules row.
    static const GameConfig::Shop::PoolInfo* GetPoolConstant(DrawCardPoolType type);
    // Hours between ad draws; below 0 (or no rules row) there are none, 0 is no cooldown.
    static int GetADGetCDTime(DrawCardPoolType type);
    static int GetKeyID(DrawCardPoolType type);
    static int GetPoolIDByType(DrawCardPoolType type);
    static std::string GetPoolNameByType(DrawCardPoolType type);
    // The pool offers a key draw (no price tiers, or a key owned) rather than a currency draw.
    bool GetByKeyOrDiamonds(int poolId);
    // The draw runs at once and ends by running `sucess` or `failed`.
    void DrawCardByKey(Routine sucess, Routine failed, int poolId, int times);
    void DrawCardByDiamonds(Routine sucess, Routine failed, int poolId, int priceRank);
    bool DrawCardByAD(int poolID);
    bool ADGetLowBoxAvailable() { return ADGetBoxAvailable(DrawCardPoolType::GreenPool); }
    bool ADGetHighBoxAvailable() { return ADGetBoxAvailable(DrawCardPoolType::PurplePool); }
    bool ADGetBoxAvailable(DrawCardPoolType type);
    void ADGetLowBox() { DrawCardByAD(GetPoolIDByType(DrawCardPoolType::GreenPool)); }
    void ADGetHighBox() { DrawCardByAD(GetPoolIDByType(DrawCardPoolType::PurplePool)); }
    ShopRedState UpdateRedState() const override;
    static std::vector<PoolContentShowInfo> GetPoolContentInfos(DrawCardPoolType type);
    static std::vector<int> GetSEquipmentIDs();
    static std::vector<EquipmentGetParam> DrawCardNormal(NoramlDrawCardInfo& info, int times) {
        return CardDrawAlgorithm::DrawCardNormal(info, times);
    }
    // Draws the pool still sells today, never below 0; -1 for a pool without a daily limit.
    int LeftTimesToday(int poolId);
    // The pool of the last completed draw.
    int CurPoolId() const { return curPoolId; }

private:
    void OnInit() override;
    // Null, logged, for a pool without a state.
    NoramlDrawCardInfo* Pool(int poolId) const;
    // Seconds until the pool's ad draw opens: 0 or less is open; nullopt when it has none.
    static std::optional<double> AdDrawWait(const NoramlDrawCardInfo& pool);
    // False, with the used-up tip, when `times` more draws would pass today's limit.
    bool WithinDailyLimit(int poolId, int times);
    // Draws and grants one at a time; returns how many were granted.
    int DrawCardGive(int poolId, int times);

    std::map<int, NoramlDrawCardInfo>* poolInfoDic = nullptr;
    int curPoolId = 0;
};

} // namespace GameModule
