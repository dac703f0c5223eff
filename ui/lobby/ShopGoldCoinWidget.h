#pragma once

#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/UIWindowWidget.h"
#include "ui/lobby/ShopOfferSection.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameModule {
class ShopModuleGoldCoin;
struct ShopGoldCoinItemInfo;
} // namespace GameModule

class RedotWidget;

namespace GameUI {

// One gold pack: the hours of patrol gold it is worth, and how it is taken now (free, after an ad,
// or for diamonds).
class ShopGoldCoinItemWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopGoldCoinItemWidget";
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnDestroy() override;

    void Init(int ID, std::function<void(int)> callback);
    void SetData(const GameModule::ShopGoldCoinItemInfo& info);
    // This cell's badge, made on first use.
    void UpdateRed(bool isRed);
    int RedValue() const { return redValue; }
    bool ADAvailable() const { return adAvailable; }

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

private:
    int curID = 0;
    CurrencyTextWidget priceWidget;
    bool adAvailable = false;
    RedotWidget* badge = nullptr;
    int redValue = -1;
    std::function<void(int)> clickCallback;
};

// The gold packs, one cell per pack.
class ShopGoldCoinWidget : public ShopOfferSection {
public:
    static void DeclareBindings();

    ShopGoldCoinWidget() : ShopOfferSection(GameModule::DataFieldName::ADGetGoldCoin) {}
    void OnScriptGenerator() override;
    void OnCreate() override;

    void WaitCreat();
    void Refresh() override;
    void OnItemClick(int ID);

    const std::vector<ShopGoldCoinItemWidget*>& Widgets() const { return widgets; }

    engine::SceneObject* m_tf_Content = nullptr;

private:
    GameModule::ShopModuleGoldCoin* part = nullptr;
    std::vector<ShopGoldCoinItemWidget*> widgets;
};

} // namespace GameUI
