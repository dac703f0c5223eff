#include "meta/DataFieldName.h"

namespace GameModule {

namespace {

constexpr std::array<std::string_view, kDataFieldCount> kNames{
    "PlayerLevel",
    "ChapterPass",
    "LoginDay",
    "EquipmentSynthetic",
    "DailyTaskPoint",
    "WeeklyTaskPoint",
    "SevenDayPointCollect",
    "UpgradeEquipment",
    "PartakeMainLine",
    "DailyShopBuy",
    "OpenChest",
    "OpenStarChest",
    "GetPatrolReward",
    "GetFastPatrol",
    "AllFastPatrol",
    "GetEnegry",
    "Recharge",
    "MonsterKill",
    "BossKill",
    "ChallengeBattlePass",
    "GemExpend",
    "GemGet",
    "PatrolGetCoin",
    "MaxQualityEquipment",
    "HighestEquipmentLevel",
    "WeaponsEquipmentLevel",
    "ClothesEquipmentLevel",
    "NecklaceEquipmentLevel",
    "BeltEquipmentLevel",
    "GloveEquipmentLevel",
    "ShoseEquipmentLevel",
    "WeaponsEquipmentQuality",
    "ClothesEquipmentQuality",
    "NecklaceEquipmentQuality",
    "BeltEquipmentQuality",
    "GloveEquipmentQuality",
    "ShoseEquipmentQuality",
    "TechLevel",
    "TechImprove",
    "KeyTechImprove",
    "EquipmentGet",
    "ExcellentEquipmentGet",
    "ChapterChest",
    "FreeDailyShop",
    "ADGetEnegry",
    "ADPatrolFast",
    "ADGetGreenPool",
    "ADGetPurplePool",
    "ADGetGoldCoin",
    "ActivityTaskPoint",
};

} // namespace

std::string_view DataFieldNameText(DataFieldName name) {
    const auto index = static_cast<std::size_t>(name);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<DataFieldName> DataFieldNameFromText(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == text)
            return static_cast<DataFieldName>(i);
    return std::nullopt;
}

} // namespace GameModule
