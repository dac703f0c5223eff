#pragma once

#include "engine/events/EventBus.h"
#include "engine/scene/Handle.h"
#include "meta/ModuleDefine.h"

namespace engine {
class Text;
}

// A price label bound to one player currency: "x" and the price, red while the player owns less,
// repainted as the currency changes. Plain object: its owner keeps it and it stops following the
// currency when released or destroyed.
class CurrencyTextWidget {
public:
    CurrencyTextWidget();

    void Init(engine::Text* txt, GameModule::PlayerCurrencyType type, int showVal);
    void ShowCount(int value);
    void Release();

    GameModule::PlayerCurrencyType CurType() const { return curType; }
    int ShowValue() const { return showValue; }
    int CurValue() const { return curValue; }

private:
    void Paint();

    engine::Handle<engine::Text> curText;
    GameModule::PlayerCurrencyType curType = GameModule::PlayerCurrencyType::GoldCoin;
    int showValue = 0;
    int curValue = 0;
    engine::Subscription currencyChange;
};
