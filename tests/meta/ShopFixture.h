#pragma once

#include "MetaFixture.h"

#include "meta/EquipmentHelper.h"
#include "meta/ShopModule.h"
#include "meta/ShopModuleDaily.h"
#include "meta/ShopModuleDrawCard.h"
#include "meta/ShopModuleGoldCoin.h"
#include "meta/ShopModuleRewardGet.h"

#include "shell/math/MathHelper.h"

#include <map>
#include <string>
#include <vector>

// A patrol revenue row: the gold an hour of the chapter, 60 experience, one drawing and one
// equipment pack an hour.
inline GameConfig::Json PatrolRevenue(int chapter, int gold) {
    return {{"chapter", chapter},
            {"gold_coin", gold},
            {"exp", 60},
            {"drawing", {{"PropID", 2005001}, {"Count", 1}}},
            {"equipment", {{"PropID", 2005003}, {"Count", 1}}}};
}

// The shop over the shipped tables, with some files replaced before the hub is made; message tips
// are recorded in order.
class ShopTest : public MetaTest {
protected:
    using Json = GameConfig::Json;
    using MessageTip = GameModule::MessageTip;

    void SetUp() override {
        MetaTest::SetUp();
        GameModule::Links().showMessageTip = [this](MessageTip tip) { tips.push_back(tip); };
    }

    // Installs the tables; call before the hub is first reached.
    void Tables(const std::map<std::string, Json>& replaced) {
        GameModule::SetLobbyTables(MakeConfig(replaced));
    }

    GameModule::ShopModule& Shop() { return Hub().ShopModule(); }
    GameModule::ShopModuleRewardGet& Reward() { return Shop().RewardGetPart(); }
    GameModule::ShopModuleDrawCard& Draw() { return Shop().DrawCardPart(); }
    GameModule::ShopModuleDaily& Daily() { return Shop().DailyPart(); }
    GameModule::ShopModuleGoldCoin& Gold() { return Shop().GoldCoinPart(); }

    float Currency(GameModule::PlayerCurrencyType type) { return Player().Currency(type).Value(); }
    void SetCurrency(GameModule::PlayerCurrencyType type, float value) {
        Player().Currency(type).SetValue(value, GameModule::ChangeReason::Normal);
    }
    int Owned(int id) { return GameModule::EquipmentHelper::GetPropCount(id); }
    float Stat(GameModule::DataFieldName name) { return Fields().GetDataField(name); }
    // Moves the date clock only (timers and frames stand still).
    void Wait(double seconds) { date->Advance(seconds); }

    std::vector<MessageTip> tips;
};
