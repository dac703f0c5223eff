/*
 * Runs the shop section of one draw pool: it fills the labels from the pool's state and turns taps
 * on two buttons into draws. OnCreate has to come first, as it fetches the draw module and hides
 * the section; WaitCreat then makes the buttons, shows the section and sets the flag without which
 * Refresh does nothing. After that, becoming visible, a language change, a red-state event and the
 * end of a draw all lead back to Refresh, which looks the pool up again each time.
 */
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

constexpr const char* kEternalPoolLayout =
    "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopEternalPoolWidget";
} // namespace

const UIChildren<ShopEternalPoolWidget>& ShopEternalPoolWidget::BoundChildren() {
    // Built on the first call and shared by all instances, since it holds member pointers and not
    // objects. Each path has to match the node names in the prefab.
    static const UIChildren<ShopEternalPoolWidget> children{
        {"m_go_Main", &ShopEternalPoolWidget::m_go_Main},
        {"m_go_Main/Content/m_btn_PreView", &ShopEternalPoolWidget::m_btn_PreView},
        {"m_go_Main/Content/m_text_MustHit1", &ShopEternalPoolWidget::m_text_MustHit1},
        {"m_go_Main/Content/m_text_MustHit2", &ShopEternalPoolWidget::m_text_MustHit2},
        {"m_go_Main/Content/m_text_Desc1", &ShopEternalPoolWidget::m_text_Desc1},
        {"m_go_Main/Content/m_text_Desc2", &ShopEternalPoolWidget::m_text_Desc2},
        {"m_go_Main/Content/m_text_leftTimes", &ShopEternalPoolWidget::m_text_leftTimes},
        {"m_go_Main/Content/m_tf_BtnRoot1", &ShopEternalPoolWidget::m_tf_BtnRoot1, BindKind::Rect},
        {"m_go_Main/Content/m_tf_BtnRoot2", &ShopEternalPoolWidget::m_tf_BtnRoot2, BindKind::Rect},
        {"m_go_Main/Content/m_btn_info", &ShopEternalPoolWidget::m_btn_info},
    };
    return children;
}

void ShopEternalPoolWidget::DeclareBindings() {
    UIBindings::Declare(
        {"ShopEternalPoolWidget", kEternalPoolLayout, UIBindings::Paths<ShopEternalPoolWidget>()});
}

void ShopEternalPoolWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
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
    // This subscription takes no token, so its handle is kept in a member, because the callback
    // captures `this`.
    redStateSubscription = engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().UpdateRedStateEvent, [this] { Refresh(); });
}

void ShopEternalPoolWidget::OnCreate() {
    // DrawCard and Refresh use this pointer without a null check, so it has to be set before the
    // section is filled.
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
        // The callback ignores its own argument and passes a fixed rank, 0 here and 1 for the
        // second button, the same rank that Init receives.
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
    // Set before the call to Refresh, which returns at once while the flag is false; the other way
    // round, the section would be shown with its labels unfilled until the next event.
    created = true;
    Refresh();
}

void ShopEternalPoolWidget::DrawCard(int rank) {
    // The result may arrive after the widget is gone, so the token is captured by value and tested
    // before `this` is touched. The popup opened by SuccessRoutine is outside this test and opens
    // either way.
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
    // With no state for the pool, the labels and buttons keep what they last showed.
    if (state == pools.end()) {
        return;
    }
    const std::vector<int>& mustHit = state->second.MustHitLeftTime;
    using ShopDrawSection::QualityName;
    ShopDrawSection::SetText(
        m_text_Desc1, "有概率出现一件{0}、{1}或{2}装备",
        {QualityName(PropQuality::Green), QualityName(PropQuality::Blue), QualityName(PropQuality::Purple)});
    ShopDrawSection::SetText(m_text_Desc2, "{0}装备概率提高", {QualityName(PropQuality::Purple, true)});
    // Each guarantee is drawn only if its counter is present: entry 0 is for purple, entry 1 for
    // super-grade purple. Counters {9, 49} show as 10 and 50; with {9} alone the second label is
    // left as it was.
    if (!mustHit.empty()) {
        ShopDrawSection::SetMustHit(m_text_MustHit1, mustHit[0], PropQuality::Purple);
    }
    if (mustHit.size() > 1) {
        ShopDrawSection::SetMustHit(m_text_MustHit2, mustHit[1], PropQuality::Purple, true);
    }
    // The buttons are refreshed first because the text for the draws left is read from the first
    // of them just below.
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
