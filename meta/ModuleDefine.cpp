/*
 * Turns a change reason into its name for analytics by table lookup.
 */
#include "meta/ModuleDefine.h"

#include <array>

namespace GameModule {

std::string_view ChangeReasonName(ChangeReason reason) {
    // Indexed by the enumeration's value, so the order must match ChangeReason: 8 gives
    // "DrawCard".
    static constexpr std::array<std::string_view, 11> kNames{
        "Normal", "Add",           "Cost",     "ReplyEnergy",  "Settle",  "LevelUp",
        "Patrol", "GetDailyGoods", "DrawCard", "GetGoldCoins", "ShopCost"};
    const auto index = static_cast<std::size_t>(reason);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

} // namespace GameModule
