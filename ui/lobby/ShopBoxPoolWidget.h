#pragma once

#include "config/lobby/PoolTables.h"
#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "meta/DateTime.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include <array>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace GameModule {
class DataFieldModule;
class ShopModuleDrawCard;
} // namespace GameModule

namespace GameUI {

class DrawCardBtnWidget;

// The green and purple box pools side by side: a draw for a key or the first price, a free draw for
// an ad once its cooldown has run out with the countdown to it, the guarantee, the draws left today
// and the chances.
class ShopBoxPoolWidget : public UIWindowWidget {
public:
    static const UIChildren<ShopBoxPoolWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    void WaitCreat();
    void Refresh();
    void DrawCard(int poolId);

    DrawCardBtnWidget* Button(int index) const { return items[index].btnWidget; }
    int ADTimer() const { return adTimer; }

    // One pool's column; index 0 green, 1 purple.
    struct Item {
        engine::Button* m_btn_info = nullptr;
        engine::Text* m_text_title = nullptr;
        engine::Text* m_text_Desc = nullptr;
        engine::Text* m_text_MustHit = nullptr;
        engine::Text* m_text_FreeGetTime = nullptr;
        engine::Text* m_text_LeftTimes = nullptr;
        engine::SceneObject* m_tf_BtnRoot = nullptr;
        engine::Button* m_btn_AD = nullptr;

        GameConfig::Enum::DrawCardPoolType poolType = GameConfig::Enum::DrawCardPoolType::GreenPool;
        int poolId = 0;
        GameModule::DateTime nextGetTime;
        bool ADGet = false;
        // A pool without ad draws has no free draw and no countdown.
        bool hasAD = false;
        DrawCardBtnWidget* btnWidget = nullptr;
    };
    const Item& Pool(int index) const { return items[index]; }

    engine::SceneObject* m_go_Main = nullptr;

private:
    void OnADTimerCall();
    void SyncADTime(int sec1, int sec2);
    void UpdateRedState(bool isRed);
    void StartADTimer();
    void RemoveADTimer();
    void RemoveFieldListeners();

    GameModule::ShopModuleDrawCard* drawPart = nullptr;
    GameModule::DataFieldModule* fieldModule = nullptr;
    std::array<Item, 2> items;
    std::array<int, 2> fieldListeners{-1, -1};
    int adTimer = -1;
    bool created = false;
    std::vector<engine::Subscription> subscriptions;
    const engine::SingletonBase* hub = nullptr;
};

} // namespace GameUI
