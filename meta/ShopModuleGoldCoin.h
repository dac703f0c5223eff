#pragma once

#include "meta/ShopModule.h"

#include "config/lobby/ShopTables.h"

namespace GameModule {

struct ShopGoldCoinItemInfo {
    int ID = 0;
    int Icon = 0;
    float Amount = 0.0f;
    int Hour = 0;
    int Price = 0;
    int ADGetLeftTimes = 0;
    bool FreeGet = false;
};

// Gold packs worth some hours of patrol gold at the player's chapter, bought with a currency or
// taken along a cooldown ladder (free steps, then ads) that starts over every day.
class ShopModuleGoldCoin final : public ShopModulePartBase {
public:
    static constexpr int kAdPack = 1;

    void RefreshGoldCoinInfo();
    float GetGoldCoinAmount(int hour) const;
    ShopGoldCoinItemInfo GetGoldCoinInfoByID(int ID) const;
    bool GetGoldCoins(int ID, bool free);
    bool GetGoldCoinByAD(int ID);
    ShopRedState UpdateRedState() const override;
    // The ad step of pack 1 is open: the ladder is not used up, its step needs an ad and its
    // cooldown has passed.
    bool ADGetGoldCoinAvailable() const;
    // False, and nothing granted, when the ad step is not open.
    bool ADGetGoldCoin();

    const ShopGoldCoinInfo& Info() const { return goldCoinInfo; }

private:
    void OnInit() override;
    // Null, logged, for an id without a row.
    static const GameConfig::Shop::GoldCoin* Row(int ID);
    // Takes the ladder step: the pack is granted without payment.
    void TakeLadderStep();

    ShopGoldCoinInfo goldCoinInfo;
};

} // namespace GameModule
