#include "meta/ShopData.h"

#include "meta/RecordFields.h"

#include <optional>
#include <string>
#include <utility>

namespace GameModule {

namespace {

// More entries than any table holds rows: a longer list is no record of ours.
constexpr std::size_t kMaxEntries = 1024;

// The members of one object, each read into its field when it has the right kind; a member of the
// wrong kind keeps the field and is named, under `path`, in `bad`.
class Members {
public:
    Members(const RecordJson& json, std::string path, BadFields& bad)
        : json_(json), path_(std::move(path)), bad_(bad), before_(bad.size()) {}

    void Int(const char* key, int& out) {
        if (const RecordJson* value = Find(key))
            Take(key, RecordFields::NumberOf<int>(*value), out);
    }
    void Date(const char* key, DateTime& out) {
        if (const RecordJson* value = Find(key))
            Take(key,
                 value->is_string() ? DateTime::Parse(value->get_ref<const std::string&>()) : std::nullopt,
                 out);
    }
    template <typename E> void Enum(const char* key, E& out) {
        const RecordJson* value = Find(key);
        if (value == nullptr)
            return;
        const std::optional<int> number = RecordFields::NumberOf<int>(*value);
        Take(key,
             number && IsMember(static_cast<E>(*number)) ? std::optional(static_cast<E>(*number))
                                                         : std::nullopt,
             out);
    }
    void Ints(const char* key, std::vector<int>& out) {
        const RecordJson* value = Find(key);
        if (value == nullptr)
            return;
        std::vector<int> read;
        bool whole = value->is_array() && value->size() <= kMaxEntries;
        for (std::size_t i = 0; whole && i < value->size(); ++i) {
            const std::optional<int> number = RecordFields::NumberOf<int>((*value)[i]);
            whole = number.has_value();
            read.push_back(number.value_or(0));
        }
        Take(key, whole ? std::optional(std::move(read)) : std::nullopt, out);
    }
    // The member when it is an object; null when absent, or named as bad when of another kind.
    const RecordJson* Object(const char* key) { return Kind(key, &RecordJson::is_object); }
    const RecordJson* Array(const char* key) { return Kind(key, &RecordJson::is_array); }
    std::string Path(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }
    void Bad(std::string_view key) { bad_.push_back(Path(key)); }
    // No member of this object was bad.
    bool Whole() const { return bad_.size() == before_; }

private:
    const RecordJson* Find(const char* key) const {
        const auto it = json_.find(key);
        return it == json_.end() ? nullptr : &*it;
    }
    const RecordJson* Kind(const char* key, bool (RecordJson::*is)() const noexcept) {
        const RecordJson* value = Find(key);
        if (value == nullptr)
            return nullptr;
        if (!(value->*is)() || value->size() > kMaxEntries) {
            Bad(key);
            return nullptr;
        }
        return value;
    }
    template <typename T> void Take(const char* key, std::optional<T> value, T& out) {
        if (value)
            out = std::move(*value);
        else
            Bad(key);
    }

    const RecordJson& json_;
    std::string path_;
    BadFields& bad_;
    std::size_t before_;
};

RecordJson ToJson(const RewardGetInfo& info) {
    return {{"LastGetTime", info.LastGetTime.ToIso()},
            {"GetByCurrencyTimes", info.GetByCurrencyTimes},
            {"GetByADTimes", info.GetByADTimes}};
}

void Read(Members& parent, const char* key, RewardGetInfo& out, BadFields& bad) {
    const RecordJson* json = parent.Object(key);
    if (json == nullptr)
        return;
    Members read(*json, parent.Path(key), bad);
    read.Date("LastGetTime", out.LastGetTime);
    read.Int("GetByCurrencyTimes", out.GetByCurrencyTimes);
    read.Int("GetByADTimes", out.GetByADTimes);
}

RecordJson ToJson(const NoramlDrawCardInfo& info) {
    return {{"type", static_cast<int>(info.type)},
            {"LastADGetTime", info.LastADGetTime.ToIso()},
            {"MustHitLeftTime", info.MustHitLeftTime},
            {"GreenerHitTime", info.GreenerHitTime},
            {"HitCircleTime", info.HitCircleTime},
            {"HitTime", info.HitTime},
            {"TimesInfo",
             {{"DailyGetTimes", info.TimesInfo.DailyGetTimes},
              {"LastGetTime", info.TimesInfo.LastGetTime.ToIso()}}}};
}

// False when the pool's state cannot be trusted whole: it then starts afresh.
bool Read(const RecordJson& json, std::string path, NoramlDrawCardInfo& out, BadFields& bad) {
    if (!json.is_object()) {
        bad.push_back(std::move(path));
        return false;
    }
    Members read(json, path, bad);
    read.Enum("type", out.type);
    read.Date("LastADGetTime", out.LastADGetTime);
    read.Ints("MustHitLeftTime", out.MustHitLeftTime);
    read.Ints("GreenerHitTime", out.GreenerHitTime);
    if (out.GreenerHitTime.size() != 2)
        read.Bad("GreenerHitTime");
    read.Int("HitCircleTime", out.HitCircleTime);
    read.Int("HitTime", out.HitTime);
    if (const RecordJson* times = read.Object("TimesInfo")) {
        Members timesRead(*times, read.Path("TimesInfo"), bad);
        timesRead.Int("DailyGetTimes", out.TimesInfo.DailyGetTimes);
        timesRead.Date("LastGetTime", out.TimesInfo.LastGetTime);
    }
    return read.Whole();
}

RecordJson ToJson(const DailyShopGoodsInfo& good) {
    return {{"ID", good.ID},
            {"ShopType", static_cast<int>(good.ShopType)},
            {"ADGetTimes", good.ADGetTimes},
            {"BuyTimes", good.BuyTimes},
            {"LastGetTimes", good.LastGetTimes.ToIso()},
            {"GoodsIndex", good.GoodsIndex},
            {"DiscountIndex", good.DiscountIndex},
            {"PropIndex", good.PropIndex},
            {"CountIndex", good.CountIndex}};
}

bool Read(const RecordJson& json, std::string path, DailyShopGoodsInfo& out, BadFields& bad) {
    if (!json.is_object()) {
        bad.push_back(std::move(path));
        return false;
    }
    Members read(json, std::move(path), bad);
    read.Int("ID", out.ID);
    read.Enum("ShopType", out.ShopType);
    read.Int("ADGetTimes", out.ADGetTimes);
    read.Int("BuyTimes", out.BuyTimes);
    read.Date("LastGetTimes", out.LastGetTimes);
    read.Int("GoodsIndex", out.GoodsIndex);
    read.Int("DiscountIndex", out.DiscountIndex);
    read.Int("PropIndex", out.PropIndex);
    read.Int("CountIndex", out.CountIndex);
    return read.Whole();
}

} // namespace

ShopData ShopData::Default() {
    ShopData data;
    data.RewardGet.PatrolStartTime = Now();
    data.DailyShopLastRefreshTime = Now().AddSeconds(-86'400.0);
    return data;
}

RecordJson ToJson(const ShopData& data) {
    RecordJson pools = RecordJson::object();
    for (const auto& [id, info] : data.PoolInfoDic)
        pools[std::to_string(id)] = ToJson(info);
    RecordJson goods = RecordJson::array();
    for (const DailyShopGoodsInfo& good : data.DailyGoodsInfo)
        goods.push_back(ToJson(good));
    const GameModule::ShopGoldCoinInfo& gold = data.ShopGoldCoinInfo;
    return {{"RewardGet",
             {{"EngryGetInfo", ToJson(data.RewardGet.EngryGetInfo)},
              {"PatrolGetInfo", ToJson(data.RewardGet.PatrolGetInfo)},
              {"PatrolStartTime", data.RewardGet.PatrolStartTime.ToIso()}}},
            {"PoolInfoDic", std::move(pools)},
            {"DailyShopLastRefreshTime", data.DailyShopLastRefreshTime.ToIso()},
            {"DailyGoodsInfo", std::move(goods)},
            {"ShopGoldCoinInfo",
             {{"ID", gold.ID},
              {"ADGetTimes", gold.ADGetTimes},
              {"BuyTimes", gold.BuyTimes},
              {"LastGetTimes", gold.LastGetTimes.ToIso()},
              {"LastRefreshTimes", gold.LastRefreshTimes.ToIso()}}}};
}

bool FromJson(const RecordJson& json, ShopData& out, BadFields& bad) {
    if (!json.is_object())
        return false;
    Members read(json, "", bad);
    if (const RecordJson* reward = read.Object("RewardGet")) {
        Members rewardRead(*reward, "RewardGet", bad);
        Read(rewardRead, "EngryGetInfo", out.RewardGet.EngryGetInfo, bad);
        Read(rewardRead, "PatrolGetInfo", out.RewardGet.PatrolGetInfo, bad);
        rewardRead.Date("PatrolStartTime", out.RewardGet.PatrolStartTime);
    }
    if (const RecordJson* pools = read.Object("PoolInfoDic")) {
        out.PoolInfoDic.clear();
        for (const auto& [key, value] : pools->items()) {
            const std::string path = "PoolInfoDic." + key;
            NoramlDrawCardInfo info;
            const std::optional<int> id = RecordFields::ParseInt(key);
            if (!id)
                bad.push_back(path);
            else if (Read(value, path, info, bad))
                out.PoolInfoDic.emplace(*id, std::move(info));
        }
    }
    read.Date("DailyShopLastRefreshTime", out.DailyShopLastRefreshTime);
    const std::size_t badBeforeGoods = bad.size();
    bool goodsWhole = true;
    if (const RecordJson* goods = read.Array("DailyGoodsInfo")) {
        std::vector<DailyShopGoodsInfo> list;
        for (std::size_t i = 0; i < goods->size(); ++i) {
            DailyShopGoodsInfo good;
            goodsWhole =
                Read((*goods)[i], "DailyGoodsInfo[" + std::to_string(i) + "]", good, bad) && goodsWhole;
            list.push_back(good);
        }
        out.DailyGoodsInfo = std::move(list);
    }
    if (!goodsWhole || bad.size() != badBeforeGoods) {
        out.DailyGoodsInfo.clear();
        out.DailyShopLastRefreshTime = DateTime::MinValue();
    }
    if (const RecordJson* gold = read.Object("ShopGoldCoinInfo")) {
        Members goldRead(*gold, "ShopGoldCoinInfo", bad);
        GameModule::ShopGoldCoinInfo& info = out.ShopGoldCoinInfo;
        goldRead.Int("ID", info.ID);
        goldRead.Int("ADGetTimes", info.ADGetTimes);
        goldRead.Int("BuyTimes", info.BuyTimes);
        goldRead.Date("LastGetTimes", info.LastGetTimes);
        goldRead.Date("LastRefreshTimes", info.LastRefreshTimes);
    }
    return true;
}

} // namespace GameModule
