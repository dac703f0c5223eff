#pragma once

#include "ui/core/UIBindings.h"
#include "ui/lobby/ShopOfferSection.h"

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameModule {
class ShopModuleGoldCoin;
struct ShopGoldCoinItemInfo;
} // namespace GameModule

namespace GameUI {

// One gold pack: the hours of patrol gold it is worth, and how it is taken now (free, after an ad,
// or for diamonds).
class ShopGoldCoinItemWidget : public ShopOfferCell {
public:
    static constexpr const char* kLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopGoldCoinItemWidget";
    static const UIChildren<ShopGoldCoinItemWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    void SetData(const GameModule::ShopGoldCoinItemInfo& info);

    engine::Button* m_btn_Main = nullptr;
    engine::SceneObject* m_go_Hot = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::UiImage* m_img_Coin = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::SceneObject* m_go_Currency = nullptr;
    engine::Text* m_text_Price = nullptr;
    engine::SceneObject* m_go_Free = nullptr;
    engine::SceneObject* m_go_ADClick = nullptr;
    engine::SceneObject* m_go_AD = nullptr;
    engine::SceneObject* m_go_ADFree = nullptr;
};

// The gold packs, one cell per pack.
class ShopGoldCoinWidget : public ShopOfferCells<ShopGoldCoinItemWidget> {
public:
    static const UIChildren<ShopGoldCoinWidget>& BoundChildren();
    static void DeclareBindings();

    ShopGoldCoinWidget() : ShopOfferCells(GameModule::DataFieldName::ADGetGoldCoin) {}
    void OnScriptGenerator() override;
    void OnCreate() override;

    void WaitCreat();
    void Refresh() override;
    void OnItemClick(int ID) override;

    engine::SceneObject* m_tf_Content = nullptr;

private:
    GameModule::ShopModuleGoldCoin* part = nullptr;
};

} // namespace GameUI
