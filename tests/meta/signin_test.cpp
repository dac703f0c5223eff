/*
 * Checks the sign-in calendar: seven day rewards that repeat by the week, and five boxes that
 * repeat in circles. Day changes and the unlock reach the module as events, sent by NewDays and
 * Unlock, so the clock itself is never moved. Each counted day stores one claim, and each day
 * reward uses one up. The fixture records the badge states and state-change events the module
 * sends out, and the tests compare them with the module's data.
 */
#include "MetaFixture.h"

#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

using namespace GameModule;

namespace {

// Day d grants 10 + d gold; box b grants 100 + b diamonds in circle 0 and 200 + b in circle 1.
std::string SignInRows() {
    // Builds the table as JSON text. Doubled braces are how fmt writes a literal brace, and a
    // comma goes before each row except the first. Row 0, for example, grants 10 gold and has 100
    // and 200 diamonds as its two box rewards.
    std::string rows = "[";
    for (int id = 0; id < 7; ++id) {
        // There are only five boxes, so rows 5 and 6 get an empty list.
        const std::string boxes =
            id < 5 ? fmt::format(
                         R"([[{{"PropID": 1001001, "Count": {}}}], [{{"PropID": 1001001, "Count": {}}}]])",
                         100 + id, 200 + id)
                   : "[]";
        rows += fmt::format(
            R"({}{{"ID": {}, "SignInRewards": [[{{"PropID": 1001002, "Count": {}}}]], "BoxRewards": {}}})",
            id ? "," : "", id, 10 + id, boxes);
    }
    return rows + "]";
}

class SignInTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        SetLobbyTables(LobbyTest::TablesWith({{"tbsignin", RecordJson::parse(SignInRows())}}));
        // Reads `unlocked` at the time of the call, so a test can open the function after the
        // module was created.
        Links().isUnlcoked = [this](int function) { return function == 1003 && unlocked; };
        Links().setRedNodeState = [this](int id, int count) { redots[id] = count; };
        stateChanges =
            engine::EventBus::Instance().SubscribeNamed("SignInStateChanged", [this] { ++changes; });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is unsubscribed before the base is torn down.
        stateChanges.Reset();
        MetaTest::TearDown();
    }

    MainSignInModule& SignIn() { return Hub().MainSignInModule(); }
    void Unlock() {
        // Touches the module first so that it exists when the event is sent. The flag is set
        // before the event too, because the unlock check reads it.
        SignIn();
        unlocked = true;
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, 1003);
    }
    void NewDays(int days) {
        for (int i = 0; i < days; ++i)
            engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().NextDayTrigger);
    }
    // The indexes below `count` that `open` holds for.
    std::vector<int> Open(int count, bool (MainSignInModule::*open)(int) const) {
        std::vector<int> found;
        for (int index = 0; index < count; ++index)
            if ((SignIn().*open)(index))
                found.push_back(index);
        return found;
    }
    std::vector<int> OpenDays() { return Open(7, &MainSignInModule::IsCanClaimReward); }
    std::vector<int> OpenBoxes() { return Open(5, &MainSignInModule::IsCanClaimBox); }
    // A badge that was never reported reads as 0, because the map adds a missing entry with that
    // value.
    int SignInDot() { return redots[MainSignInModule::SignInNodeRedot]; }

    bool unlocked = false;
    std::map<int, int> redots;
    int changes = 0;
    engine::Subscription stateChanges;
};

TEST_F(SignInTest, NothingCountsBeforeTheUnlockAndTheUnlockCountsTheFirstDay) {
    NewDays(2);
    EXPECT_EQ(SignIn().GetSinginDay(), 0);
    Unlock();
    EXPECT_EQ(SignIn().GetSinginDay(), 1);
    EXPECT_EQ(SignIn().Data().CanCaimDayCount, 1);
    EXPECT_EQ(OpenDays(), (std::vector<int>{0}));
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_EQ(SignInDot(), 1);
    NewDays(1);
    // The first box opens on the second counted day, not on the first.
    EXPECT_EQ(OpenBoxes(), (std::vector<int>{0}));
    // One change for the unlock and one for the new day after it.
    EXPECT_EQ(changes, 2);
}

TEST_F(SignInTest, StoredClaimsStopAtFourteen) {
    Unlock();
    NewDays(15);
    EXPECT_EQ(SignIn().GetSinginDay(), 16);
    // The unlock and 15 new days count 16 days, but stored claims stop at 14. The badge is 1 for
    // any number of them.
    EXPECT_EQ(SignIn().Data().CanCaimDayCount, 14);
    EXPECT_EQ(SignInDot(), 1);
}

TEST_F(SignInTest, DaysOpenInAnyOrderAndGrantTheirReward) {
    Unlock();
    NewDays(2);
    EXPECT_EQ(OpenDays(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(SignIn().TryGetReward(2, {}));
    EXPECT_EQ(OpenDays(), (std::vector<int>{0, 1}));
    // IsClaimReward is true for a day still to be claimed: false for day 2, just taken, and true
    // for day 0.
    EXPECT_FALSE(SignIn().IsClaimReward(2));
    EXPECT_TRUE(SignIn().IsClaimReward(0));
    // Three claims were earned, so day 3 is out of reach even though two are still stored.
    EXPECT_FALSE(SignIn().TryGetReward(3, {}));
    EXPECT_FALSE(SignIn().TryGetReward(2, {}));
    // Only day 2 paid, 10 + 2. The two refused claims added nothing.
    EXPECT_EQ(Player().GoldCoin().Value(), 12.0f);
}

TEST_F(SignInTest, AWeekEndsWhenAllSevenAreClaimed) {
    struct Case {
        int storedAfterWeek;
        std::size_t claimedAfterWeek;
    };
    // With claims still stored the next week opens at once; without, the full week stays until a new day.
    for (const Case& test : {Case{2, 0}, Case{0, 7}}) {
        SCOPED_TRACE(test.storedAfterWeek);
        Restart();
        // The store is emptied after the restart and before the module is used, so the second case
        // does not inherit the first one's record.
        store.RemoveAll();
        Unlock();
        // The unlock counts one day itself: 1 + 6 + 2 = 9 claims, of which 2 remain after the
        // seven are taken.
        NewDays(6 + test.storedAfterWeek);
        int calls = 0;
        for (int day = 0; day < 7; ++day)
            ASSERT_TRUE(SignIn().TryGetReward(day, [&calls] { ++calls; }));
        EXPECT_EQ(calls, 7);
        EXPECT_EQ(SignIn().Data().CanCaimDayCount, test.storedAfterWeek);
        EXPECT_EQ(SignIn().Data().ClaimDayList.size(), test.claimedAfterWeek);
        EXPECT_EQ(OpenDays().empty(), test.storedAfterWeek == 0);
        NewDays(1);
        // Holds in both cases: the new day clears a full week that was still standing.
        EXPECT_TRUE(SignIn().IsCanClaimReward(0));
    }
}

TEST_F(SignInTest, BoxesComeInCirclesOfFive) {
    Unlock();
    NewDays(24);
    // Day 25 in circle 0: every box of the circle is open.
    EXPECT_EQ(OpenBoxes(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int box = 0; box < 5; ++box)
        ASSERT_TRUE(SignIn().TryGetBoxReward(box, {}));
    EXPECT_EQ(SignIn().GetClaimBoxCount(), 5);
    EXPECT_EQ(SignIn().GetBoxCircleIndex(), 1);
    // The fifth claim closes the circle: its list is emptied and the circle index rises, while the
    // total claim count stays at 5.
    EXPECT_TRUE(SignIn().Data().ClaimBoxList.empty());
    EXPECT_EQ(SignIn().GetCurFirstBoxIndex(), 12);
    EXPECT_EQ(SignIn().GetCurCircleBoxMaxDay(), 20);
    // Circle 1 ends at day 20, which day 25 has already passed, so its boxes are open at once.
    EXPECT_EQ(OpenBoxes(), (std::vector<int>{0, 1, 2, 3, 4}));
    const float before = Player().Diamonds().Value();
    ASSERT_TRUE(SignIn().TryGetBoxReward(0, {}));
    // Box 0 now pays from the second reward list, 200 instead of 100.
    EXPECT_EQ(Player().Diamonds().Value() - before, 200.0f);
    EXPECT_EQ(before, 100.0f + 101 + 102 + 103 + 104);
}

TEST_F(SignInTest, AnOpenBoxAloneSetsTheBadge) {
    Unlock();
    NewDays(1);
    ASSERT_TRUE(SignIn().TryGetReward(0, {}));
    ASSERT_TRUE(SignIn().TryGetReward(1, {}));
    EXPECT_EQ(SignIn().Data().CanCaimDayCount, 0);
    // No day claim is left after both are taken, so the badge is held up by box 0 alone.
    EXPECT_EQ(SignInDot(), 1);
    ASSERT_TRUE(SignIn().TryGetBoxReward(0, {}));
    EXPECT_EQ(SignInDot(), 0);
}

TEST_F(SignInTest, RecordReadsBackAndAMissingRowIsLogged) {
    Unlock();
    NewDays(3);
    ASSERT_TRUE(SignIn().TryGetReward(1, {}));
    // The record is looked at only after a frame has run, which gives the save its turn.
    RunFrame();
    // Compared as text, so the order of the fields matters as well. Four days were counted and one
    // claim used, which leaves 3.
    EXPECT_EQ(
        Saved("ModuleData_MainSignInModule"),
        R"({"SingInDay":4,"CanCaimDayCount":3,"BoxClaimCount":0,"ClaimBoxList":[],"ClaimDayList":[1]})");
    Restart();
    EXPECT_EQ(SignIn().Data().ClaimDayList, (std::vector<int>{1}));
    engine::log::Capture capture;
    EXPECT_FALSE(SignIn().GetRewardInfo(9).has_value());
    // The logged text says that the sign-in table has no such day.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "签到表没有该天数: 9"), 1);
}

} // namespace
