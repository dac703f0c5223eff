/*
 * Exercises price labels, the buy confirmation, the reward list, message tips and the busy
 * indicator. Time is stepped by frames or seconds, so the checks fall between known moments of an
 * animation or timeout. Tips are pooled and move between a used and a free list, whereas the busy
 * indicator is one window held by a count of Show and Hide calls. Rewards pass through the
 * equipment module's cache, which the reward window shows and which is empty again once that
 * window has closed.
 */
#include "../core/DialogFixture.h"

#include "engine/ui/Controls.h"
#include "meta/ShowPropMgr.h"
#include "shell/GameEvents.h"
#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/ConfirmBuyPropView.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/MessageTipView.h"
#include "ui/dialogs/WaitHint.h"

namespace {

using GameModule::PlayerCurrencyType;
using GameUI::ConfirmBuyPropView;
using GameUI::MessageTipView;
using GameUI::PropRewardView;
using GameUI::WaitHint;

class PopupTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
    }
    static void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnClick().Invoke();
    }
    static engine::Text* Label(engine::SceneObject* root) { return root->AddComponent<engine::Text>(); }
};

// 1499 is one short of the price and red, 1500 is enough and white; a change of diamonds does not
// touch a gold price.
TEST_F(PopupTest, APriceTurnsWhiteWhenTheCurrencyRisesAndStopsFollowingOnceGone) {
    Player().GoldCoin().SetValue(1499, GameModule::ChangeReason::Normal);
    engine::SceneObject* go = engine::Scene::Main().Create("price");
    engine::Text* text = Label(go);
    auto widget = std::make_unique<CurrencyTextWidget>();
    widget->Init(text, PlayerCurrencyType::GoldCoin, 1500);
    EXPECT_EQ(text->GetText(), "x1.5K");
    EXPECT_EQ(text->GetColor(), (engine::Color{1, 0, 0, 1}));
    Player().Diamonds().SetValue(5000, GameModule::ChangeReason::Normal);
    EXPECT_EQ(text->GetColor(), (engine::Color{1, 0, 0, 1}));
    Player().GoldCoin().SetValue(1500, GameModule::ChangeReason::Normal);
    EXPECT_EQ(text->GetColor(), engine::Color::White());
    // The label destroyed first, then the widget: later changes reach neither.
    go->Destroy();
    // The frame lets the label go while the widget lives on. The last two changes have no
    // expectation: the test passes if they reach nothing that is gone.
    Frames(1);
    Player().GoldCoin().SetValue(10, GameModule::ChangeReason::Normal);
    widget.reset();
    Player().GoldCoin().SetValue(20, GameModule::ChangeReason::Normal);
}

TEST_F(PopupTest, TheBuyConfirmationPaysInTheCostsCurrencyAndBuysOnlyOnConfirm) {
    Player().Diamonds().SetValue(50, GameModule::ChangeReason::Normal);
    int bought = 0;
    auto& props = GameModule::ShowPropMgr::Instance();
    // The parameters are the prop bought, its count and quality, then the prop paid with and the
    // price. 50 diamonds against 60 give a red price.
    props.ShowProp(GameModule::ShowPropType::Buy,
                   {kGold, 1000, GameModule::PropQuality::White, kDiamonds, 60}, [&] { ++bought; });
    auto* view = UIMgr::Instance().GetWindow<ConfirmBuyPropView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    EXPECT_EQ(view->priceWidget->CurType(), PlayerCurrencyType::Diamonds);
    EXPECT_EQ(view->m_text_Cost_Count->GetText(), "x60");
    EXPECT_EQ(view->m_text_Cost_Count->GetColor(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(view->m_text_Title->GetText(), "金币");
    Shoot(*view, "ui_confirm_buy_zh.png");
    SetLanguage(DeviceLanguage::English);
    Shoot(*view, "ui_confirm_buy_en.png");
    Click(view->m_btn_Close);
    Frames(30);
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(UIMgr::Instance().GetWindow<ConfirmBuyPropView>(), nullptr);

    // Any cost that is a currency colours against that currency, gold included.
    props.ShowProp(GameModule::ShowPropType::Buy, {kDiamonds, 5, GameModule::PropQuality::White, kGold, 100},
                   [&] { ++bought; });
    view = UIMgr::Instance().GetWindow<ConfirmBuyPropView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    EXPECT_EQ(view->priceWidget->CurType(), PlayerCurrencyType::GoldCoin);
    Click(view->m_btn_Confirm);
    Frames(30);
    // The counter was not reset, so 1 means that the confirm counted and the earlier close did
    // not.
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(UIMgr::Instance().GetWindow<ConfirmBuyPropView>(), nullptr);
}

TEST_F(PopupTest, RewardCellsAppearOneAfterAnotherEquipmentFirstAndOnlyPropsFly) {
    std::vector<std::pair<int, float>> flown;
    GameModule::Links().flyProps = [&flown](const std::vector<std::pair<int, float>>& props,
                                            bool fromPointer) {
        EXPECT_FALSE(fromPointer) << "the rewards fly from the screen centre";
        flown.insert(flown.end(), props.begin(), props.end());
    };
    auto& hub = GameModule::ModuleCenter::Instance();
    // Two pieces of equipment and three props make the five cells expected further down.
    hub.AddEquipment(GameModule::EquipmentGetParam{3001001, 1, GameModule::PropQuality::White});
    hub.AddEquipment(GameModule::EquipmentGetParam{3001002, 1, GameModule::PropQuality::White});
    hub.AddProp(kGold, 300);
    hub.AddProp(kDiamonds, 20);
    hub.AddProp(1001004, 1);
    auto* view = UIMgr::Instance().ShowWindow<PropRewardView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->VisibleWidth(), 520.0f);
    EXPECT_EQ(view->UsedCells().size(), 1u);
    Frames(3);
    EXPECT_EQ(view->UsedCells().size(), 1u) << "the next cell waits for the open animation";
    Seconds(1.5);
    ASSERT_EQ(view->UsedCells().size(), 5u);
    // The full first row sits in the middle of the visible area.
    float rowCentre = 0.0f;
    // Each cell adds a quarter of its x, which gives the mean of the first four; the fifth cell is
    // not part of this row.
    for (std::size_t i = 0; i < 4; ++i) {
        rowCentre += view->UsedCells()[i]->transform()->Owner()->Position().x / 4.0f;
    }
    EXPECT_NEAR(rowCentre, view->m_tf_scrollView->Owner()->Position().x, 0.5f);
    Shoot(*view, "ui_prop_reward_zh.png");
    SetLanguage(DeviceLanguage::English);
    Shoot(*view, "ui_prop_reward_en.png");
    view->Close();
    Frames(30);
    // The three props in the order they were added; the two pieces of equipment are left out.
    EXPECT_EQ(flown,
              (std::vector<std::pair<int, float>>{{kGold, 300.0f}, {kDiamonds, 20.0f}, {1001004, 1.0f}}));
    EXPECT_TRUE(hub.EquipmentModule().GetCachePropInfoDic().empty());

    // The cache is empty again, so this window holds a single reward and is narrower, 125 against
    // 520.
    hub.AddProp(kGold, 5);
    view = UIMgr::Instance().ShowWindow<PropRewardView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->VisibleWidth(), 125.0f);
}

TEST_F(PopupTest, TipsPlayApartAndGoBackToThePool) {
    auto& hub = GameModule::ModuleCenter::Instance();
    hub.ShowMessageTip(GameModule::MessageTip::GoldCoinLimit);
    Seconds(0.5);
    hub.ShowMessageTip("钻石不足");
    ASSERT_EQ(UIMgr::Instance().UsedTips().size(), 2u);
    auto* first = dynamic_cast<MessageTipView*>(UIMgr::Instance().UsedTips()[0]);
    auto* second = dynamic_cast<MessageTipView*>(UIMgr::Instance().UsedTips()[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_text_Title->GetText(), "金币不足");
    Seconds(0.5);
    EXPECT_NEAR(first->m_tf_Plane->LocalPosition().y, 100.0f, 1.0f);
    // Half-way up, on its own clock.
    EXPECT_GT(second->m_tf_Plane->LocalPosition().y, 10.0f);
    EXPECT_LT(second->m_tf_Plane->LocalPosition().y, 95.0f);
    Shoot(*first, "ui_message_tip_zh.png");
    // The first tip is now 2.3 seconds old and gone, the second 1.8 and still playing. Another 0.6
    // seconds takes the second to 2.4, past its end too.
    Seconds(1.3);
    EXPECT_EQ(UIMgr::Instance().UsedTips().size(), 1u);
    // A tip that went back to the pool is inactive but not destroyed, so the pointer can still be
    // read.
    EXPECT_FALSE(first->gameObject()->ActiveSelf());
    Seconds(0.6);
    EXPECT_EQ(UIMgr::Instance().UsedTips().size(), 0u);
    EXPECT_EQ(UIMgr::Instance().FreeTips().size(), 2u);

    // A tip without a row shows nothing, says which, and its window goes straight back.
    engine::log::Capture logs;
    hub.ShowMessageTip(static_cast<GameModule::MessageTip>(99));
    EXPECT_EQ(logs.Count(engine::log::Level::Error, "message tip 99"), 1);
    EXPECT_EQ(UIMgr::Instance().UsedTips().size(), 0u);
    // Still 2, so the tip without a row used a pooled window and returned it; a new one would have
    // made 3.
    EXPECT_EQ(UIMgr::Instance().FreeTips().size(), 2u);

    SetLanguage(DeviceLanguage::English);
    hub.ShowMessageTip(GameModule::MessageTip::GoldCoinLimit);
    auto* english = dynamic_cast<MessageTipView*>(UIMgr::Instance().UsedTips().at(0));
    EXPECT_EQ(english->m_text_Title->GetText(), "Not enough gold");
    Shoot(*english, "ui_message_tip_en.png");
}

// Two calls of Show need two of Hide. The window closes at a tick and not in the call, hence the
// 1.1 seconds before it is looked for.
TEST_F(PopupTest, TheBusyIndicatorIsHeldByCountsAndClosesAtTheWatchdogsNextTick) {
    WaitHint::Show(0);
    WaitHint::Show(0);
    auto* hint = UIMgr::Instance().GetWindow<WaitHint>();
    ASSERT_NE(hint, nullptr);
    Seconds(0.5);
    EXPECT_FALSE(hint->m_go_Circle->ActiveSelf()) << "short waits show only the mask";
    Seconds(0.7);
    EXPECT_TRUE(hint->m_go_Circle->ActiveSelf());
    Shoot(*hint, "ui_wait_hint.png");
    WaitHint::Hide();
    Seconds(3);
    EXPECT_NE(UIMgr::Instance().GetWindow<WaitHint>(), nullptr);
    WaitHint::Hide();
    // One Hide more than there were calls of Show: the count stops at 0 and does not go negative.
    WaitHint::Hide();
    EXPECT_EQ(WaitHint::TagCount(), 0);
    Seconds(1.1);
    EXPECT_EQ(UIMgr::Instance().GetWindow<WaitHint>(), nullptr);

    // The 5 is a limit in seconds: without a Hide the window is open after 4.8 and gone by 6.1.
    // With 0, above, it stayed for over 4 seconds while held.
    WaitHint::Show(5);
    Seconds(4.8);
    EXPECT_NE(UIMgr::Instance().GetWindow<WaitHint>(), nullptr);
    Seconds(1.3);
    EXPECT_EQ(UIMgr::Instance().GetWindow<WaitHint>(), nullptr);

    // An entry switch closes every window: the held count goes with it.
    WaitHint::Show(0);
    UIMgr::Instance().CloseAllWindows();
    Frames(2);
    EXPECT_EQ(WaitHint::TagCount(), 0);
    WaitHint::Show(0);
    Frames(2);
    EXPECT_NE(UIMgr::Instance().GetWindow<WaitHint>(), nullptr);
}

} // namespace
