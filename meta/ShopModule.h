#pragma once

#include "meta/DateTime.h"
#include "meta/ModuleBase.h"
#include "meta/ShopData.h"

#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "shell/AdsButtonHelper.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace GameModule {

class PlayerModule;
class ShopModule;
class ShopModuleRewardGet;
class ShopModuleDrawCard;
class ShopModuleDaily;
class ShopModuleGoldCoin;

// What a part offers the shop tab's badge: something claimable now, and when the next thing
// becomes claimable (seconds from now), if ever.
struct ShopRedState {
    bool claimable = false;
    std::optional<double> nextInSeconds;

    // Claimable when either is; the sooner of the two next moments.
    void Add(const ShopRedState& other) {
        claimable = claimable || other.claimable;
        if (other.nextInSeconds)
            nextInSeconds = std::min(nextInSeconds.value_or(*other.nextInSeconds), *other.nextInSeconds);
    }
};

// One job of the shop, working on its share of the shop's record.
class ShopModulePartBase {
public:
    virtual ~ShopModulePartBase() = default;

    void Init(ShopModule& shop);
    // The record is written in the next late frame, and the badge looks again.
    void SetDirty();
    virtual ShopRedState UpdateRedState() const = 0;

protected:
    // Reads the part's share of the record and refreshes it.
    virtual void OnInit() = 0;

    ShopModule* shopModule = nullptr;
    PlayerModule* playerModule = nullptr;
};

// The lobby shop's saved state: energy and patrol, card-draw pools, daily goods and gold packs, one
// part each; the ad offers of the lobby answer from these parts.
class ShopModule final : public ModuleBase, private AdsOfferHost {
public:
    explicit ShopModule(PlayerModule& playerModule);
    ~ShopModule() override;

    void Init() override;
    void ReInit() override;
    void Save2Local() override;
    void Release() override;

    // True once local midnight ended the calendar day of `lastTime`.
    static bool IsNewDay(const DateTime& lastTime);
    void SetDailyShopLastRefreshTime() { data.DailyShopLastRefreshTime = Now(); }
    // The tip of a price the player cannot pay: diamonds, or any other currency.
    static void ShowCurrencyLimitTip(int costID);
    void TestClearShopData() {}

    ShopData& Data() { return data; }
    GameModule::PlayerModule& Player() { return playerModule; }
    ShopModuleRewardGet& RewardGetPart() { return *rewardGetPart; }
    ShopModuleDrawCard& DrawCardPart() { return *drawCardPart; }
    ShopModuleDaily& DailyPart() { return *dailyPart; }
    ShopModuleGoldCoin& GoldCoinPart() { return *goldCoinPart; }

    // The shop tab's badge: lit while any part has something claimable, cleared when none has, and
    // looked at again (once) when the next cooldown ends.
    void UpdateRedState();
    int ShopPageDot() const { return shopPageDot; }

private:
    template <typename T> T& AddPart() {
        auto created = std::make_unique<T>();
        T& made = *created;
        made.Init(*this);
        part.push_back(std::move(created));
        return made;
    }
    void Subscribe();
    void OnNextDay();
    void CancelRedRecheck();

    bool Available(AdsShowType type) override;
    void Grant(AdsShowType type) override;
    void ShowMessageTip(GameConfig::Enum::MessageTip tip) override;

    GameModule::PlayerModule& playerModule;
    ShopData data;
    std::vector<std::unique_ptr<ShopModulePartBase>> part;
    ShopModuleRewardGet* rewardGetPart = nullptr;
    ShopModuleDrawCard* drawCardPart = nullptr;
    ShopModuleDaily* dailyPart = nullptr;
    ShopModuleGoldCoin* goldCoinPart = nullptr;
    int shopPageDot = 0;
    int redRecheckTimer = -1;
    std::vector<engine::Subscription> subscriptions;
    engine::Lifetime lifetime;
};

} // namespace GameModule
