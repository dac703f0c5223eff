/*
 * Opens the lobby's shop tab under a fake date clock and checks what its sections show, charge and
 * badge as time and player data change. The fixture installs the clock, three seconds before
 * midnight UTC, ahead of the base setup, and records red-node reports in a map. A test opens the
 * tab, writes to the shop module or hands a cell made-up data, refreshes or waits, and then reads
 * the widgets. Running frames moves animations but not the date, so countdowns advance only
 * through Wait.
 */
#include "LobbyFixture.h"

#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "meta/DateTime.h"
#include "meta/EquipmentHelper.h"
#include "meta/ShopModuleDaily.h"
#include "shell/AdManager.h"
#include "shell/ServiceSetting.h"
#include "ui/core/DrawCardBtnWidget.h"
#include "ui/core/DrawCardRewardViews.h"
#include "ui/core/PropRewardView.h"
#include "ui/lobby/ShopBoxPoolWidget.h"
#include "ui/lobby/ShopDailyWidget.h"
#include "ui/lobby/ShopEternalPoolWidget.h"
#include "ui/lobby/ShopGoldCoinWidget.h"
#include "ui/lobby/ShopWidget.h"

#include <cmath>
#include <map>
#include <string>

namespace {

using GameModule::DateTime;
using GameUI::CenterWeigetType;
using GameUI::NavigateType;
using GameUI::ShopDailyItemWidget;
using GameUI::ShopWidget;

// The key of the pool in PoolInfoDic whose last free draw the cooldown test moves.
constexpr int kGreenPool = 0;
// The prop the first box button takes in place of its price. The test adds one and expects none
// left after a press.
constexpr int kGreenKey = 2001001;

// Holds what the shop tests share: a date clock they can push forward and the latest count
// reported for each red node.
class ShopTest : public LobbyTest {
protected:
    void SetUp() override {
        // The fake goes in before LobbyTest::SetUp, so whatever the base setup dates already reads
        // 23:59:57. Installed later, the daily goods could carry a real date and the countdown
        // checks would fail.
        auto fake =
            std::make_unique<GameModule::FakeDateClock>(*DateTime::Parse("2026-03-02T23:59:57+00:00"));
        // The pointer is taken before the move because SetClock receives the ownership. It is only
        // borrowed and must not be used once TearDown has replaced the clock.
        clock = fake.get();
        GameModule::SetClock(std::move(fake));
        LobbyTest::SetUp();
        // Each report overwrites the one before it for the same node, so the map holds the latest
        // count. Reading a node that was never reported gives 0, the same as a dark one.
        GameModule::Links().setRedNodeState = [this](int id, int count) { redots[id] = count; };
        // Enough for the dearest purchase made here, the ten-draw at 2700.
        Player().Diamonds().SetValue(10000, GameModule::ChangeReason::Normal);
    }
    void TearDown() override {
        // The lobby goes down while the fake clock is still installed, the reverse of the order in
        // SetUp.
        LobbyTest::TearDown();
        GameModule::SetClock(nullptr);
    }
    // The lobby on the shop tab, its sections filled.
    ShopWidget* OpenShop() {
        // The modules are unlocked before the click, so the shop button can lead to the tab. The
        // 1.2 s wait outlasts the staged filling, which the first test finds complete after 1.0 s.
        // The result is null if the shop section is not a ShopWidget, hence the assertion in each
        // caller.
        GameUI::MainLobbyView* lobby = OpenLobby();
        Unlock({1001, 1002, 1004, 1005});
        Click(lobby->m_btn_Shop);
        Seconds(1.2);
        return dynamic_cast<ShopWidget*>(lobby->GetWeightDic(CenterWeigetType::Shop));
    }
    // Moves the date one second at a time with 60 frames after each step, so a countdown passes
    // through each second instead of meeting one large jump.
    void Wait(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock->Advance(1.0);
            Frames(60);
        }
    }
    // The height of the section's position over the viewport's, in world units. It is 0 when the
    // section is centred and positive when it lies above the centre, so tests compare it with a
    // tolerance or take its absolute value.
    static float CentreGap(const ShopWidget& shop, const UIWindowWidget& section) {
        return ShopWidget::ConvertLocalPosToWorldPos(*section.transform()).y -
               ShopWidget::ConvertLocalPosToWorldPos(*engine::RectOf(shop.m_tf_ViewPort)).y;
    }

    GameModule::FakeDateClock* clock = nullptr;
    std::map<int, int> redots;
};

// Uses its own opening steps instead of OpenShop, whose wait would skip past the moments when
// sections are still hidden.
TEST_F(ShopTest, TheSectionsFillInTurnAndNavigationCentresASectionWithinTheScrollRange) {
    GameUI::MainLobbyView* lobby = OpenLobby();
    Unlock({1001, 1002, 1004, 1005});
    Click(lobby->m_btn_Shop);
    auto* shop = dynamic_cast<ShopWidget*>(lobby->GetWeightDic(CenterWeigetType::Shop));
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->Daily(), nullptr);
    // Right after the click the daily section exists but its content is still hidden. At 0.55 s it
    // shows while the permanent pool does not, and at 1.0 s the box and gold sections show too.
    EXPECT_FALSE(shop->Daily()->m_go_Main->ActiveSelf());
    Seconds(0.55);
    EXPECT_TRUE(shop->Daily()->m_go_Main->ActiveSelf());
    EXPECT_FALSE(shop->EternalPool()->m_go_Main->ActiveSelf());
    Seconds(0.45);
    EXPECT_TRUE(shop->BoxPool()->m_go_Main->ActiveSelf());
    EXPECT_TRUE(shop->GoldCoin()->m_go_Main->ActiveSelf());
    // A second on, the fresh pools' free draws are due.
    Wait(1);
    engine::ScrollRect& scroll = *shop->ScrollView();
    // A normalized position of 1 is the top of the page and 0 the bottom.
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f);
    SetLanguage(DeviceLanguage::English);
    Frames(2);
    Shoot(*lobby, "lobby_shop_top_en.png");
    SetLanguage(DeviceLanguage::ChineseSimplified);
    Frames(2);
    Shoot(*lobby, "lobby_shop_top_zh.png");

    struct Case {
        NavigateType type;
        const UIWindowWidget* section;
        float edge; // the scroll position when the section cannot be centred, else -1
    };
    // The daily section is held at the top edge and the gold section at the bottom one, as the
    // scroll range ends before they reach the centre. The two between them have room on both sides
    // and must be centred.
    for (const Case& c : {Case{NavigateType::ShopDailyShop, shop->Daily(), 1.0f},
                          Case{NavigateType::CombatSupplies, shop->BoxPool(), -1.0f},
                          Case{NavigateType::ShopStartBox, shop->EternalPool(), -1.0f},
                          Case{NavigateType::ShopGoldCoin, shop->GoldCoin(), 0.0f}}) {
        // Without animation the jump is immediate, so one frame is enough before the position is
        // read.
        shop->Navigate(c.type, false);
        Frames(1);
        const float y = scroll.NormalizedPosition().y;
        if (c.edge >= 0.0f) {
            EXPECT_FLOAT_EQ(y, c.edge) << static_cast<int>(c.type);
        } else {
            EXPECT_NEAR(CentreGap(*shop, *c.section), 0.0f, 1.0f) << static_cast<int>(c.type);
        }
    }
    Shoot(*lobby, "lobby_shop_bottom_zh.png");
    SetLanguage(DeviceLanguage::English);
    Frames(2);
    Shoot(*lobby, "lobby_shop_bottom_en.png");

    // Kinds without a section scroll nothing.
    for (NavigateType type : {NavigateType::None, NavigateType::Patrol, NavigateType::ShopDiamonds}) {
        // The gold section's case left the scroll at 0, so any movement would show. The one-second
        // wait outlasts a 0.8 s glide.
        shop->Navigate(type, true);
        Seconds(1.0);
        EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.0f) << static_cast<int>(type);
    }
    // An animated navigation glides there over 0.8 s.
    shop->Navigate(NavigateType::CombatSupplies, true);
    // Halfway through the glide the section must still be off centre, which tells an animation
    // from a jump. Another 0.5 s brings the total to 0.9 s, past its end.
    Seconds(0.4);
    EXPECT_GT(std::abs(CentreGap(*shop, *shop->BoxPool())), 1.0f);
    Seconds(0.5);
    EXPECT_NEAR(CentreGap(*shop, *shop->BoxPool()), 0.0f, 1.0f);
    EXPECT_EQ(shop->EternalPool()->m_text_leftTimes->GetText(), "Left today: 50/50");
    Shoot(*lobby, "lobby_shop_middle_en.png");
    SetLanguage(DeviceLanguage::ChineseSimplified);
    Frames(2);
    Shoot(*lobby, "lobby_shop_middle_zh.png");

    // A page no taller than its viewport has nowhere to go: it stays at the top.
    for (UIWindowWidget* section :
         std::initializer_list<UIWindowWidget*>{shop->Daily(), shop->EternalPool(), shop->GoldCoin()}) {
        // With the other three sections off, only the box section is left, and the page becomes
        // shorter than its viewport.
        section->gameObject()->SetActive(false);
    }
    Frames(2);
    shop->Navigate(NavigateType::CombatSupplies, false);
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f);
}

TEST_F(ShopTest, ADailyCellShowsHowItsGoodIsTakenNow) {
    ShopWidget* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The cell serves only as a display here: each case replaces its good through SetData, so
    // which good it held before does not matter.
    ShopDailyItemWidget& cell = *shop->Daily()->Widgets().at(1);
    struct Case {
        const char* name;
        int buyLeft, adLeft;
        bool free;
        double adDueIn;
        bool soldOut, freeTag, adButton, price;
        const char* adText;
    };
    // The first four values go into the item, the rest are what the cell must show. At most one of
    // the four displays is on in each case. The free step wins over an ad step that is also left,
    // and only a good with nothing left counts as sold out. An open ad names the steps left when
    // there are several: 3 gives the suffix (3), 1 gives none.
    const Case cases[] = {
        {"bought", 1, 0, false, 0, false, false, false, true, ""},
        {"sold out", 0, 0, false, 0, true, false, false, false, ""},
        {"free step", 0, 1, true, 0, false, true, false, false, ""},
        {"ad due", 0, 2, false, 90, false, false, true, false, "01:30"},
        {"ad open", 0, 1, false, -5, false, false, true, false, "免费"},
        {"ad open, more left", 0, 3, false, -5, false, false, true, false, "免费(3)"},
    };
    for (const Case& c : cases) {
        GameModule::DailyItemInfo info;
        info.ID = 2;
        info.BuyItemInfo = {.PropID = 2002001, .PropCount = 2, .CostID = 1001001, .CostCount = 120};
        info.BuyGetLeftTimes = c.buyLeft;
        info.ADGetLeftTimes = c.adLeft;
        info.FreeGet = c.free;
        // The due time is counted from the fake clock, which stands still during the loop. That
        // makes 90 read exactly 01:30, while -5 puts the due time in the past and so opens the ad.
        info.NextADGetTime = GameModule::Now().AddSeconds(c.adDueIn);
        cell.SetData(info);
        EXPECT_EQ(cell.m_go_GetTag->ActiveSelf(), c.soldOut) << c.name;
        EXPECT_EQ(cell.m_go_FreeGet->ActiveSelf(), c.freeTag) << c.name;
        EXPECT_EQ(cell.m_btn_Ad->Owner()->ActiveSelf(), c.adButton) << c.name;
        EXPECT_EQ(cell.m_go_Price->ActiveSelf(), c.price) << c.name;
        if (c.adButton) {
            EXPECT_EQ(cell.m_text_time->GetText(), c.adText) << c.name;
        }
    }
    // The countdown runs down to the free text, which keeps the count of steps left (before the
    // midnight roll three seconds away redraws the goods).
    GameModule::DailyItemInfo due;
    due.ID = 2;
    due.BuyItemInfo = {.PropID = 2002001, .PropCount = 2};
    due.ADGetLeftTimes = 2;
    due.NextADGetTime = GameModule::Now().AddSeconds(2);
    cell.SetData(due);
    EXPECT_EQ(cell.m_text_time->GetText(), "00:02");
    // Two seconds take the date from 23:59:57 to 23:59:59, which ends the cooldown one second
    // short of the roll.
    Wait(2);
    EXPECT_EQ(cell.m_text_time->GetText(), "免费(2)");

    for (const auto& [discount, text] : std::initializer_list<std::pair<float, const char*>>{
             {0.2f, "8折"}, {0.5f, "5折"}, {0.3f, "7折"}, {0.15f, "8.5折"}}) {
        // The Chinese text gives the tenths of the price still paid: a discount of 0.15 leaves
        // 0.85, so 8.5, while 0.2 leaves 8 with no decimals.
        EXPECT_EQ(ShopDailyItemWidget::DiscountText(discount), text) << discount;
    }
    SetLanguage(DeviceLanguage::English);
    // English gives the part taken off instead, so the same 0.15 reads 15 percent.
    EXPECT_EQ(ShopDailyItemWidget::DiscountText(0.15f), "-15%");
}

TEST_F(ShopTest, TheDailyGoodsRollAtMidnightAndTheCountdownStartsOver) {
    ShopWidget* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    auto& shopModule = GameModule::ModuleCenter::Instance().ShopModule();
    // A copy, not a reference, so that it keeps the old time when the roll rewrites the module's
    // data.
    const DateTime rolled = shopModule.Data().DailyShopLastRefreshTime;
    // The frames move the fake clock on only through Wait: still three seconds to midnight.
    EXPECT_EQ(shop->Daily()->m_text_RefreshTime->GetText(), "刷新倒计时：00:03");
    // Four seconds from 23:59:57 is 00:00:01, so the goods have rolled once and the next midnight
    // is 23:59:59 away.
    Wait(4);
    EXPECT_NE(shopModule.Data().DailyShopLastRefreshTime, rolled);
    EXPECT_EQ(shop->Daily()->m_text_RefreshTime->GetText(), "刷新倒计时：23:59:59");
}

TEST_F(ShopTest, AFreeBoxDrawAppearsWhenItsCooldownEndsAndTheButtonsShowWhatTheyCharge) {
    ShopWidget* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    GameUI::ShopBoxPoolWidget& boxes = *shop->BoxPool();
    // The green pool's free draw opens in two seconds (24 hours after the last one).
    auto& pools = GameModule::ModuleCenter::Instance().ShopModule().Data().PoolInfoDic;
    // Sets the last draw to 24 hours ago less two seconds, so the cooldown ends two seconds from
    // now. The data is written behind the widget's back, hence the Refresh that follows.
    pools.at(kGreenPool).LastADGetTime = GameModule::Now().AddSeconds(2.0 - 24 * 3600.0);
    boxes.Refresh();
    const auto& green = boxes.Pool(0);
    EXPECT_FALSE(green.m_btn_AD->Owner()->ActiveSelf());
    EXPECT_EQ(green.m_text_FreeGetTime->GetText(), "免费倒计时：00:02");
    Wait(3);
    EXPECT_TRUE(green.m_btn_AD->Owner()->ActiveSelf());
    EXPECT_EQ(green.m_text_FreeGetTime->GetText(), "");

    // No key: the first price, badge off; a key: the key, badge lit, and a press spends it.
    GameUI::DrawCardBtnWidget& button = *boxes.Button(0);
    EXPECT_EQ(button.m_text_CostCount->GetText(), "x60");
    EXPECT_EQ(redots[1060000], 0);
    // The key goes straight into the player's props, and the button is refreshed by hand before
    // its text is read. It then shows the keys held over the keys needed, 1/1.
    GameModule::ModuleCenter::Instance().AddProp(kGreenKey, 1);
    boxes.Refresh();
    EXPECT_EQ(button.m_text_CostCount->GetText(), "1/1");
    EXPECT_EQ(redots[1060000], 1);
    const float diamonds = Player().Diamonds().Value();
    Click(button.m_btn_Buy);
    Frames(2);
    // The key is gone and the diamonds are unchanged, so the draw was paid once, with the key.
    // With none left the button falls back to its price.
    EXPECT_EQ(GameModule::EquipmentHelper::GetPropCount(kGreenKey), 0);
    EXPECT_EQ(Player().Diamonds().Value(), diamonds);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::DrawCardRewardView>(), nullptr);
    EXPECT_EQ(button.m_text_CostCount->GetText(), "x60");

    // The permanent pool charges its price whatever it shows.
    UIMgr::Instance().CloseWindow<GameUI::DrawCardRewardView>();
    Frames(30);
    // The diamonds have not changed since they were noted before the key draw, so the drop of 2700
    // is the ten-draw's price alone.
    Click(shop->EternalPool()->BuyTen()->m_btn_Buy);
    Frames(2);
    EXPECT_EQ(Player().Diamonds().Value(), diamonds - 2700);
}

TEST_F(ShopTest, EachCellLightsItsOwnBadgeAndTheSectionNodeWhileAnyIsLit) {
    // An ad is ready before the lobby starts.
    struct Units {
        // Copied before the constructor changes the setting. The destructor puts it back even when
        // an assertion leaves the test early, so later tests do not inherit the ad unit.
        GameDefine::ServiceSetting before = GameDefine::ServiceSetting::Get();
        Units() {
            GameDefine::ServiceSetting setting = before;
            setting.adUnits = {"unit"};
            GameDefine::ServiceSetting::Set(setting);
        }
        ~Units() { GameDefine::ServiceSetting::Set(before); }
    } units;
    // The raw pointer stays usable for scripting after Services takes the ownership.
    auto scripted = std::make_unique<engine::ScriptedAdService>();
    engine::ScriptedAdService* ads = scripted.get();
    engine::Services::Install(std::move(scripted));
    // Called for its effect: the manager has to meet the scripted service, so Install comes first,
    // and the next check confirms that it set onInitialized.
    AdManager::Instance();
    ASSERT_TRUE(ads->onInitialized);
    ads->onInitialized();
    // The unit is marked ready before the Loaded notice goes out, so the manager finds it ready if
    // it asks on hearing the notice.
    ads->ready.insert("unit");
    ads->Send(engine::AdNoticeKind::Loaded, "unit");
    ASSERT_TRUE(AdManager::Instance().HasRewardVideo());

    ShopWidget* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The first good (free diamonds) and the first gold pack start on a free step; the rest are bought.
    const auto& daily = shop->Daily()->Widgets();
    // A value of 1 is a lit badge, 0 a badge that is dark, and -1 a cell with no badge at all.
    EXPECT_EQ(daily[0]->RedValue(), 1);
    for (std::size_t i = 1; i < daily.size(); ++i) {
        EXPECT_EQ(daily[i]->RedValue(), -1) << "no badge on a good that is only bought, " << i;
    }
    EXPECT_EQ(redots[1010000], 1);
    EXPECT_EQ(shop->GoldCoin()->Widgets()[0]->RedValue(), 1);
    EXPECT_EQ(redots[1030000], 1);

    // Taken, the free diamonds wait for their next ad step: that cell and the node go dark.
    Click(daily[0]->m_btn_Main);
    Frames(2);
    // The value is 0 and not -1, since the good still has an ad step to come. The ad itself is
    // ready, so it is the wait that keeps the badge dark.
    EXPECT_EQ(daily[0]->RedValue(), 0);
    EXPECT_EQ(redots[1010000], 0);
}

TEST_F(ShopTest, TheGoldSectionStillHearsItsStatisticAfterAnArchiveReload) {
    ShopWidget* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The statistic is raised only after the reload, so the reward window can open only if the
    // gold section is listening to the reloaded modules.
    GameModule::ModuleCenter::Instance().ReInitModule();
    Frames(2);
    GameModule::ModuleCenter::Instance().AddDataField(GameModule::DataFieldName::ADGetGoldCoin, 1);
    Frames(2);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::PropRewardView>(), nullptr);
}

} // namespace
