#pragma once

#include "meta/LobbyConfig.h"

#include "battle/bridge/BattleRecords.h"

#include <string_view>
#include <utility>
#include <vector>

namespace GameModule {

// Stored as numbers.
enum class PlayerCurrencyType : int {
    Level = 0,
    Exp = 1,
    GoldCoin = 2,
    Diamonds = 3,
    Energy = 4,
    ReviveCoin = 5,
    TalentPoint = 6
};

// Why a currency or prop changed; analytics get the member's name.
enum class ChangeReason : int {
    Normal = 0,
    Add = 1,
    Cost = 2,
    ReplyEnergy = 3,
    Settle = 4,
    LevelUp = 5,
    Patrol = 6,
    GetDailyGoods = 7,
    DrawCard = 8,
    GetGoldCoins = 9,
    ShopCost = 10
};

// Empty for a value outside the enumeration.
std::string_view ChangeReasonName(ChangeReason reason);

// Item ids of the currencies as props.
enum class PropDefine : int {
    Diamonds = 1001001,
    GoldCoin = 1001002,
    Enegry = 1001003,
    ReviveCoin = 1001004,
    TalentPoint = 1001005,
    Exp = 1001006,
    PatrolGold = 1001007
};

// The shop key the first game opens with.
inline constexpr int kShopKeyPropID = 2001001;

enum class PlayerFiled : int { Chapter = 0, UnLockChapter = 1 };

// One granted prop with its quality, as battle settlements and chapter rewards list them.
using SettlePropInfo = AttributeBridge::SettlePropInfo;
// Attribute ids (configuration attribute values) to values, and skill-extension entries.
using ModuleAttributeInfo = AttributeBridge::ModuleAttributeInfo;

} // namespace GameModule
