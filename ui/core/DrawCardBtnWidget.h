#pragma once

#include "config/lobby/PoolTables.h"
#include "meta/RedotMgr.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameModule {
class ShopModuleDrawCard;
}

namespace GameUI {

// The buy button of one draw pool at one price rank: it shows what a press will charge (a key or
// the price), one or ten draws, an optional badge, and reports presses with the pool id.
class DrawCardBtnWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/DrawCardBtnWidget";
    static const UIChildren<DrawCardBtnWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;

    void Init(int poolId, std::function<void(int)> action, int priceRank,
              GameModule::RedotMgr::RedPathType redPathType);
    // A pool whose owner always charges the price shows the price whatever keys are owned.
    void SetPriceOnly(bool priceOnly) { this->priceOnly = priceOnly; }
    void SetBg(const std::string& bg);
    void Refresh();
    // "Left today:left/max", never below 0 left.
    std::string GetLeftTimesStr() const;
    // The press draws with a key, not the price.
    bool KeyMode() const;

    engine::Button* m_btn_Buy = nullptr;
    engine::UiImage* m_img_CostIcon = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::Text* m_text_CostCount = nullptr;

private:
    // Null for a pool without a state or rules.
    const GameConfig::Shop::PoolInfo* Rules() const;

    GameModule::ShopModuleDrawCard* drawPart = nullptr;
    int poolId = 0;
    int priceRank = 0;
    GameModule::RedotMgr::RedPathType redPathType = GameModule::RedotMgr::RedPathType::None;
    std::function<void(int)> clickAction;
    bool priceOnly = false;
};

} // namespace GameUI
