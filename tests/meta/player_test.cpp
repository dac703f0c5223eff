/*
 * Checks the player's progress: levels, chapter chests, survival records, energy that refills with
 * time, and hero attributes. Tests that need a given state write a player record first and then
 * call Hub(), which brings up the modules that read it. Gains go in through the hub's props, and
 * results are read back from the player module, the statistic fields, the events on the bus and
 * the tracked analytics. The energy tests move the clock in two ways: by running seconds, which
 * lets the timers tick, or by setting the date, which imitates a stall or a changed clock. Most
 * tests use the fixture's small tables, while two near the end load the shipped ones.
 */
#include "MetaFixture.h"

#include "config/battle/UnitTables.h"
#include "config/lobby/ChapterTables.h"
#include "config/lobby/PlayerTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace GameModule;

namespace {

class PlayerTest : public MetaTest {
protected:
    // The record has to be stored before the hub comes up, or before a reload, because it is read
    // at those points.
    void SavePlayer(const PlayerData& data) {
        store.SetString("ModuleData_PlayerModule", ToJson(data).dump());
    }
    PlayerData Fresh() { return PlayerData(1.0f, 1, 30); }
    float Field(DataFieldName name) { return Fields().GetDataField(name); }
};

// Reaching the threshold is not enough. With exactly 100 experience the player stays at level 1.
// The 101st point lifts them to level 2, and 101 - 100 leaves 1.
TEST_F(PlayerTest, LevelUpNeedsMoreThanTheLevelsExperience) {
    int levelUps = 0;
    auto sub = engine::EventBus::Instance().Subscribe(GameDefine::EventDefine::Get().PlayLvUpEvent,
                                                      [&] { ++levelUps; });
    Hub();
    Hub().AddProp(1001006, 100);
    EXPECT_EQ(Player().Level().Value(), 1.0f);
    EXPECT_FALSE(Player().HasLevelUp());
    RunSeconds(120);
    Hub().AddProp(1001006, 1);
    EXPECT_EQ(Player().Level().Value(), 2.0f);
    EXPECT_EQ(Player().Exp().Value(), 1.0f);
    EXPECT_EQ(Player().GoldCoin().Value(), 50.0f);
    EXPECT_EQ(levelUps, 1);
    EXPECT_TRUE(Player().HasLevelUp());
    EXPECT_EQ(Field(DataFieldName::PlayerLevel), 2.0f);
    const auto level = std::ranges::find(Tracked(), "User", &Event::name);
    ASSERT_NE(level, Tracked().end());
    // Both times come from the 120 seconds run above: "lastUpTime" is 2.0 minutes and "upTime" is
    // two minutes after 10:00.
    EXPECT_EQ(level->properties.dump(),
              R"({"type":"lvUp","lastUpTime":2.0,"curLv":2.0,"upTime":"2026-12-27T10:02:00+01:00"})");

    int shown = 0;
    Links().showLevelUpView = [&] { ++shown; };
    Player().TryShowLevelUpView();
    Player().TryShowLevelUpView();
    // Showing the view uses up the pending level-up, so the second call opens nothing.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Player().HasLevelUp());
}

// One gain lifts the player one level at most, even if the rest would pay for another. 400 - 100
// leaves 300 at level 2, which is over that level's 200. The next gain, of 1, makes it 301 and
// lifts to level 3 with 101 left.
TEST_F(PlayerTest, OneLevelPerGainAndNoneAtTheTop) {
    Hub();
    Hub().AddProp(1001006, 400);
    EXPECT_EQ(Player().Level().Value(), 2.0f);
    EXPECT_EQ(Player().Exp().Value(), 300.0f);
    Hub().AddProp(1001006, 1);
    EXPECT_EQ(Player().Level().Value(), 3.0f);
    EXPECT_EQ(Player().Exp().Value(), 101.0f);
    EXPECT_EQ(Player().Diamonds().Value(), 5.0f);
    Hub().AddProp(1001006, 1000);
    EXPECT_EQ(Player().Level().Value(), 4.0f);
    Hub().AddProp(1001006, 5000);
    EXPECT_EQ(Player().Level().Value(), 4.0f);
    // Level 3 takes 300 of the 1101, which leaves 801. At the top level nothing is taken any more,
    // so 801 + 5000 stays as 5801.
    EXPECT_EQ(Player().Exp().Value(), 5801.0f);
}

// Each passed chapter holds three chests, and the current one adds a chest for each time mark
// reached. The chests before the cursor are taken off. With unlock 3, survival 60 and the cursor
// at chapter 1, rank 0, that is 2 * 3 + 1 - 0 = 7. With unlock 4 and the cursor at chapter 2, rank
// 1, it is 9 - 4 = 5.
TEST_F(PlayerTest, ChestCountFollowsMarksAndCursor) {
    struct Case {
        int unlock, survival, rewardChapter, rewardRank, chests;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0},   {1, 59, 1, 0, 0},  {1, 60, 1, 0, 1},
        {1, 200, 1, 1, 1}, {1, 300, 1, 0, 3},                  // at or past every mark: all three
        {1, 999, 1, 2, 1}, {3, 60, 1, 0, 7},  {4, 0, 2, 1, 5}, // past the last chapter
        {2, 0, 2, 2, 0}, // a cursor ahead of the marks never counts below zero
    };
    for (const Case& c : cases) {
        PlayerData data = Fresh();
        data.UnLockChapter = c.unlock;
        data.Chapter = c.unlock;
        data.SurvivalTime = c.survival;
        data.RewardChapter = c.rewardChapter;
        data.RewardRank = c.rewardRank;
        SavePlayer(data);
        Hub();
        RunFrame();
        EXPECT_EQ(Player().IsHaveChapterChest(), c.chests)
            << c.unlock << " " << c.survival << " " << c.rewardChapter << " " << c.rewardRank;
        Restart();
        // Clearing after the restart also removes what the closing game may have saved, so each
        // case starts from its own record.
        store.RemoveAll();
    }
}

TEST_F(PlayerTest, OpeningChestsMovesTheCursorAcrossChapters) {
    PlayerData data = Fresh();
    data.UnLockChapter = 2;
    data.Chapter = 2;
    SavePlayer(data);
    Hub();
    RunFrame();
    ASSERT_EQ(Player().IsHaveChapterChest(), 3);
    Player().CollectReward();
    Player().CollectReward();
    EXPECT_EQ(Player().GetRewardRank(), 2);
    // The third chest ends chapter 1: the cursor moves to chapter 2 and its rank goes back to 0
    // instead of reaching 3.
    Player().CollectReward();
    EXPECT_EQ(Player().GetRewardChapter(), 2);
    EXPECT_EQ(Player().GetRewardRank(), 0);
    EXPECT_EQ(Player().GoldCoin().Value(), 110.0f);
    EXPECT_EQ(Player().Diamonds().Value(), 1.0f);
    EXPECT_EQ(Player().IsHaveChapterChest(), 0);
    EXPECT_EQ(Field(DataFieldName::OpenChest), 3.0f);
    // With no chest ready the call pays nothing and leaves the gold at 110.
    Player().CollectReward();
    EXPECT_EQ(Player().GoldCoin().Value(), 110.0f);
}

TEST_F(PlayerTest, CollectAllOpensEveryReadyChest) {
    PlayerData data = Fresh();
    data.UnLockChapter = 3;
    data.Chapter = 3;
    data.SurvivalTime = 70;
    SavePlayer(data);
    Hub();
    RunFrame();
    // Two passed chapters give 6 chests, and 70 seconds in the third pass its first mark at 60,
    // which makes 7.
    ASSERT_EQ(Player().IsHaveChapterChest(), 7);
    Player().CollectAllReward();
    EXPECT_EQ(Player().GetRewardChapter(), 3);
    // The cursor stops inside chapter 3, behind its one opened chest, so the later marks can still
    // pay out.
    EXPECT_EQ(Player().GetRewardRank(), 1);
    EXPECT_EQ(Player().GoldCoin().Value(), 10.0f + 100.0f + 20.0f + 100.0f + 30.0f);
    EXPECT_EQ(Player().Diamonds().Value(), 3.0f);
    RunFrame();
    EXPECT_EQ(Player().IsHaveChapterChest(), 0);
}

TEST_F(PlayerTest, SurvivalRecordsAndUnlocks) {
    std::vector<std::string> events;
    engine::EventBus& bus = engine::EventBus::Instance();
    auto field =
        bus.Subscribe(GameEvents::ModuleEvent::Get().PlayerOnFieldChange, [&](PlayerFiled f, int value) {
            // Each field change is kept as "field:value" in the same list as the unlocks, so that
            // their order can be compared.
            events.push_back(std::to_string(static_cast<int>(f)) + ":" + std::to_string(value));
        });
    auto unlock = bus.Subscribe(GameDefine::EventDefine::Get().UnlcokChapterAddEvent,
                                [&] { events.push_back("unlock"); });
    PlayerData data = Fresh();
    data.UnLockChapter = 3;
    data.Chapter = 3;
    data.SurvivalTime = 200;
    SavePlayer(data);
    Hub();
    // The statistic already matches the loaded record: with chapter 3 unlocked, two chapters are
    // passed.
    EXPECT_EQ(Field(DataFieldName::ChapterPass), 2.0f);

    Player().OnSurvival(2, 300, true);
    // Winning a chapter passed before unlocks nothing. Only the newest unlocked chapter moves
    // progress on.
    EXPECT_EQ(Player().GetRealUnLockChapter(), 3);
    Player().OnSurvival(3, 250, false);
    EXPECT_EQ(Player().GetSurvivalTime(), 250);
    Player().OnSurvival(3, 150, false);
    // A shorter survival does not replace the best time, so 250 stays after 150.
    EXPECT_EQ(Player().GetSurvivalTime(), 250);

    // The result belongs to the chapter the battle was in, whatever is selected since.
    Player().SetChapter(1);
    Player().OnSurvival(3, 280, false);
    EXPECT_EQ(Player().GetSurvivalTime(), 280);
    Player().OnSurvival(1, 290, false);
    // A result for chapter 1 leaves the record alone even though 290 is longer than 280, because
    // the time belongs to chapter 3.
    EXPECT_EQ(Player().GetSurvivalTime(), 280);

    events.clear();
    Player().OnSurvival(3, 300, true);
    // The stored value runs one past the last chapter to mark it as passed, while GetUnLockChapter
    // stays at 3, the last one that exists. Code that looks up a chapter row needs the limited
    // value.
    EXPECT_EQ(Player().GetRealUnLockChapter(), 4);
    EXPECT_EQ(Player().Data().Chapter, 4);
    EXPECT_EQ(Player().GetUnLockChapter(), 3);
    // The best time belongs to the chapter that was just passed, so it starts again at 0.
    EXPECT_EQ(Player().GetSurvivalTime(), 0);
    EXPECT_EQ(Field(DataFieldName::ChapterPass), 3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"1:4", "unlock"}));

    // Past the last chapter nothing more is recorded.
    Player().OnSurvival(4, 100, false);
    EXPECT_EQ(Player().GetSurvivalTime(), 0);
}

TEST_F(PlayerTest, ChapterSelectionStaysWithinTheUnlocked) {
    std::vector<int> chapters;
    auto field =
        engine::EventBus::Instance().Subscribe(GameEvents::ModuleEvent::Get().PlayerOnFieldChange,
                                               [&](PlayerFiled, int value) { chapters.push_back(value); });
    PlayerData data = Fresh();
    data.UnLockChapter = 2;
    SavePlayer(data);
    Hub();
    // 3 is not unlocked yet and 0 is below the first chapter. Both are ignored without an event,
    // and only the valid choice of 2 is announced.
    Player().SetChapter(3);
    Player().SetChapter(0);
    Player().SetChapter(2);
    EXPECT_EQ(Player().GetChapter(), 2);
    EXPECT_EQ(chapters, (std::vector<int>{2}));
    const auto rewards = Hub().GetPassReward(2, true);
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0], (SettlePropInfo{1001002, 500, PropQuality::White}));
    // A lost battle gives no pass reward.
    EXPECT_TRUE(Hub().GetPassReward(2, false).empty());
}

class EnergyTest : public PlayerTest {
protected:
    // Starts the modules on a record with this energy, whose last refill lies `secondsAway` in the
    // past. A negative value puts it in the future. The currency listener is in place before Hub()
    // because the catch-up happens on loading, whereas the timer listener needs the player module
    // and so comes after.
    void StartWith(float energy, double secondsAway) {
        PlayerData data = Fresh();
        data.Enegry = energy;
        data.LastReplyEnegryTime = date->Now().AddSeconds(-secondsAway);
        SavePlayer(data);
        sub = engine::EventBus::Instance().Subscribe(
            GameDefine::EventDefine::Get().PlayerOnCurrencyChangeEvent,
            [this](PlayerCurrencyType type, float value, float, int reason) {
                if (type == PlayerCurrencyType::Energy)
                    energy_.push_back({value, reason});
            });
        Hub();
        timer = Player().AddEnegryTimerListener([this](bool active, float left) {
            countdown.push_back({active, left});
        });
    }
    struct Seen {
        float value;
        int reason;
        bool operator==(const Seen&) const = default;
    };
    struct Countdown {
        bool active;
        float left;
        bool operator==(const Countdown&) const = default;
    };
    engine::Subscription sub;
    int timer = 0;
    std::vector<Seen> energy_;
    std::vector<Countdown> countdown;
};

// 1000 seconds hold three whole periods of 300, so 27 becomes 30, the cap. A change that reaches
// the cap carries reason 0, one that stays below it carries 3. At the cap no countdown runs.
TEST_F(EnergyTest, CatchUpToTheCapIsANormalChange) {
    StartWith(27.0f, 1000.0);
    EXPECT_EQ(Player().Enegry().Value(), 30.0f);
    EXPECT_EQ(energy_, (std::vector<Seen>{{30.0f, 0}}));
    RunSeconds(400);
    EXPECT_TRUE(countdown.empty());
}

// 700 seconds pay two periods. The 100 seconds left over are dropped, and the next period starts
// at the moment of loading, so one second later 299 remain and not 199.
TEST_F(EnergyTest, PartialCatchUpRestartsTheCountdownFromNow) {
    StartWith(27.0f, 700.0);
    EXPECT_EQ(Player().Enegry().Value(), 29.0f);
    EXPECT_EQ(energy_, (std::vector<Seen>{{29.0f, 3}}));
    EXPECT_EQ(Player().GetLastReplyEnegryTime(), date->Now());
    RunSeconds(1);
    EXPECT_EQ(countdown.back(), (Countdown{true, 299.0f}));
    RunSeconds(298);
    EXPECT_EQ(Player().Enegry().Value(), 29.0f);
    EXPECT_EQ(countdown.back(), (Countdown{true, 1.0f}));
    RunSeconds(1);
    EXPECT_EQ(Player().Enegry().Value(), 30.0f);
    EXPECT_EQ(energy_.back(), (Seen{30.0f, 0}));
    // The stop is the last report but one, because another report follows it within the same
    // second.
    EXPECT_EQ(countdown[countdown.size() - 2], (Countdown{false, 0.0f}));
    const auto heard = countdown.size();
    RunSeconds(600);
    // A full store sends no more reports, even after two further periods.
    EXPECT_EQ(countdown.size(), heard);
}

TEST_F(EnergyTest, RegenerationStepsAndStopsAtTheCap) {
    StartWith(20.0f, 0.0);
    RunSeconds(900);
    EXPECT_EQ(Player().Enegry().Value(), 23.0f);
    EXPECT_EQ(energy_.back(), (Seen{23.0f, 3}));
    // A stall of the frames: the next tick pays every whole period missed.
    date->Advance(1500.0);
    RunSeconds(1);
    // The stalled 1500 seconds are five periods, so 23 becomes 28 on the next tick instead of
    // gaining one.
    EXPECT_EQ(Player().Enegry().Value(), 28.0f);
    // Raising to the cap or above stops the timer; spending below restarts a full period.
    Hub().AddProp(1001003, 10);
    // A gain may pass the refill cap of 30, which limits only what time gives back.
    EXPECT_EQ(Player().Enegry().Value(), 38.0f);
    EXPECT_EQ(countdown.back(), (Countdown{false, 0.0f}));
    RunSeconds(400);
    EXPECT_EQ(Player().Enegry().Value(), 38.0f);
    ASSERT_TRUE(Hub().CostProp(1001003, 10, ChangeReason::Normal));
    // The time spent above the cap earns nothing: the period starts at the spending, so 299
    // seconds bring no energy and the 300th brings one.
    EXPECT_EQ(Player().GetLastReplyEnegryTime(), date->Now());
    RunSeconds(299);
    EXPECT_EQ(Player().Enegry().Value(), 28.0f);
    RunSeconds(1);
    EXPECT_EQ(Player().Enegry().Value(), 29.0f);
}

// The last refill lies 5000 seconds ahead of the clock. The negative time away must neither add
// energy nor take any.
TEST_F(EnergyTest, ClockSetBackGivesNothing) {
    StartWith(10.0f, -5000.0);
    EXPECT_EQ(Player().Enegry().Value(), 10.0f);
}

TEST_F(EnergyTest, AReloadAboveTheCapStopsTheRunningTimer) {
    StartWith(20.0f, 0.0);
    RunSeconds(10);
    ASSERT_EQ(countdown.back().active, true);
    PlayerData bought = Fresh();
    bought.Enegry = 40.0f;
    SavePlayer(bought);
    // The timer was started for 20 energy. The reloaded 40 is above the cap, so the reload has to
    // stop that timer itself, or it would go on reporting.
    Hub().ReInitModule();
    EXPECT_EQ(countdown.back(), (Countdown{false, 0.0f}));
    RunSeconds(700);
    EXPECT_EQ(Player().Enegry().Value(), 40.0f);
}

TEST_F(EnergyTest, AClockSetBackWhileRunningStartsThePeriodAgain) {
    StartWith(20.0f, 0.0);
    RunSeconds(100);
    date->Advance(-3600.0);
    RunSeconds(1);
    // The next tick sees a last refill time that lies ahead of the clock and moves it to now.
    // Otherwise the player would wait the whole hour before the energy refills again.
    EXPECT_EQ(Player().GetLastReplyEnegryTime(), date->Now());
    RunSeconds(300);
    EXPECT_EQ(Player().Enegry().Value(), 21.0f);
}

// Time passed is measured between moments, not between the hours shown. The clock jumps from 02:59
// back to 02:00, but the offset changes with it, so a little over 61 of the 300 seconds are gone
// after the next tick, reported as 238 left. Compared by the hours shown, this would look like a
// clock set back and restart the period.
TEST_F(EnergyTest, ASummerTimeChangeIsNoTimePassing) {
    const auto local = [](int hour, int offset) {
        return *DateTime::FromCivil(2026, 10, 25, hour, 0, 0, offset);
    };
    // 02:59 summer time (+02:00) and 02:00 winter time (+01:00) are one minute apart.
    date->Set(local(2, 120).AddSeconds(59 * 60));
    StartWith(20.0f, 0.0);
    RunSeconds(1);
    date->Set(local(2, 60).AddSeconds(0.25));
    RunSeconds(1);
    EXPECT_EQ(countdown.back(), (Countdown{true, 238.0f}));
    RunSeconds(239);
    EXPECT_EQ(Player().Enegry().Value(), 21.0f);
}

TEST_F(EnergyTest, RegenerationTimeIsSavedAndReadBack) {
    StartWith(20.0f, 0.0);
    RunSeconds(450);
    Restart();
    // The saved time is that of the last refill, five minutes in, not of the save at 450 seconds.
    // The half period already waited is therefore kept.
    EXPECT_EQ(RecordJson::parse(Saved("ModuleData_PlayerModule"))["LastReplyEnegryTime"],
              "2026-12-27T10:05:00+01:00");
    date->Advance(3600.0);
    Hub();
    // The hour away is worth 12 periods, but from 21 energy the refill ends at 30.
    EXPECT_EQ(Player().Enegry().Value(), 30.0f);
}

} // namespace

namespace {

TEST_F(PlayerTest, BaseAttributesComeFromTheHeroRow) {
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    ConfigMgr& config = ConfigMgr::Instance();
    config.Active();
    // The asset root is needed only while the tables load. It is reset before the first ASSERT can
    // leave the test, so later tests do not inherit it.
    engine::Assets::Instance().SetRoot({});
    ASSERT_TRUE(config.IsLoaded()) << config.LoadError();
    const auto& hero = config.Tables().InHero().Get(1);
    const ModuleAttributeInfo info = Hub().PlayerModule().GetPlayerAttributeInfo();
    ASSERT_FALSE(info.AttrDic.empty());
    // The result is keyed by attribute type, so it can have fewer entries than the row but not
    // more.
    EXPECT_LE(info.AttrDic.size(), hero.Attributes.size());
    EXPECT_TRUE(info.AttrDic.contains(static_cast<int>(hero.Attributes.front().Type)));
    EXPECT_TRUE(info.EntryArr.empty());
}

TEST_F(PlayerTest, ShippedTablesReachTheModules) {
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    ConfigMgr::Instance().Active();
    engine::Assets::Instance().SetRoot({});
    ASSERT_TRUE(ConfigMgr::Instance().IsLoaded()) << ConfigMgr::Instance().LoadError();
    // Takes away the fixture's tables so that the modules work on the ones ConfigMgr has loaded.
    // It has to come before the first use of Player().
    SetLobbyTables(nullptr);
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    const auto& others = tables.TbOthers().Get(1);
    ASSERT_GT(tables.TbChapterMain().DataList().size(), 0u);
    EXPECT_EQ(Player().GetAllChapterCount(), static_cast<int>(tables.TbChapterMain().DataList().size()));
    EXPECT_EQ(Player().Enegry().Max(), static_cast<float>(others.EnegryStorageMax));
    const auto& first = *tables.TbChapterMain().DataList().front();
    EXPECT_EQ(Player().GetUnLockChapter(), first.ID);

    const auto& level = tables.TbPlayerUpgrade().Get(1);
    // One point more than the row asks for, because a level-up needs more than the threshold.
    Hub().AddProp(1001006, static_cast<int>(level.Exp) + 1);
    EXPECT_EQ(Player().Level().Value(), 2.0f);
}

TEST_F(PlayerTest, NoHeroRowGivesNoAttributes) {
    // An empty hero table is a valid configuration here: the caller gets an empty result and one
    // logged error instead of a failure.
    SetLobbyTables(MakeConfig({{"inhero", GameConfig::Json::array()}}));
    engine::log::Capture capture;
    EXPECT_TRUE(Hub().PlayerModule().GetPlayerAttributeInfo().AttrDic.empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "hero table"), 1);
}

} // namespace
