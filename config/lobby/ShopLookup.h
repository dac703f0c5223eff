#pragma once

#include "config/lobby/ChapterTables.h"
#include "config/lobby/DailyShopTables.h"
#include "config/lobby/PoolTables.h"
#include "config/lobby/ShopTables.h"
#include "shell/Tables.h"

#include <cstdint>

// The shop tables are looked up by kind: the first row of a kind in file order serves it.
namespace GameConfig {

const Shop::DailyGoods* GetDailyGoods(const Tables& tables, Enum::DailyShopType type);
const Shop::DailyProp* GetDailyProp(const Tables& tables, Enum::DailyShopType type);
const Shop::DailyDiscount* GetDailyDiscount(const Tables& tables, Enum::DailyShopType type);
const Shop::DailyCount* GetDailyCount(const Tables& tables, Enum::DailyShopType type);

// Price of a daily good: (1 - discount) x (count x unit price), the product of the integers first,
// the discount in single precision, rounded to the nearest integer with halves to the even one.
// The discount is held within 0 to 1 and the price is never below 0.
std::int32_t GetDailyPrice(std::int32_t count, std::int32_t costCount, float discount);
// The number on a discount tag "{0}折": (1 - discount) x 10 in single precision.
float GetDiscountTagValue(float discount);

const Shop::PoolOpen* GetPoolOpen(const Tables& tables, Enum::DrawCardPoolType type);
const Shop::PoolInfo* GetPoolInfo(const Tables& tables, Enum::DrawCardPoolType type);
const Shop::PoolQuality* GetPoolQuality(const Tables& tables, Enum::DrawCardPoolType type);
const Shop::PoolEquipment* GetPoolEquipment(const Tables& tables, Enum::DrawCardPoolType type);
const Shop::PoolContent* GetPoolContent(const Tables& tables, Enum::DrawCardPoolType type);

// The weight a Purple quality row rolls with while the first must-hit counter stands at
// `counter`: the weight times 1 - 0.1 x counter, limited to 0..1, truncated (single precision).
std::int32_t GetPurpleWeight(std::int32_t weight, std::int32_t counter);

// Gold of a gold offer: its hours of patrol income at the chapter's gold per hour.
std::int64_t GetGoldOfferAmount(const Shop::GoldCoin& offer, const Patrol::Revenue& revenue);

} // namespace GameConfig
