#pragma once

#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace GameUI {

// Energy for diamonds at a price that rises with each purchase of the day, or for an ad; each with
// its daily limit.
class EnegryBuyingView : public UIWindow {
public:
    static const UIChildren<EnegryBuyingView>& BoundChildren();
    static void DeclareBindings();
    // The price of the purchase after `boughtToday`: the last price repeats once the list runs out.
    static int Price(const std::vector<int>& ladder, int boughtToday);

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    void Refresh();
    void OnDiamondsBuyClick();
    const CurrencyTextWidget& DiamondsWeight() const { return *diamondsWeight; }

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Text* m_text_Diamonds_Enegry_Count = nullptr;
    engine::Text* m_text_Diamonds_Desc = nullptr;
    engine::Button* m_btn_Diamonds_Buy = nullptr;
    engine::Text* m_text_Diamonds_Count = nullptr;
    engine::Text* m_text_AD_Enegry_Count = nullptr;
    engine::Text* m_text_AD_Desc = nullptr;
    engine::Button* m_btn_AD_Buy = nullptr;
    engine::Text* m_text_AD_Count = nullptr;

private:
    std::unique_ptr<CurrencyTextWidget> diamondsWeight;
    int adListener = 0;
};

} // namespace GameUI
