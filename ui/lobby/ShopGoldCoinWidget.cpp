#include "ui/lobby/ShopGoldCoinWidget.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopModuleGoldCoin.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/ShopSectionTools.h"

#include <fmt/format.h>

namespace GameUI {

namespace {
using RedPathType = GameModule::RedotMgr::RedPathType;

constexpr const char* kSectionLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopGoldCoinWidget";
constexpr const char* kMain = "m_go_Main";
constexpr const char* kContent = "m_go_Main/m_tf_Content";

constexpr const char* kBtnMain = "m_btn_Main";
constexpr const char* kHot = "m_btn_Main/m_go_Hot";
constexpr const char* kDesc = "m_btn_Main/m_text_Desc";
constexpr const char* kCoin = "m_btn_Main/m_img_Coin";
constexpr const char* kTitle = "m_btn_Main/m_text_Title";
constexpr const char* kCurrency = "m_btn_Main/m_go_Currency";
constexpr const char* kPrice = "m_btn_Main/m_go_Currency/m_text_Price";
constexpr const char* kFree = "m_btn_Main/m_go_Free";
constexpr const char* kAdClick = "m_btn_Main/m_go_ADClick";
constexpr const char* kAd = "m_btn_Main/m_go_ADClick/m_go_AD";
constexpr const char* kAdFree = "m_btn_Main/m_go_ADClick/m_go_ADFree";
} // namespace

void ShopGoldCoinItemWidget::DeclareBindings() {
    UIBindings::Declare({"ShopGoldCoinItemWidget",
                         kLayout,
                         {{kBtnMain, BindKind::Button},
                          {kHot, BindKind::Object},
                          {kDesc, BindKind::Text},
                          {kCoin, BindKind::Image},
                          {kTitle, BindKind::Text},
                          {kCurrency, BindKind::Object},
                          {kPrice, BindKind::Text},
                          {kFree, BindKind::Object},
                          {kAdClick, BindKind::Object},
                          {kAd, BindKind::Object},
                          {kAdFree, BindKind::Object}}});
}

void ShopGoldCoinItemWidget::OnScriptGenerator() {
    m_btn_Main = FindChildComponent<engine::Button>(kBtnMain);
    m_go_Hot = FindChild(kHot);
    m_text_Desc = FindChildComponent<engine::Text>(kDesc);
    m_img_Coin = FindChildComponent<engine::UiImage>(kCoin);
    m_text_Title = FindChildComponent<engine::Text>(kTitle);
    m_go_Currency = FindChild(kCurrency);
    m_text_Price = FindChildComponent<engine::Text>(kPrice);
    m_go_Free = FindChild(kFree);
    m_go_ADClick = FindChild(kAdClick);
    m_go_AD = FindChild(kAd);
    m_go_ADFree = FindChild(kAdFree);
}

void ShopGoldCoinItemWidget::OnRegisterEvent() {
    if (m_btn_Main != nullptr) {
        m_btn_Main->OnClick().AddListener([this] { OnTap(m_go_ADClick); }, Token());
    }
}

void ShopGoldCoinItemWidget::SetData(const GameModule::ShopGoldCoinItemInfo& info) {
    using ShopSectionTools::SetActive;
    if (m_text_Title != nullptr) {
        m_text_Title->SetText(LocalizationMgr::Instance().GetTextFormat(
            "{0}小时巡逻金币", GameConfig::Enum::TextSheet::UI, info.Hour));
    }
    priceWidget.Init(m_text_Price, GameModule::PlayerCurrencyType::Diamonds, info.Price);
    if (m_text_Desc != nullptr) {
        m_text_Desc->SetText(fmt::format("{}", info.Amount));
    }
    ShopSectionTools::SetShopSprite(m_img_Coin, info.Icon);
    const bool adLeft = info.ADGetLeftTimes > 0;
    SetActive(m_go_Currency, !info.FreeGet && !adLeft);
    SetActive(m_go_Free, info.FreeGet);
    adAvailable = !info.FreeGet && adLeft;
    SetActive(m_go_AD, adAvailable);
    SetActive(m_go_ADClick, adAvailable);
    if (info.FreeGet || adLeft) {
        UpdateRed(true);
    } else if (HasBadge()) {
        UpdateRed(false);
    }
    for (engine::SceneObject* group : {m_go_Currency, m_go_AD == nullptr ? nullptr : m_go_AD->Parent()}) {
        if (group != nullptr) {
            engine::ArrangeChildren(*group);
        }
    }
}

void ShopGoldCoinWidget::DeclareBindings() {
    UIBindings::Declare(
        {"ShopGoldCoinWidget", kSectionLayout, {{kMain, BindKind::Object}, {kContent, BindKind::Rect}}});
    ShopGoldCoinItemWidget::DeclareBindings();
}

void ShopGoldCoinWidget::OnScriptGenerator() {
    m_go_Main = FindChild(kMain);
    m_tf_Content = FindChild(kContent);
}

void ShopGoldCoinWidget::OnCreate() {
    ShopOfferSection::OnCreate();
    part = &GameModule::ModuleCenter::Instance().ShopModule().GoldCoinPart();
}

void ShopGoldCoinWidget::WaitCreat() {
    MakeCells(m_tf_Content, GameModule::LobbyTables().TbShopGoldCoin().DataList().size());
}

void ShopGoldCoinWidget::Refresh() {
    if (!Created()) {
        return;
    }
    std::vector<int> ids;
    for (const auto* row : GameModule::LobbyTables().TbShopGoldCoin().DataList()) {
        ids.push_back(row->ID);
    }
    DrawCells(
        ids, [this](int ID) { return part->GetGoldCoinInfoByID(ID); }, RedPathType::DaiyCion, "gold packs");
}

void ShopGoldCoinWidget::OnItemClick(int ID) {
    const GameModule::ShopGoldCoinItemInfo info = part->GetGoldCoinInfoByID(ID);
    const bool granted = info.ADGetLeftTimes <= 0 ? part->GetGoldCoins(ID, false) : part->GetGoldCoinByAD(ID);
    if (granted) {
        UIMgr::Instance().ShowWindow<PropRewardView>();
    }
    Refresh();
}

} // namespace GameUI
