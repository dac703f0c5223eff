#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace GameModule {

// The statistics, stored as numbers; saved records key them by name.
enum class DataFieldName : int {
    PlayerLevel = 0,
    ChapterPass = 1,
    LoginDay = 2,
    EquipmentSynthetic = 3,
    DailyTaskPoint = 4,
    WeeklyTaskPoint = 5,
    SevenDayPointCollect = 6,
    UpgradeEquipment = 7,
    PartakeMainLine = 8,
    DailyShopBuy = 9,
    OpenChest = 10,
    OpenStarChest = 11,
    GetPatrolReward = 12,
    GetFastPatrol = 13,
    AllFastPatrol = 14,
    GetEnegry = 15,
    Recharge = 16,
    MonsterKill = 17,
    BossKill = 18,
    ChallengeBattlePass = 19,
    GemExpend = 20,
    GemGet = 21,
    PatrolGetCoin = 22,
    MaxQualityEquipment = 23,
    HighestEquipmentLevel = 24,
    WeaponsEquipmentLevel = 25,
    ClothesEquipmentLevel = 26,
    NecklaceEquipmentLevel = 27,
    BeltEquipmentLevel = 28,
    GloveEquipmentLevel = 29,
    ShoseEquipmentLevel = 30,
    WeaponsEquipmentQuality = 31,
    ClothesEquipmentQuality = 32,
    NecklaceEquipmentQuality = 33,
    BeltEquipmentQuality = 34,
    GloveEquipmentQuality = 35,
    ShoseEquipmentQuality = 36,
    TechLevel = 37,
    TechImprove = 38,
    KeyTechImprove = 39,
    EquipmentGet = 40,
    ExcellentEquipmentGet = 41,
    ChapterChest = 42,
    FreeDailyShop = 43,
    ADGetEnegry = 44,
    ADPatrolFast = 45,
    ADGetGreenPool = 46,
    ADGetPurplePool = 47,
    ADGetGoldCoin = 48,
    ActivityTaskPoint = 49
};

inline constexpr int kDataFieldCount = 50;

// Empty for a value outside the enumeration.
std::string_view DataFieldNameText(DataFieldName name);
std::optional<DataFieldName> DataFieldNameFromText(std::string_view text);

} // namespace GameModule
