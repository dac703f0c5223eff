/*
 * These tests check when lobby functions open, using the real unlock manager and a five-row unlock
 * table. A test changes the player's level or survival time, sends the matching event, and the
 * manager then checks its rows; rows of the on-request type wait for TryUnlock instead. An opened
 * function is saved in the unlock list, tracked and announced on the event bus, where the shop
 * tutorial and the sign-in calendar pick it up. The order of the announcements matters, so the
 * fixture records them in one list.
 */
#include "MetaFixture.h"

#include "meta/DataMgr.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/GuideModule.h"
#include "meta/RedotMgr.h"

#include "engine/core/Log.h"
#include "shell/GameEvents.h"

#include <string>
#include <vector>

using namespace GameModule;
using GameConfig::Json;
using Function = FunctionUnlockMgr::FunctionType;

namespace {

// The two arrays run in parallel: the outer level lists alternative groups, the inner one the
// conditions that must hold together. For talents, {{1}, {2, 3}} with {{5}, {3, 2}} reads as
// condition 1 at 5, or condition 2 at 3 together with condition 3 at 2. An unlockType of 1 is
// checked on events, 2 only on request.
Json Row(Function id, int unlockType, Json tpye, Json parameter) {
    return Json{{"ID", static_cast<int>(id)},
                {"UnLockType", unlockType},
                {"Tpye", std::move(tpye)},
                {"parameter", std::move(parameter)}};
}

// Talents at level 5 or with chapter 3 unlocked and 2 items owned; the sign-in after 2.5 minutes
// survived; challenges on request at level 2, the shop on request at level 1; patrol with
// mismatched conditions.
class UnlockTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        SetLobbyTables(MakeConfig(
            {{"tbfunctionunlock",
              Json::array({Row(Function::Talent, 1, {{1}, {2, 3}}, {{5}, {3, 2}}),
                           Row(Function::Sign, 1, {{4}}, {{2.5}}), Row(Function::Challenge, 2, {{1}}, {{2}}),
                           Row(Function::Shop, 2, {{1}}, {{1}}),
                           Row(Function::Patrol, 1, {{1}}, {{1}, {1}})})}}));
        // All three events write to the same list, with function ids turned into text, so a test
        // can compare the order across events and not just how many came.
        const auto& events = GameDefine::EventDefine::Get();
        auto& bus = engine::EventBus::Instance();
        subscriptions.push_back(
            bus.Subscribe(events.FunctionUnlockEvent, [this](int f) { seen.push_back(std::to_string(f)); }));
        subscriptions.push_back(bus.Subscribe(events.UpdateRedStateEvent, [this] { seen.push_back("red"); }));
        subscriptions.push_back(
            bus.Subscribe(events.PlayLvUpFunUnlockEvent, [this] { seen.push_back("refresh"); }));
    }
    FunctionUnlockMgr& Unlocks() { return FunctionUnlockMgr::Instance(); }
    // Climbs one level at a time but sends the level-up event once, at the end, so the checks see
    // the final level. It never lowers a level, and it sends the event even when the level is
    // already reached.
    void LevelTo(int level) {
        while (Player().Level().Value() < static_cast<float>(level))
            Player().Level().SetValue(Player().Level().Value() + 1.0f, ChangeReason::Normal);
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().PlayLvUpEvent);
    }

    std::vector<std::string> seen;
    std::vector<engine::Subscription> subscriptions;
};

TEST_F(UnlockTest, AFunctionOpensWhenOneConditionGroupHoldsWhole) {
    Hub();
    EXPECT_FALSE(Unlocks().IsUnlcoked(Function::Talent));
    // Chapter 3 alone is half of the second group.
    Player().OnSurvival(1, 300, true);
    Player().OnSurvival(2, 300, true);
    EXPECT_FALSE(Unlocks().IsUnlcoked(Function::Talent));
    LevelTo(4);
    EXPECT_FALSE(Unlocks().IsUnlcoked(Function::Talent));
    // LevelTo(4) has already left a refresh in the list; it is cleared so that what follows
    // belongs to level 5.
    seen.clear();
    LevelTo(5);
    EXPECT_TRUE(Unlocks().IsUnlcoked(Function::Talent));
    EXPECT_EQ(seen, (std::vector<std::string>{"1002", "red", "refresh"}));
    // The challenge and shop rows ask for levels 2 and 1, which are also met, but they open on
    // request and so stay off the list.
    EXPECT_EQ(DataMgr::Instance().Data().UnlockList, std::vector<int>{1002});
    ASSERT_FALSE(Tracked().empty());
    EXPECT_EQ(Tracked().back().name, "Function");
    EXPECT_EQ(Tracked().back().properties["FunctionName"], "Talent");

    // A later level-up unlocks nothing new but still tells the lobby to refresh its tabs.
    seen.clear();
    LevelTo(6);
    EXPECT_EQ(seen, std::vector<std::string>{"refresh"});
}

TEST_F(UnlockTest, SurvivalTimeCountsInMinutes) {
    Hub();
    // 149 seconds are about 2.48 minutes, just short of the 2.5 in the row. 150 / 60 is exactly
    // 2.5, and reaching the value is enough.
    Player().OnSurvival(1, 149, false);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().SurvivalTimeEvent);
    EXPECT_FALSE(Unlocks().IsUnlcoked(Function::Sign));
    Player().OnSurvival(1, 150, false);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().SurvivalTimeEvent);
    EXPECT_TRUE(Unlocks().IsUnlcoked(Function::Sign));
}

TEST_F(UnlockTest, TriggeredAndBrokenRowsOpenOnlyAsTheirRowsAllow) {
    Hub();
    LevelTo(3);
    // On request only: the level-ups did not open it.
    EXPECT_FALSE(Unlocks().IsUnlcoked(Function::Challenge));
    // Level 3 already satisfies the row's level 2, so the request succeeds at once.
    EXPECT_TRUE(Unlocks().TryUnlock(Function::Challenge));
    EXPECT_TRUE(Unlocks().IsUnlcoked(Function::Challenge));

    // Must be in place before the call that logs. The patrol row has one group of conditions but
    // two of parameters, which is reported as an error and keeps the function locked.
    engine::log::Capture capture;
    EXPECT_FALSE(Unlocks().TryUnlock(Function::Patrol));
    EXPECT_GE(capture.Count(engine::log::Level::Error, "解锁条件和参数个数不匹配"), 1);
    EXPECT_FALSE(Unlocks().TryUnlock(Function::Task)) << "a function without a row stays locked";
}

TEST_F(UnlockTest, AfterAnArchiveReloadTheChecksRunWhenTheLobbyShows) {
    Hub();
    LevelTo(5);
    ASSERT_TRUE(Unlocks().IsUnlcoked(Function::Talent));
    // The downloaded archive knows no unlock; the level is kept.
    store.Remove(DataMgr::SaveKey);
    Hub().ReInitModule();
    // Set directly and not through LevelTo, which would send the level-up event and run the checks
    // too early. The function is still locked here even though its level is met.
    Player().Level().SetValue(5.0f, ChangeReason::Normal);
    EXPECT_FALSE(Unlocks().IsUnlcoked(Function::Talent));
    engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().BackToHomeTrigger);
    EXPECT_TRUE(Unlocks().IsUnlcoked(Function::Talent));
}

TEST_F(UnlockTest, AShopKeyCallsTheShopTutorialOnceTheShopIsOpen) {
    Hub();
    // Counts the tutorial calls, which need both an open shop and an owned key. The first comes
    // from the unlock, as a key is already there, and the second from the next key.
    int calls = 0;
    const engine::Subscription tutorial =
        engine::EventBus::Instance().Subscribe(GuideModule::GetCommonKey, [&calls] { ++calls; });
    Hub().AddProp(kShopKeyPropID, 1, PropQuality::White, ChangeReason::Normal);
    EXPECT_EQ(calls, 0) << "the shop is still locked";
    // The shop opens while a key is owned, then another key comes.
    ASSERT_TRUE(Unlocks().TryUnlock(Function::Shop));
    EXPECT_EQ(calls, 1);
    Hub().AddProp(kShopKeyPropID, 1, PropQuality::White, ChangeReason::Normal);
    EXPECT_EQ(calls, 2);
}

// No stand-ins: the sign-in calendar hears the unlock manager and badges the red-dot tree.
TEST_F(UnlockTest, TheSignInOpensWithTheUnlockAndBadgesItsDot) {
    MainSignInModule& signIn = Hub().MainSignInModule();
    // Gives -1 for a missing node, so that a dot that does not exist cannot pass for one that
    // shows 0.
    const auto dot = [] {
        const RedotTreeNode* node = RedotMgr::Instance().GetRedNode(MainSignInModule::SignInNodeRedot);
        return node != nullptr ? node->Value() : -1;
    };
    // Day 0 stands for a calendar that has not opened. The unlock event alone moves it to day 1,
    // with no call to the sign-in module in between.
    EXPECT_EQ(signIn.GetSinginDay(), 0);
    Player().OnSurvival(1, 150, false);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().SurvivalTimeEvent);
    ASSERT_TRUE(Unlocks().IsUnlcoked(Function::Sign));
    EXPECT_EQ(signIn.GetSinginDay(), 1);
    EXPECT_EQ(dot(), 1);
}

} // namespace
