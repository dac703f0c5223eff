#include "ui/lobby/ShopEternalPoolWidget.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopModuleDrawCard.h"
#include "meta/ShowPropMgr.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/DrawCardBtnWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ShopDrawSection.h"

namespace GameUI {

namespace {
using GameModule::PropQuality;
using RedPathType = GameModule::RedotMgr::RedPathType;

constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopEternalPoolWidget";
constexpr const char* kMain = "m_go_Main";
constexpr const char* kPreView = "m_go_Main/Content/m_btn_PreView";
constexpr const char* kMustHit1 = "m_go_Main/Content/m_text_MustHit1";
constexpr const char* kMustHit2 = "m_go_Main/Content/m_text_MustHit2";
constexpr const char* kDesc1 = "m_go_Main/Content/m_text_Desc1";
constexpr const char* kDesc2 = "m_go_Main/Content/m_text_Desc2";
constexpr const char* kLeftTimes = "m_go_Main/Content/m_text_leftTimes";
constexpr const char* kBtnRoot1 = "m_go_Main/Content/m_tf_BtnRoot1";
constexpr const char* kBtnRoot2 = "m_go_Main/Content/m_tf_BtnRoot2";
constexpr const char* kInfo = "m_go_Main/Content/m_btn_info";
} // namespace

void ShopEternalPoolWidget::DeclareBindings() {
    UIBindings::Declare({"ShopEternalPoolWidget",
                         kLayout,
                         {{kMain, BindKind::Object},
                          {kPreView, BindKind::Button},
                          {kMustHit1, BindKind::Text},
                          {kMustHit2, BindKind::Text},
                          {kDesc1, BindKind::Text},
                          {kDesc2, BindKind::Text},
                          {kLeftTimes, BindKind::Text},
                          {kBtnRoot1, BindKind::Rect},
                          {kBtnRoot2, BindKind::Rect},
                          {kInfo, BindKind::Button}}});
}

void ShopEternalPoolWidget::OnScriptGenerator() {
    m_go_Main = FindChild(kMain);
    m_btn_PreView = FindChildComponent<engine::Button>(kPreView);
    m_text_MustHit1 = FindChildComponent<engine::Text>(kMustHit1);
    m_text_MustHit2 = FindChildComponent<engine::Text>(kMustHit2);
    m_text_Desc1 = FindChildComponent<engine::Text>(kDesc1);
    m_text_Desc2 = FindChildComponent<engine::Text>(kDesc2);
    m_text_leftTimes = FindChildComponent<engine::Text>(kLeftTimes);
    m_tf_BtnRoot1 = FindChild(kBtnRoot1);
    m_tf_BtnRoot2 = FindChild(kBtnRoot2);
    m_btn_info = FindChildComponent<engine::Button>(kInfo);
}

void ShopEternalPoolWidget::OnRegisterEvent() {
    if (m_btn_PreView != nullptr) {
        m_btn_PreView->OnClick().AddListener(
            [] { GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::PoolSPreView); },
            Token());
    }
    if (m_btn_info != nullptr) {
        m_btn_info->OnClick().AddListener(
            [] {
                GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::PoolContent,
                                                             GameModule::DrawCardPoolType::EternalPool);
            },
            Token());
    }
    // The texts are made from the quality names and counts of the moment.
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { Refresh(); }, Token());
    redStateSubscription = engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().UpdateRedStateEvent, [this] { Refresh(); });
}

void ShopEternalPoolWidget::OnCreate() {
    drawPart = &GameModule::ModuleCenter::Instance().ShopModule().DrawCardPart();
    if (m_go_Main != nullptr) {
        m_go_Main->SetActive(false);
    }
}

void ShopEternalPoolWidget::OnVisible() {
    Refresh();
}

void ShopEternalPoolWidget::WaitCreat() {
    if (created) {
        return;
    }
    btnWidget1 = CreateWidgetByResPath<DrawCardBtnWidget>(DrawCardBtnWidget::kLayout, m_tf_BtnRoot1);
    btnWidget2 = CreateWidgetByResPath<DrawCardBtnWidget>(DrawCardBtnWidget::kLayout, m_tf_BtnRoot2);
    // This pool always charges the price of the rank, so its buttons always show it.
    if (btnWidget1 != nullptr) {
        btnWidget1->Init(
            poolId, [this](int) { DrawCard(0); }, 0, RedPathType::EternalPool);
        btnWidget1->SetBg("BtnBg1");
        btnWidget1->SetPriceOnly(true);
    }
    if (btnWidget2 != nullptr) {
        btnWidget2->Init(
            poolId, [this](int) { DrawCard(1); }, 1, RedPathType::EternalPool);
        btnWidget2->SetPriceOnly(true);
    }
    if (m_go_Main != nullptr) {
        m_go_Main->SetActive(true);
    }
    created = true;
    Refresh();
}

void ShopEternalPoolWidget::DrawCard(int rank) {
    auto refresh = [this, token = Token()] {
        if (!token.Expired()) {
            Refresh();
        }
    };
    drawPart->DrawCardByDiamonds(ShopDrawSection::SuccessRoutine(refresh), refresh, poolId, rank);
}

void ShopEternalPoolWidget::Refresh() {
    if (!created) {
        return;
    }
    const auto& pools = drawPart->GetPoolInfo();
    const auto state = pools.find(poolId);
    if (state == pools.end()) {
        return;
    }
    const std::vector<int>& mustHit = state->second.MustHitLeftTime;
    using ShopDrawSection::QualityName;
    ShopDrawSection::SetText(
        m_text_Desc1, "有概率出现一件{0}、{1}或{2}装备",
        {QualityName(PropQuality::Green), QualityName(PropQuality::Blue), QualityName(PropQuality::Purple)});
    ShopDrawSection::SetText(m_text_Desc2, "{0}装备概率提高", {QualityName(PropQuality::Purple, true)});
    if (!mustHit.empty()) {
        ShopDrawSection::SetMustHit(m_text_MustHit1, mustHit[0], PropQuality::Purple);
    }
    if (mustHit.size() > 1) {
        ShopDrawSection::SetMustHit(m_text_MustHit2, mustHit[1], PropQuality::Purple, true);
    }
    for (DrawCardBtnWidget* button : {btnWidget1, btnWidget2}) {
        if (button != nullptr) {
            button->Refresh();
        }
    }
    if (m_text_leftTimes != nullptr && btnWidget1 != nullptr) {
        m_text_leftTimes->SetText(btnWidget1->GetLeftTimesStr());
    }
}

} // namespace GameUI
