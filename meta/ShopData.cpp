/*
 * Builds the shop record of a new player and repairs a saved one after the field-by-field read,
 * dropping pools without exactly two newcomer counters and clearing the goods if one is bad.
 */
#include "meta/ShopData.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace GameModule {

ShopData ShopData::Default() {
    ShopData data;
    data.RewardGet.PatrolStartTime = Now();
    data.DailyShopLastRefreshTime = Now().AddSeconds(-86'400.0);
    return data;
}

// ReaderFor picks this over the template of the same name, so ReadRecord runs these checks too.
bool FromJson(const RecordJson& json, ShopData& out, BadFields& bad) {
    const std::size_t before = bad.size();
    if (!engine::saved::Read(json, out, bad))
        return false;
    for (auto pool = out.PoolInfoDic.begin(); pool != out.PoolInfoDic.end();) {
        if (pool->second.GreenerHitTime.size() == 2) {
            ++pool;
            continue;
        }
        bad.push_back("PoolInfoDic." + std::to_string(pool->first) + ".GreenerHitTime");
        pool = out.PoolInfoDic.erase(pool);
    }
    // Looks only at names added by this call, since the list may arrive with others.
    const bool goodsBad =
        std::any_of(bad.begin() + static_cast<std::ptrdiff_t>(before), bad.end(),
                    [](const std::string& field) { return field.starts_with("DailyGoodsInfo"); });
    if (goodsBad) {
        out.DailyGoodsInfo.clear();
        out.DailyShopLastRefreshTime = DateTime::MinValue();
    }
    return true;
}

} // namespace GameModule
