/*
 * Finds the daily shop and draw pool rows of a kind and does the arithmetic for prices, discount
 * tags, quality weights and gold offers. The row getters all go through FirstOfKind, which
 * compares one member of the row with the kind asked for and gives null when none matches. The
 * price and the tag share KeptDiscount, so both work from the same limited discount.
 */
#include "config/lobby/ShopLookup.h"

#include "config/lobby/DailyShopTables.h"
#include "config/lobby/FirstRow.h"
#include "config/lobby/PoolTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GameConfig {

namespace {

// The rows of a kind; the first in file order serves it.
template <typename R, typename K> const R* FirstOfKind(const ConfigTable<R>& table, K R::*member, K kind) {
    return FirstRow(table, [member, kind](const R& row) { return row.*member == kind; });
}

} // namespace

const Shop::DailyGoods* GetDailyGoods(const Tables& tables, Enum::DailyShopType type) {
    return FirstOfKind(tables.TbShopDailyGoods(), &Shop::DailyGoods::ShopType, type);
}

const Shop::DailyProp* GetDailyProp(const Tables& tables, Enum::DailyShopType type) {
    return FirstOfKind(tables.TbShopDailyProp(), &Shop::DailyProp::ShopType, type);
}

const Shop::DailyDiscount* GetDailyDiscount(const Tables& tables, Enum::DailyShopType type) {
    return FirstOfKind(tables.TbShopDailyDiscount(), &Shop::DailyDiscount::ShopType, type);
}

const Shop::DailyCount* GetDailyCount(const Tables& tables, Enum::DailyShopType type) {
    return FirstOfKind(tables.TbShopDailyCount(), &Shop::DailyCount::ShopType, type);
}

namespace {

// A discount outside 0 to 1 (content_check refuses one) is held at the nearer end; NaN is none.
float KeptDiscount(float discount) {
    // A comparison with NaN is false, so NaN takes the 0 branch and never reaches std::min.
    return discount > 0.0f ? std::min(discount, 1.0f) : 0.0f;
}

} // namespace

std::int32_t GetDailyPrice(std::int32_t count, std::int32_t costCount, float discount) {
    // The product is taken in 64 bits, as two large 32-bit factors could overflow; a negative one
    // counts as 0.
    auto full = static_cast<float>(std::max<std::int64_t>(0, std::int64_t{count} * costCount));
    float price = (1.0f - KeptDiscount(discount)) * full;
    float low = std::floor(price);
    float rest = price - low;
    // An exact half goes up only from an odd number: 7.5 becomes 8, but 2.5 stays 2.
    float rounded = rest > 0.5f || (rest == 0.5f && std::fmod(low, 2.0f) != 0.0f) ? low + 1.0f : low;
    // The upper limit is the largest float below 2^31, so the cast to int stays defined.
    return static_cast<std::int32_t>(std::clamp(rounded, 0.0f, 2147483520.0f));
}

float GetDiscountTagValue(float discount) {
    return (1.0f - KeptDiscount(discount)) * 10.0f;
}

const Shop::PoolOpen* GetPoolOpen(const Tables& tables, Enum::DrawCardPoolType type) {
    return FirstOfKind(tables.TbShopPoolOpen(), &Shop::PoolOpen::PoolType, type);
}

const Shop::PoolInfo* GetPoolInfo(const Tables& tables, Enum::DrawCardPoolType type) {
    return FirstOfKind(tables.TbShopPoolInfo(), &Shop::PoolInfo::PoolType, type);
}

const Shop::PoolQuality* GetPoolQuality(const Tables& tables, Enum::DrawCardPoolType type) {
    return FirstOfKind(tables.TbShopPoolQuality(), &Shop::PoolQuality::PoolType, type);
}

const Shop::PoolEquipment* GetPoolEquipment(const Tables& tables, Enum::DrawCardPoolType type) {
    return FirstOfKind(tables.TbShopPoolEquipment(), &Shop::PoolEquipment::PoolType, type);
}

const Shop::PoolContent* GetPoolContent(const Tables& tables, Enum::DrawCardPoolType type) {
    return FirstOfKind(tables.TbShopPoolContent(), &Shop::PoolContent::PoolType, type);
}

std::int32_t GetPurpleWeight(std::int32_t weight, std::int32_t counter) {
    // At counter 5 a weight of 25 gives 12.5 and so 12; from counter 10 on the weight is 0. The
    // clamp keeps a negative counter from raising the weight.
    float factor = std::clamp(1.0f - 0.1f * static_cast<float>(counter), 0.0f, 1.0f);
    return static_cast<std::int32_t>(factor * static_cast<float>(weight));
}

std::int64_t GetGoldOfferAmount(const Shop::GoldCoin& offer, const Patrol::Revenue& revenue) {
    return std::int64_t{offer.PatrolCoinHour} * revenue.GoldCoin;
}

} // namespace GameConfig
