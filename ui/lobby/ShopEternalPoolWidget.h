#pragma once

#include "engine/events/EventBus.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace GameModule {
class ShopModuleDrawCard;
}

namespace GameUI {

class DrawCardBtnWidget;

// The permanent pool's section: draw one or ten for the pool's prices, what the pool can give, its
// two guarantee counters, the draws left today, the preview and the chances.
class ShopEternalPoolWidget : public UIWindowWidget {
public:
    static constexpr int poolId = 1;
    static const UIChildren<ShopEternalPoolWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;

    // Fills the section; until then it stays hidden and does not redraw.
    void WaitCreat();
    void Refresh();
    void DrawCard(int rank);

    DrawCardBtnWidget* BuyOne() const { return btnWidget1; }
    DrawCardBtnWidget* BuyTen() const { return btnWidget2; }

    engine::SceneObject* m_go_Main = nullptr;
    engine::Button* m_btn_PreView = nullptr;
    engine::Text* m_text_MustHit1 = nullptr;
    engine::Text* m_text_MustHit2 = nullptr;
    engine::Text* m_text_Desc1 = nullptr;
    engine::Text* m_text_Desc2 = nullptr;
    engine::Text* m_text_leftTimes = nullptr;
    engine::SceneObject* m_tf_BtnRoot1 = nullptr;
    engine::SceneObject* m_tf_BtnRoot2 = nullptr;
    engine::Button* m_btn_info = nullptr;

private:
    GameModule::ShopModuleDrawCard* drawPart = nullptr;
    DrawCardBtnWidget* btnWidget1 = nullptr;
    DrawCardBtnWidget* btnWidget2 = nullptr;
    bool created = false;
    engine::Subscription redStateSubscription;
};

} // namespace GameUI
