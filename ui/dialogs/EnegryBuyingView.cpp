/*
 * Sells energy for diamonds and shows the ad offer beside it, each with the tries left today.
 * Refresh is the one place that fills the window: it reads the limits and today's counts from the
 * shop's reward part, then sets texts, price and buttons. It runs on showing, after a successful
 * diamond purchase and when the ADGetEnegry data field changes. OnCreate must come first, because
 * Refresh uses diamondsWeight without a null check.
 */
#include "ui/dialogs/EnegryBuyingView.h"

#include "engine/audio/Audio.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopModuleRewardGet.h"
#include "shell/LocalizationText.h"
#include "ui/core/ButtonExtension.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"

#include <algorithm>
#include <string>

namespace GameUI {

namespace {
// Refresh puts the remaining count in place of {0}, so translations have to keep that mark.
constexpr const char* kLeftToday = "今日剩余次数：{0}";
constexpr const char* kFree = "免费";

GameModule::ShopModuleRewardGet& RewardPart() {
    return GameModule::ModuleCenter::Instance().ShopModule().RewardGetPart();
}
} // namespace

const UIChildren<EnegryBuyingView>& EnegryBuyingView::BoundChildren() {
    static const UIChildren<EnegryBuyingView> children{
        {"Main/TopPanel/m_text_Title", &EnegryBuyingView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &EnegryBuyingView::m_btn_Close},
        {"Main/CenterPanel/ItemGroup/Item1/Enegry/m_text_Diamonds_Enegry_Count",
         &EnegryBuyingView::m_text_Diamonds_Enegry_Count},
        {"Main/CenterPanel/ItemGroup/Item1/m_text_Diamonds_Desc", &EnegryBuyingView::m_text_Diamonds_Desc},
        {"Main/CenterPanel/ItemGroup/Item1/m_btn_Diamonds_Buy", &EnegryBuyingView::m_btn_Diamonds_Buy},
        {"Main/CenterPanel/ItemGroup/Item1/m_btn_Diamonds_Buy/m_text_Diamonds_Count",
         &EnegryBuyingView::m_text_Diamonds_Count},
        {"Main/CenterPanel/ItemGroup/Item2/Enegry/m_text_AD_Enegry_Count",
         &EnegryBuyingView::m_text_AD_Enegry_Count},
        {"Main/CenterPanel/ItemGroup/Item2/m_text_AD_Desc", &EnegryBuyingView::m_text_AD_Desc},
        {"Main/CenterPanel/ItemGroup/Item2/m_btn_AD_Buy", &EnegryBuyingView::m_btn_AD_Buy},
        {"Main/CenterPanel/ItemGroup/Item2/m_btn_AD_Buy/m_text_AD_Count", &EnegryBuyingView::m_text_AD_Count},
    };
    return children;
}

void EnegryBuyingView::DeclareBindings() {
    UIBindings::DeclareWindow<EnegryBuyingView>();
}

// Uses today's purchase count as an index, held within the list. With prices {10, 20, 30}, 0
// bought gives 10, 2 bought gives 30, and 5 bought is held at index 2 and gives 30 again; a
// negative count gives 10. The empty list returns early because its upper bound would be -1, below
// the lower bound, which std::clamp does not permit.
int EnegryBuyingView::Price(const std::vector<int>& ladder, int boughtToday) {
    if (ladder.empty()) {
        return 0;
    }
    return ladder[static_cast<std::size_t>(std::clamp(boughtToday, 0, static_cast<int>(ladder.size()) - 1))];
}

void EnegryBuyingView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void EnegryBuyingView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Diamonds_Buy != nullptr) {
        m_btn_Diamonds_Buy->OnClick().AddListener([this] { OnDiamondsBuyClick(); }, Token());
    }
}

void EnegryBuyingView::OnCreate() {
    diamondsWeight = std::make_unique<CurrencyTextWidget>();
    // Starts at 0 only as a placeholder; Refresh sets the real price through ShowCount.
    diamondsWeight->Init(m_text_Diamonds_Count, GameModule::PlayerCurrencyType::Diamonds, 0);
    // The listener ignores the values it is passed and reads everything again, so texts and
    // buttons come from the same data.
    adListener = GameModule::ModuleCenter::Instance().DataFieldModule().AddChangeListener(
        GameModule::DataFieldName::ADGetEnegry, [this](double, double, int) { Refresh(); });
}

void EnegryBuyingView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    Refresh();
}

void EnegryBuyingView::OnDestroy() {
    // The listener captures this, so it must be removed before the view is gone; a later field
    // change would otherwise call into a destroyed object.
    GameModule::ModuleCenter::Instance().DataFieldModule().RemoveChangeListener(
        GameModule::DataFieldName::ADGetEnegry, adListener);
    if (diamondsWeight != nullptr) {
        diamondsWeight->Release();
    }
}

// The reward part is fetched on each refresh: an adopted server save replaces the shop's data.
void EnegryBuyingView::Refresh() {
    const GameModule::EngryBuyViewInfo view = RewardPart().GetEngryBuyInfo();
    // Held at zero so that a count above the limit does not show as negative: a limit of 3 with 5
    // bought gives 0, not -2. The same numbers decide below whether the buttons can be pressed.
    const int buysLeft = std::max(0, view.DiamondsGetMaxTimes - view.GetInfo.GetByCurrencyTimes);
    const int adsLeft = std::max(0, view.ADGetMaxTimes - view.GetInfo.GetByADTimes);
    const auto sheet = GameConfig::Enum::TextSheet::UI;
    if (m_text_Diamonds_Enegry_Count != nullptr) {
        m_text_Diamonds_Enegry_Count->SetText("x" + std::to_string(view.DiamondsGetEngryCount));
    }
    if (m_text_Diamonds_Desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_Diamonds_Desc, kLeftToday, sheet,
                                                  {std::to_string(buysLeft)});
    }
    diamondsWeight->ShowCount(Price(view.DiamondsCostCount, view.GetInfo.GetByCurrencyTimes));
    if (m_text_AD_Enegry_Count != nullptr) {
        m_text_AD_Enegry_Count->SetText("x" + std::to_string(view.ADGetEngryCount));
    }
    if (m_text_AD_Desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_AD_Desc, kLeftToday, sheet,
                                                  {std::to_string(adsLeft)});
    }
    if (m_text_AD_Count != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_AD_Count, kFree, sheet);
    }
    ButtonExtension::SetButtonInteractable(m_btn_Diamonds_Buy, buysLeft > 0);
    ButtonExtension::SetButtonInteractable(m_btn_AD_Buy, adsLeft > 0);
}

void EnegryBuyingView::OnDiamondsBuyClick() {
    // A refused purchase leaves the window as it was. A successful one raises the count, so the
    // refresh moves the price to its next step and may disable the button.
    if (RewardPart().BuyEngryByDiamonds()) {
        Refresh();
    }
}

} // namespace GameUI
