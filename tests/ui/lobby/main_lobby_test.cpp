/*
 * Exercises the main lobby window as a whole: switching and sliding tabs, the top bar, the start
 * button, the return from a battle and the path the tutorial uses. Tests change the player's data
 * or click real buttons, then read the widgets directly. Events from the EventBus show the moment
 * at which something happens, which the order checks depend on. Player data, unlocks and the
 * attribute bridge are shared through singletons, so a test sets the state it needs before opening
 * the lobby or clicking.
 */
#include "LobbyFixture.h"

#include "config/lobby/ChapterTables.h"
#include "config/lobby/PlayerTables.h"
#include "config/lobby/UnlockTables.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/LobbyTables.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "ui/dialogs/MessageTipView.h"
#include "ui/lobby/CombatWidget.h"

#include <string>
#include <vector>

namespace {

using GameModule::ChangeReason;
using GameModule::DataFieldName;
using GameUI::CenterWeigetType;
using GameUI::CombatWidget;
using GameUI::MainLobbyView;

// A tab's x tells its place: 0 is in view, and one tab width to either side is out of view. The
// lookup is used unchecked, so ask only for a tab that has already been entered.
float TabX(const MainLobbyView& lobby, CenterWeigetType type) {
    return lobby.GetWeightDic(type)->gameObject()->LocalPosition().x;
}

class MainLobbyTest : public LobbyTest {
protected:
    // Subscribes before a test can open the lobby, because opening it already sends the first
    // event.
    void SetUp() override {
        LobbyTest::SetUp();
        comeBack = engine::EventBus::Instance().Subscribe(
            GameDefine::EventDefine::Get().ComeBackBattleUIEvent, [this] { ++comeBacks; });
    }
    // Kept in the fixture beside the counter that its handler writes to through this.
    engine::Subscription comeBack;
    int comeBacks = 0;
};

TEST_F(MainLobbyTest, TabsSwitchThroughTheirLocksAndSlideTowardTheirSide) {
    MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->CurType(), CenterWeigetType::Combat);
    EXPECT_EQ(comeBacks, 1) << "opening on the combat tab is a switch to it";
    GameUI::ILobbyCenterWeightBase* combat = lobby->CurWeight();

    // The current tab's button re-enters it: no come-back event, no slide, no second tab.
    Click(lobby->m_btn_Combat);
    EXPECT_EQ(comeBacks, 1);
    EXPECT_FALSE(lobby->Sliding());
    EXPECT_EQ(lobby->CurWeight(), combat);

    struct Locked {
        engine::Button* button;
        std::string tip;
    };
    // A refused click must leave the combat tab current and show a tip. The challenge tab has a
    // message of its own, while the shop and the talent tab share one.
    for (const Locked& locked :
         {Locked{lobby->m_btn_Challenge, "主线章节打通第三关解锁挑战系统"},
          Locked{lobby->m_btn_Shop, "功能未解锁"}, Locked{lobby->m_btn_Talent, "功能未解锁"}}) {
        Click(locked.button);
        EXPECT_EQ(lobby->CurType(), CenterWeigetType::Combat) << locked.tip;
        EXPECT_EQ(LastTip(), locked.tip);
    }

    // Unlocks the four tabs beside combat together, so the switches below are no longer refused.
    Unlock({1001, 1002, 1004, 1005});
    Click(lobby->m_btn_Talent);
    // Read right after the click, while the tab still stands at its starting place. That offset is
    // one full tab width and serves as the measure for the positions below.
    const float width = TabX(*lobby, CenterWeigetType::Talent);
    EXPECT_GT(width, 0.0f) << "a tab to the right comes in from the right";
    Seconds(2.0);
    EXPECT_FALSE(lobby->Sliding());
    EXPECT_EQ(TabX(*lobby, CenterWeigetType::Talent), 0.0f);
    EXPECT_EQ(TabX(*lobby, CenterWeigetType::Combat), -width);

    // Talent (4) to shop (0): the shop comes in from the left, the talent tab leaves to the right.
    Click(lobby->m_btn_Shop);
    EXPECT_EQ(TabX(*lobby, CenterWeigetType::Shop), -width);
    // Long enough to be under way but far too short to finish, as the next click has to land in
    // the middle of the slide.
    Frames(3);
    // A second switch during the slide puts the earlier outgoing tab aside at once.
    Click(lobby->m_btn_Equipment);
    // The talent tab was on its way out to the right, yet it is parked on the left. A parked tab's
    // side therefore says nothing about its place in the order.
    EXPECT_EQ(TabX(*lobby, CenterWeigetType::Talent), -width);
    Seconds(2.0);
    EXPECT_EQ(TabX(*lobby, CenterWeigetType::Equipment), 0.0f);
    EXPECT_EQ(TabX(*lobby, CenterWeigetType::Shop), -width) << "the shop lies left of the equipment tab";

    Click(lobby->m_btn_Combat);
    // Opening the lobby sent the first event and re-entering the current tab sent none, so this
    // return is only the second.
    EXPECT_EQ(comeBacks, 2);
    EXPECT_EQ(lobby->CurWeight(), combat) << "tabs are made once and kept";
}

TEST_F(MainLobbyTest, TheTopBarShowsTheButtonsOfEachTab) {
    Unlock({1001, 1002, 1004, 1005});
    MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    // Both places are read while the combat tab shows these two buttons. The point button has no
    // place of its own to compare with: it takes that of the button it replaces.
    const glm::vec3 energyAt = lobby->m_btn_AddEnegry->Owner()->LocalPosition();
    const glm::vec3 goldAt = lobby->m_btn_AddGoldCoin->Owner()->LocalPosition();
    struct Row {
        engine::Button* tab;
        bool energy, point, gold;
        glm::vec3 pointAt;
    };
    // The point button stands where gold was on the challenge tab and where energy was on the
    // talent tab. On the other three it is hidden, so their last value is not looked at.
    const Row rows[] = {
        {lobby->m_btn_Shop, true, false, true, energyAt},
        {lobby->m_btn_Equipment, true, false, true, energyAt},
        {lobby->m_btn_Combat, true, false, true, energyAt},
        {lobby->m_btn_Challenge, true, true, false, goldAt},
        {lobby->m_btn_Talent, false, true, true, energyAt},
    };
    for (const Row& row : rows) {
        Click(row.tab);
        const std::string tab = row.tab->Owner()->Name();
        EXPECT_EQ(lobby->m_btn_AddEnegry->Owner()->ActiveSelf(), row.energy) << tab;
        EXPECT_EQ(lobby->m_btn_AddPoint->Owner()->ActiveSelf(), row.point) << tab;
        EXPECT_EQ(lobby->m_btn_AddGoldCoin->Owner()->ActiveSelf(), row.gold) << tab;
        if (row.point) {
            EXPECT_EQ(lobby->m_btn_AddPoint->Owner()->LocalPosition(), row.pointAt) << tab;
        }
    }
}

TEST_F(MainLobbyTest, TheTopBarOpensTheEnergyAndSettingsWindowsAndTheShopOnItsDiamondSection) {
    MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    for (auto [button, window] : {std::pair{lobby->m_btn_AddEnegry, "EnegryBuyingView"},
                                  std::pair{lobby->m_btn_Setting, "SetupView"}}) {
        Click(button);
        EXPECT_NE(UIMgr::Instance().GetUIWindowByType(window), nullptr) << window;
        // Closed before the next round, so each window is looked up with the previous one gone.
        UIMgr::Instance().CloseWindow(window);
        Frames(2);
    }
    // The diamond button leads to the shop tab, which has to be unlocked before it can become
    // current.
    Unlock({1001});
    Click(lobby->m_btn_AddDiamonds);
    EXPECT_EQ(lobby->CurType(), CenterWeigetType::Shop);
}

TEST_F(MainLobbyTest, TheTopBarFollowsTheCurrenciesAndShowsTheEnergyCap) {
    MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    const int cap = GameModule::LobbyTables().TbOthers().GetOrDefault(1)->EnegryReplyMax;
    // The second value lies above the cap and must be shown as it is: with a cap of 30 the text
    // would be 45/30, not 30/30.
    for (float energy : {12.0f, static_cast<float>(cap) + 15.0f}) {
        Player().Enegry().SetValue(energy, ChangeReason::Normal);
        // No frame runs between the change and this check, so the text has to follow the value
        // within SetValue itself.
        EXPECT_EQ(lobby->m_text_Enegry->GetText(),
                  std::to_string(static_cast<int>(energy)) + "/" + std::to_string(cap));
    }
    Player().GoldCoin().SetValue(12345, ChangeReason::Normal);
    Player().Diamonds().SetValue(88, ChangeReason::Normal);
    Player().Level().SetValue(3, ChangeReason::Normal);
    // Thousands are shortened to one decimal: 12345 is 12.345 thousand and shows as 12.3K.
    EXPECT_EQ(lobby->m_text_GoldCoin->GetText(), "12.3K");
    EXPECT_EQ(lobby->m_text_Diamonds->GetText(), "88");
    EXPECT_EQ(lobby->m_text_Level->GetText(), "3");
}

TEST_F(MainLobbyTest, TheStartButtonPaysTheChapterAndSwitchesToTheBattleBeforeCountingIt) {
    MainLobbyView* lobby = OpenLobby();
    auto* combat = dynamic_cast<CombatWidget*>(lobby->CurWeight());
    ASSERT_NE(combat, nullptr);
    const int cost = GameModule::LobbyTables().TbChapterMain().GetOrDefault(Player().GetChapter())->Enegry;
    auto& fields = GameModule::ModuleCenter::Instance().DataFieldModule();
    // Gets one entry for each switch event, holding the participation counter as it stood at that
    // moment. Its size thus tells how often the switch happened, and its value what had been
    // counted by then.
    std::vector<double> countedAtSwitch;
    auto entry = engine::EventBus::Instance().Subscribe(
        GameEvents::GameEntryEvent::Get().OnChangeEntry, [&](GameDefine::GameEntryDefine target) {
            EXPECT_EQ(target, GameDefine::GameEntryDefine::Battle);
            countedAtSwitch.push_back(fields.GetDataField(DataFieldName::PartakeMainLine));
        });

    // One below the price is the nearest amount that must be refused. The price label turns red,
    // and the click neither switches nor takes anything.
    Player().Enegry().SetValue(static_cast<float>(cost - 1), ChangeReason::Normal);
    EXPECT_EQ(combat->m_text_EnegryCount->GetColor(), (engine::Color{1, 0, 0, 1}));
    Click(combat->m_btn_Start);
    EXPECT_TRUE(countedAtSwitch.empty()) << "short of energy nothing happens";
    EXPECT_EQ(Player().Enegry().Value(), static_cast<float>(cost - 1));

    // Exactly the price is enough and leaves 0.
    Player().Enegry().SetValue(static_cast<float>(cost), ChangeReason::Normal);
    // Set to another type on purpose, so that finding MainLine afterwards proves that the start
    // button set it.
    AttributeBridge::AttributeBridgeManager::Instance().SetCurType(AttributeBridge::BattleType::Challenge);
    Click(combat->m_btn_Start);
    // A single 0 means one switch, sent while the counter was still untouched. The counter reads 1
    // only once the click has returned.
    ASSERT_EQ(countedAtSwitch, (std::vector<double>{0.0}));
    EXPECT_EQ(fields.GetDataField(DataFieldName::PartakeMainLine), 1.0);
    EXPECT_EQ(Player().Enegry().Value(), 0.0f);
    EXPECT_EQ(AttributeBridge::AttributeBridgeManager::Instance().GetCurType(),
              AttributeBridge::BattleType::MainLine);
    EXPECT_TRUE(AttributeBridge::AttributeBridgeManager::Instance().IsTA);
}

TEST_F(MainLobbyTest, AStartThatClosesEveryWindowAtOnceTouchesNoDestroyedWindow) {
    MainLobbyView* lobby = OpenLobby();
    auto* combat = dynamic_cast<CombatWidget*>(lobby->CurWeight());
    ASSERT_NE(combat, nullptr);
    Player().Enegry().SetValue(30, ChangeReason::Normal);
    // The harshest entry switch: every window closed inside the start button's own handler.
    auto entry = engine::EventBus::Instance().Subscribe(
        GameEvents::GameEntryEvent::Get().OnChangeEntry,
        [](GameDefine::GameEntryDefine) { UIMgr::Instance().CloseAllWindows(); });
    // The windows go away while this click is still being handled, and the participation is
    // counted after that. Whatever the handler does after sending the event must not use the
    // widget. From here on lobby and combat must not be used either.
    Click(combat->m_btn_Start);
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<MainLobbyView>(), nullptr);
    EXPECT_EQ(
        GameModule::ModuleCenter::Instance().DataFieldModule().GetDataField(DataFieldName::PartakeMainLine),
        1.0);
    // The window's listeners went with it.
    Player().Enegry().SetValue(3, ChangeReason::Normal);
    // There is no value to compare: a listener left behind by the window would be called here, or
    // by the energy change above, and reach into a destroyed object.
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().UpdateRedStateEvent);
}

TEST_F(MainLobbyTest, ShowingAfterABattleAppliesItsSettlementOnceAndOpensOnItsTab) {
    using AttributeBridge::BattleType;
    auto& bridge = AttributeBridge::AttributeBridgeManager::Instance();
    int levelUps = 0;
    // The level-up window is replaced by a counter, so the test can tell one showing from two.
    GameModule::Links().showLevelUpView = [&levelUps] { ++levelUps; };
    int homes = 0;
    auto home = engine::EventBus::Instance().Subscribe(GameEvents::ModuleEvent::Get().BackToHomeTrigger,
                                                       [&homes] { ++homes; });

    AttributeBridge::SettleInfo settle;
    settle.EchoInfo = {BattleType::MainLine, 1, 0};
    settle.SurvivalTime = 30;
    // The 40 of 1001002 are the gold that is checked once the lobby is open.
    settle.PropList =
        std::make_shared<std::map<int, int>>(std::map<int, int>{{1001002, 40}, {1001006, 5000}});
    std::vector<GameModule::SettlePropInfo> rewards;
    std::vector<GameModule::SettlePropInfo> pass;
    bridge.OnSettleEcho(settle, rewards, pass);
    // Read after the settlement is recorded but before the lobby opens, so the gain of 40 must
    // come from showing the lobby.
    const float gold = Player().GoldCoin().Value();

    MainLobbyView* lobby = OpenLobby();
    EXPECT_EQ(Player().GoldCoin().Value(), gold + 40.0f);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(lobby->CurType(), CenterWeigetType::Combat);

    // After a challenge the lobby comes back on the challenge tab, without settling twice.
    Unlock({1005});
    // Only the battle type changes and no new settlement is recorded, so the next showing has a
    // tab to choose but nothing to pay out.
    bridge.SetCurType(BattleType::Challenge);
    // Hidden rather than closed, so the lobby pointer stays good for the checks after it is shown
    // again.
    UIMgr::Instance().HideWindow<MainLobbyView>();
    Frames(2);
    UIMgr::Instance().ShowWindow<MainLobbyView>();
    Frames(30);
    EXPECT_EQ(lobby->CurType(), CenterWeigetType::Challenge);
    EXPECT_EQ(TabX(*lobby, CenterWeigetType::Challenge), 0.0f) << "shown at once, without a slide";
    EXPECT_EQ(Player().GoldCoin().Value(), gold + 40.0f);
    EXPECT_EQ(levelUps, 1);
    // The home event goes out on each of the two showings, while gold and level-ups stay as the
    // first one left them.
    EXPECT_EQ(homes, 2);
}

TEST_F(MainLobbyTest, TheTutorialFindsTheEquipmentButtonByItsTablePath) {
    OpenLobby();
    const auto* step = GameModule::LobbyTables().TbGuide().GetOrDefault(4);
    ASSERT_NE(step, nullptr);
    ASSERT_FALSE(step->ViewTypeParameter.empty());
    // The first parameter of guide row 4 is a path through the scene. Renaming or moving the
    // button or one of its parents breaks the lookup unless the table is changed too.
    engine::SceneObject* target = engine::Scene::Main().Find(step->ViewTypeParameter.front());
    ASSERT_NE(target, nullptr) << step->ViewTypeParameter.front();
    EXPECT_EQ(target->Name(), "m_btn_Equipment");
}

TEST_F(MainLobbyTest, TheCombatTabIsCapturedInEnglishAndChinese) {
    // Set before the lobby opens, so the amounts in the pictures do not depend on the player's
    // starting values.
    Player().Enegry().SetValue(25, ChangeReason::Normal);
    Player().GoldCoin().SetValue(12800, ChangeReason::Normal);
    Player().Diamonds().SetValue(360, ChangeReason::Normal);
    MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    Seconds(1.0);
    Shoot(*lobby, "lobby_combat_zh.png");
    SetLanguage(DeviceLanguage::English);
    auto* combat = dynamic_cast<CombatWidget*>(lobby->CurWeight());
    ASSERT_NE(combat, nullptr);
    // The texts are checked before the second picture, so it cannot be taken with the title still
    // in Chinese. With no battle played the best time reads 00:00.
    EXPECT_EQ(combat->m_text_Title->GetText(), "1.Edge of the Wilds");
    EXPECT_EQ(combat->m_text_Desc->GetText(), "Best survival: 00:00");
    Shoot(*lobby, "lobby_combat_en.png");
}

} // namespace
