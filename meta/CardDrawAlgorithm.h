#pragma once

#include "meta/EquipmentData.h"
#include "meta/LobbyConfig.h"
#include "meta/ShopData.h"

#include "config/lobby/PoolTables.h"

#include <span>
#include <vector>

namespace GameModule {

using GameConfig::Struct::MustHitInfo;
using GameConfig::Struct::PoolEquipmentWeight;
using GameConfig::Struct::PoolQualityWeight;

struct DrawCardResult {
    PropQuality Quality = PropQuality::White;
    PropType Type = PropType::Currency;
    int EquipmentID = 0;
    bool operator==(const DrawCardResult&) const = default;
};

// What one card draw of a pool yields and how it moves the pool's counters: a quality by weight,
// then a piece of that quality's kind by weight, with the newcomer guarantee, the must-hit rules,
// the purple cap of a cycle and the purple weight that grows as the first must-hit rule comes due.
// All picks use the shared generator, so a seed replays the same draws.
class CardDrawAlgorithm {
public:
    // `times` draws in a row, the counters moving after each; one piece per draw, in order.
    static std::vector<EquipmentGetParam> DrawCardNormal(NoramlDrawCardInfo& info, int times);
    // One draw, the counters unchanged; all zero (and logged) when the pool's configuration fails.
    static DrawCardResult GetDrawCardResult(const NoramlDrawCardInfo& info);
    // The quality pick with the purple cap and the purple scaling; null for an empty list.
    static const PoolQualityWeight* GetQuality(const NoramlDrawCardInfo& info,
                                               std::span<const PoolQualityWeight* const> qualityList);
    // Null for an empty list.
    static const PoolEquipmentWeight* GetEquipment(std::span<const PoolEquipmentWeight* const> equipmentList);
    // The rule of the highest index whose counter is exactly 0; null when none is due.
    static const MustHitInfo* GetMustHitType(const std::vector<MustHitInfo>& cfg,
                                             const std::vector<int>& leftTimes);
    static bool IsHitMaxTime(const NoramlDrawCardInfo& info);
    static void AddHitCircleTime(NoramlDrawCardInfo& info, PropQuality quality);
    static DrawCardResult SetDrawCardResult(const PoolQualityWeight* q, const PoolEquipmentWeight* e);
    static const std::vector<PoolQualityWeight>* GetQualityWeight(DrawCardPoolType type);
    static const std::vector<PoolEquipmentWeight>* GetEquipmentWeight(DrawCardPoolType type);

private:
    static DrawCardResult NewcomerResult(const NoramlDrawCardInfo& info,
                                         const GameConfig::Struct::GreenerHitInfo& newcomer,
                                         const std::vector<PoolQualityWeight>& qualities,
                                         const std::vector<PoolEquipmentWeight>& equipment);
    static void CountDraw(NoramlDrawCardInfo& info, const DrawCardResult& result);
};

} // namespace GameModule
