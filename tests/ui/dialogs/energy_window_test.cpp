/*
 * Checks the energy purchase window against the shop module's offer. The price ladder is tested
 * alone as a plain function; the other tests open the window, press its buttons and compare the
 * balances and texts with what the module reports. The window is expected to follow the module's
 * changes while it is open, and to survive being closed in the middle of its own purchase.
 */
#include "../core/DialogFixture.h"

#include "engine/ui/Controls.h"
#include "meta/ShopModuleRewardGet.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/EnegryBuyingView.h"

#include <vector>

namespace {

using GameUI::EnegryBuyingView;

class EnergyWindowTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
    }
    static GameModule::ShopModuleRewardGet& Part() {
        return GameModule::ModuleCenter::Instance().ShopModule().RewardGetPart();
    }
};

// Price needs no window or player, so this is a plain TEST without the dialog fixture.
TEST(EnergyPriceLadder, EachPurchaseOfTheDayPaysTheNextPriceAndTheLastOneRepeats) {
    struct Case {
        std::vector<int> ladder;
        int bought;
        int price;
    };
    // With the ladder 50, 100 the first purchase costs 50, the second 100, and the fourth still
    // 100. An empty ladder costs 0, and a negative count is treated as nothing bought.
    const Case cases[] = {
        {{50, 100}, 0, 50}, {{50, 100}, 1, 100}, {{50, 100}, 3, 100},
        {{30}, 5, 30},      {{}, 2, 0},          {{50, 100}, -1, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnegryBuyingView::Price(c.ladder, c.bought), c.price) << c.bought;
    }
}

TEST_F(EnergyWindowTest, BuyingPaysTodaysPriceRefreshesTheOfferAndGreysTheButtonAtTheLimit) {
    GameModule::PlayerModule& player = Player();
    // Far more than the purchases need, so the daily limit is what ends the buying and not the
    // balance.
    player.Diamonds().Add(100000.0f, GameModule::ChangeReason::Normal);
    auto* view = UIMgr::Instance().ShowWindow<EnegryBuyingView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    // Taken once before buying; the loop reads its limit, amount and price ladder from this one
    // value.
    const GameModule::EngryBuyViewInfo info = Part().GetEngryBuyInfo();
    ASSERT_GT(info.DiamondsGetMaxTimes, 0);
    EXPECT_EQ(view->m_text_Diamonds_Enegry_Count->GetText(),
              "x" + std::to_string(info.DiamondsGetEngryCount));
    EXPECT_EQ(view->DiamondsWeight().ShowValue(), EnegryBuyingView::Price(info.DiamondsCostCount, 0));
    Shoot(*view, "ui_energy_zh.png");
    SetLanguage(DeviceLanguage::English);
    Shoot(*view, "ui_energy_en.png");

    // Each entry holds the prop id, its amount and whether the flight starts from the pointer.
    std::vector<std::pair<std::pair<int, float>, bool>> flown;
    GameModule::Links().flyProps = [&flown](const std::vector<std::pair<int, float>>& props,
                                            bool fromPointer) {
        for (const auto& prop : props) {
            flown.push_back({prop, fromPointer});
        }
    };
    // The balance is read before each press, so each step is checked against its own rung of the
    // ladder, and the shown price must already have moved on from the previous purchase.
    for (int bought = 0; bought < info.DiamondsGetMaxTimes; ++bought) {
        const float diamonds = player.Diamonds().Value();
        const float energy = player.Enegry().Value();
        EXPECT_EQ(view->DiamondsWeight().ShowValue(),
                  EnegryBuyingView::Price(info.DiamondsCostCount, bought));
        view->m_btn_Diamonds_Buy->OnClick().Invoke();
        EXPECT_FLOAT_EQ(diamonds - player.Diamonds().Value(),
                        static_cast<float>(EnegryBuyingView::Price(info.DiamondsCostCount, bought)));
        // Only a drop in energy would fail here; the exact amount is checked through the recorded
        // flights.
        EXPECT_GE(player.Enegry().Value(), energy);
    }
    EXPECT_EQ(flown.size(), static_cast<std::size_t>(info.DiamondsGetMaxTimes));
    EXPECT_EQ(flown.front(), (std::pair<std::pair<int, float>, bool>{
                                 {1001003, static_cast<float>(info.DiamondsGetEngryCount)}, true}))
        << "bought energy flies from the press";
    EXPECT_EQ(view->m_text_Diamonds_Desc->GetText(), "Left today: 0");
    EXPECT_FALSE(view->m_btn_Diamonds_Buy->Interactable());
    const float diamonds = player.Diamonds().Value();
    // Invoking the handlers directly goes past the greyed button, so the purchase itself has to
    // refuse.
    view->m_btn_Diamonds_Buy->OnClick().Invoke();
    EXPECT_FLOAT_EQ(player.Diamonds().Value(), diamonds) << "past the limit nothing is paid";
}

TEST_F(EnergyWindowTest, APurchaseThatClosesEveryWindowOnTheWayLeavesTheWindowToTheEndOfTheFrame) {
    GameModule::PlayerModule& player = Player();
    player.Diamonds().Add(1000.0f, GameModule::ChangeReason::Normal);
    auto* view = UIMgr::Instance().ShowWindow<EnegryBuyingView>();
    ASSERT_NE(view, nullptr);
    // The listener runs while the energy is being added, that is, inside the press handler of the
    // window it closes.
    const int listener = player.Enegry().AddListener(
        [](GameModule::PlayerCurrencyType, float, float, int) { UIMgr::Instance().CloseAllWindows(); });
    view->m_btn_Diamonds_Buy->OnClick().Invoke();
    player.Enegry().RemoveListener(listener);
    // The window can no longer be found right after the press, yet the handler had to return
    // through it, so its removal must wait for the following frames.
    EXPECT_EQ(UIMgr::Instance().GetWindow<EnegryBuyingView>(), nullptr);
    Frames(2);
    EXPECT_TRUE(UIMgr::Instance().GetAllWindowList().empty());
}

TEST_F(EnergyWindowTest, AnAdGrantRefreshesTheWindowAndTheWindowClosesFromItsOwnButton) {
    auto* view = UIMgr::Instance().ShowWindow<EnegryBuyingView>();
    ASSERT_NE(view, nullptr);
    const int ads = Part().GetEngryBuyInfo().ADGetMaxTimes;
    ASSERT_GT(ads, 0);
    EXPECT_EQ(view->m_text_AD_Desc->GetText(), "今日剩余次数：" + std::to_string(ads));
    EXPECT_EQ(view->m_text_AD_Count->GetText(), "免费");
    // The grant goes to the module and not through the window's button, so the new text below
    // shows that the window listens for it.
    ASSERT_TRUE(Part().GetEnegryByAD());
    EXPECT_EQ(view->m_text_AD_Desc->GetText(), "今日剩余次数：" + std::to_string(ads - 1));
    view->m_btn_Close->OnClick().Invoke();
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<EnegryBuyingView>(), nullptr);
    // A second grant, so it relies on a daily limit of at least two ads.
    EXPECT_TRUE(Part().GetEnegryByAD()) << "the closed window no longer listens, and nothing breaks";
}

} // namespace
