/*
 * Drives the hub through whole starts, saves and restarts on a clock the tests set, and checks the
 * moments it sends, the props and currencies it changes and the records it writes. A test puts
 * records in the store and sets the clock first, then listens, then starts the player, because a
 * start sends its moments before it returns. Frames are run where a test needs a save to reach the
 * store or the clock to move on. Restart stands for closing the game and opening it again on the
 * same store.
 */
#include "MetaFixture.h"

#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <string>
#include <vector>

using namespace GameModule;

namespace {

class HubTest : public MetaTest {
protected:
    // Records the run's moments and currency changes, in the order they happen.
    void Listen() {
        // Handlers are added on each call, so a test that listens again after a restart clears the
        // subscriptions first, or a moment could be noted twice.
        const auto& events = GameEvents::ModuleEvent::Get();
        engine::EventBus& bus = engine::EventBus::Instance();
        subscriptions.push_back(bus.Subscribe(events.FirstGameTrigger, [this] { seen.push_back("first"); }));
        subscriptions.push_back(bus.Subscribe(events.NextDayTrigger, [this] { seen.push_back("day"); }));
        subscriptions.push_back(bus.Subscribe(events.EnterGameTrigger, [this] { seen.push_back("enter"); }));
        subscriptions.push_back(
            bus.Subscribe(GameDefine::EventDefine::Get().PlayerOnCurrencyChangeEvent,
                          [this](PlayerCurrencyType type, float value, float change, int reason) {
                              currency.push_back({type, value, change, reason});
                          }));
    }
    // A player who last played at `lastOnline`.
    void SavedPlayer(const DateTime& lastOnline) {
        // Only the player record is written. Other modules find nothing of their own in the store,
        // which the opening key test relies on.
        PlayerData data(1.0f, 1, 30);
        data.LastOnlineTime = lastOnline;
        data.LastReplyEnegryTime = lastOnline;
        store.SetString("ModuleData_PlayerModule", ToJson(data).dump());
    }
    float LoginDays() { return Fields().GetDataField(DataFieldName::LoginDay); }

    struct CurrencyEvent {
        PlayerCurrencyType type;
        float value;
        float change;
        int reason;
    };
    std::vector<engine::Subscription> subscriptions;
    std::vector<std::string> seen;
    std::vector<CurrencyEvent> currency;
};

// On an empty store the order is first game, new day, enter game. The new day already counts the
// first login day.
TEST_F(HubTest, FreshInstallRunsItsMomentsInOrder) {
    Listen();
    engine::log::Capture capture;
    Hub().StartPalyer();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "day", "enter"}));
    EXPECT_EQ(LoginDays(), 1.0f);
    // The opening key goes to the equipment module's props.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
    EXPECT_EQ(Hub().EquipmentModule().GetPropInfoDic().Count(2001001), 1);
    std::vector<std::string> user;
    // The first property tells the user events apart. These objects keep the order in which
    // properties were written, so begin() is not the alphabetically first one.
    for (const Event& entry : Tracked())
        if (entry.name == "User")
            user.push_back(entry.properties.begin().key());
    EXPECT_EQ(user, (std::vector<std::string>{"bornTime", "loginDay", "loginTime"}));
    EXPECT_EQ(analytics->Named("User")[0].properties["bornTime"], "2026-12-27T10:00:00+01:00");
    // The year 1 date is what a player who has not been online before carries.
    EXPECT_EQ(analytics->Named("User")[1].properties["lastTime"], "0001-01-01T00:00:00");
    // From the day check on, saves stamp the online time; the next start is no first game.
    RunSeconds(1);
    EXPECT_TRUE(Player().Data().IsFirstLoginDay);
    // The stamp lies a quarter of a second after the start although a full second was run, so the
    // save came early in that second and the later frames did not stamp again.
    EXPECT_EQ(Player().Data().LastOnlineTime.ToIso(), "2026-12-27T10:00:00.25+01:00");
    Restart();
    seen.clear();
    Hub().StartPalyer();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter"}));
}

// The player record is there but the equipment record is not, so the key is given on the first
// start. The second start finds it saved, and the count stays 1 instead of growing to 2.
TEST_F(HubTest, ASaveFromBeforeTheEquipmentModuleGetsItsOpeningKeyOnce) {
    SavedPlayer(At(2026, 12, 26, 8));
    Hub().StartPalyer();
    EXPECT_EQ(Hub().EquipmentModule().GetPropInfoDic().Count(2001001), 1);
    RunSeconds(1);
    Restart();
    Hub().StartPalyer();
    EXPECT_EQ(Hub().EquipmentModule().GetPropInfoDic().Count(2001001), 1);
}

// Each case leaves some sign of an earlier game: a player record that cannot be read whole, or a
// login day already counted. Either is enough to hold back the first game moment, so the first
// thing seen is the new day.
TEST_F(HubTest, APlayerWithADamagedSaveGetsNoOpeningGiftsAgain) {
    const struct {
        const char* name;
        const char* player;
        const char* fields;
    } cases[] = {
        {"player record no record", "{\"Level\":", nullptr},
        {"player record with a bad field", R"({"Level":4.0,"Diamonds":null})", nullptr},
        {"login days counted", nullptr, R"({"FieldDic":{"LoginDay":3.0}})"},
    };
    for (const auto& c : cases) {
        store.RemoveAll();
        // An empty equipment record counts as present. Without it the key would be handed out, as
        // it is for a save that has no equipment record at all.
        store.SetString("ModuleData_EquipmentModule", "{}");
        if (c.player)
            store.SetString("ModuleData_PlayerModule", c.player);
        if (c.fields)
            store.SetString("ModuleData_DataFieldModule", c.fields);
        Listen();
        Hub().StartPalyer();
        EXPECT_EQ(seen.front(), "day") << c.name;
        EXPECT_EQ(Hub().EquipmentModule().GetPropInfoDic().Count(2001001), 0) << c.name;
        Restart();
        // The store is emptied at the top of the next pass, after this restart, so nothing the
        // closing game writes can reach the next case.
        subscriptions.clear();
        seen.clear();
    }
}

// The player was last online at 08:00 the same day, so the start sends no new day. From 23:59:57,
// two seconds lead to 23:59:59 with nothing counted, and the third reaches midnight. Five more
// seconds must not count the day again.
TEST_F(HubTest, SameDayStartWaitsForMidnight) {
    SavedPlayer(At(2026, 12, 27, 8));
    date->Set(At(2026, 12, 27, 23, 59, 57));
    Listen();
    Hub().StartPalyer();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter"}));
    RunSeconds(2);
    EXPECT_EQ(LoginDays(), 0.0f);
    RunSeconds(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "day"}));
    RunSeconds(5);
    EXPECT_EQ(LoginDays(), 1.0f);
}

// Days are compared by calendar date, not by hours passed. With `days` at 1 only two seconds lie
// between 23:59:59 and 00:00:01, yet that is a new day. With 5 the gap spans several dates and
// still adds a single login day.
TEST_F(HubTest, LaterStartsCountOneLoginDay) {
    for (const int days : {1, 5}) {
        SavedPlayer(At(2026, 12, 20, 23, 59, 59));
        date->Set(At(2026, 12, 20 + days, 0, 0, 1));
        Listen();
        Hub().StartPalyer();
        EXPECT_EQ(seen, (std::vector<std::string>{"day", "enter"})) << days;
        EXPECT_EQ(LoginDays(), 1.0f) << days;
        EXPECT_TRUE(Player().Data().IsFirstLoginDay);
        Restart();
        subscriptions.clear();
        seen.clear();
        store.RemoveAll();
    }
}

// The last online time is two days ahead of the clock. A date earlier than the saved one is not a
// new day, at the start or while running.
TEST_F(HubTest, ClockSetBackChangesNothing) {
    SavedPlayer(At(2026, 12, 27, 8));
    date->Set(At(2026, 12, 25, 8));
    Listen();
    Hub().StartPalyer();
    RunSeconds(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter"}));
}

TEST_F(HubTest, CurrencyPropsGoToTheirCurrencies) {
    Hub();
    Listen();
    EXPECT_EQ(Hub().CurrencyPropDic().front().second, 1001001);
    EXPECT_EQ(Hub().PropCurrencyDic().size(), 6u);
    EXPECT_FALSE(Hub().IsCurrencyProp(1001007));
    Hub().AddProp(1001001, 25);
    EXPECT_EQ(Player().Diamonds().Value(), 25.0f);
    ASSERT_EQ(analytics->Named("Prop").size(), 1u);
    // The text is compared whole, so the order of the properties and the form of the numbers are
    // fixed too: the count is written as an integer, the balances as floating point.
    EXPECT_EQ(Tracked().back().properties.dump(),
              R"({"Action":"add","iD":1001001,"count":25,"reason":"Normal","before":0.0,"after":25.0})");

    Hub().AddProp(1001002, 499, PropQuality::White, ChangeReason::Settle);
    currency.clear();
    // One short of the price: the cost fails, the 499 stay and no currency event is sent. The
    // attempt is still tracked, with the unchanged balance as "after".
    EXPECT_FALSE(Hub().CostProp(1001002, 500, ChangeReason::ShopCost));
    EXPECT_EQ(Player().GoldCoin().Value(), 499.0f);
    EXPECT_TRUE(currency.empty());
    EXPECT_EQ(Tracked().back().properties["after"], 499.0);
    EXPECT_EQ(Tracked().back().properties["reason"], "ShopCost");
    Hub().AddProp(1001002, 1);
    currency.clear();
    EXPECT_TRUE(Hub().EnoughProp(1001002, 500));
    EXPECT_TRUE(Hub().CostProp(1001002, 500, ChangeReason::ShopCost));
    EXPECT_EQ(Player().GoldCoin().Value(), 0.0f);
    ASSERT_EQ(currency.size(), 1u);
    // The event on the bus carries the general Cost reason, while the reason passed by the caller
    // goes to the tracked event. Listeners cannot tell a shop purchase from another cost by this
    // number.
    EXPECT_EQ(currency[0].reason, static_cast<int>(ChangeReason::Cost));
    EXPECT_EQ(currency[0].change, -500.0f);
    // Exactly 500 of 500 may be spent, which leaves 0, and then even 1 is too much.
    EXPECT_FALSE(Hub().EnoughProp(1001002, 1));

    // Energy is cut at its storage maximum.
    Hub().AddProp(1001003, 500);
    EXPECT_EQ(Player().Enegry().Value(), 150.0f);
}

// A negative cost would otherwise add currency, and a negative gain would take it away. Both calls
// leave the 10 diamonds alone and log one error each.
TEST_F(HubTest, NegativeCountsAreRefused) {
    Hub().AddProp(1001001, 10);
    engine::log::Capture capture;
    EXPECT_FALSE(Hub().CostProp(1001001, -100, ChangeReason::Normal));
    Hub().AddProp(1001001, -5);
    EXPECT_EQ(Player().Diamonds().Value(), 10.0f);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "refused"), 2);
}

TEST_F(HubTest, NotEnoughTipsNameTheCurrency) {
    std::vector<MessageTip> tips;
    Links().showMessageTip = [&](MessageTip tip) { tips.push_back(tip); };
    Hub().ShowPropNotEnoughTip(1001001);
    Hub().ShowPropNotEnoughTip(1001002);
    Hub().ShowPropNotEnoughTip(1001003);
    // The third call, for energy, shows no tip, so two entries come from three calls.
    EXPECT_EQ(tips, (std::vector<MessageTip>{MessageTip::DiamondsLimit, MessageTip::CoMaterialLimit}));
    std::string text;
    Links().showMessageText = [&](const std::string& shown) { text = shown; };
    Hub().ShowMessageTip(std::string("hello {}"));
    // The text reaches the window as it is. Braces in it are not read as a format placeholder.
    EXPECT_EQ(text, "hello {}");
}

TEST_F(HubTest, ManyChangesInAFrameSaveOnceAndMarkTheArchiveOnce) {
    Hub();
    // This frame writes out what the start itself changed, so that the marks counted below come
    // from the ten gains alone.
    RunFrame();
    archiveMarks = 0;
    // With the record removed, finding it again proves that a save took place in between.
    store.Remove("ModuleData_PlayerModule");
    for (int i = 0; i < 10; ++i)
        Hub().AddProp(1001002, 1);
    EXPECT_EQ(Saved("ModuleData_PlayerModule"), "");
    RunFrame();
    EXPECT_EQ(archiveMarks, 1);
    EXPECT_EQ(RecordJson::parse(Saved("ModuleData_PlayerModule"))["GoldCoin"], 10.0);
    RunFrame();
    // A frame without changes marks nothing, so the count stays at 1.
    EXPECT_EQ(archiveMarks, 1);
}

TEST_F(HubTest, ReloadKeepsStatisticListenersAndResetsValues) {
    Hub();
    Fields().AddDataField(DataFieldName::MonsterKill, 5.0f);
    // The saved value is 5. The 3 kills and 7 diamonds added after this point are not saved, and
    // the reload drops them.
    Hub().SaveModuleData();
    std::vector<float> kills;
    Fields().AddChangeListener(DataFieldName::MonsterKill,
                               [&](float value, float, int) { kills.push_back(value); });
    Fields().AddDataField(DataFieldName::MonsterKill, 3.0f);
    Hub().AddProp(1001001, 7);
    Hub().ReInitModule();
    EXPECT_EQ(Fields().GetDataField(DataFieldName::MonsterKill), 5.0f);
    EXPECT_EQ(Player().Diamonds().Value(), 0.0f);
    Fields().AddDataField(DataFieldName::MonsterKill, 1.0f);
    // 5 + 3 gives 8, the reload reports the saved 5, and one more kill gives 6. The middle entry
    // shows that the listener outlives the reload and hears the reset.
    EXPECT_EQ(kills, (std::vector<float>{8.0f, 5.0f, 6.0f}));
}

TEST_F(HubTest, QuitAddsThePlayTimeOfTheRun) {
    Hub().StartPalyer();
    RunSeconds(90);
    Hub().EndGame();
    const Event& quit = Tracked().back();
    EXPECT_EQ(quit.properties["quiteTime"], "2026-12-27T10:01:30+01:00");
    // Durations are in minutes: 90 seconds give 1.5. With no earlier play time the total is the
    // same, and it is what the record keeps.
    EXPECT_DOUBLE_EQ(quit.properties["duration"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(quit.properties["allDuration"].get<double>(), 1.5);
    Hub().SaveModuleData();
    EXPECT_DOUBLE_EQ(RecordJson::parse(Saved("ModuleData_PlayerModule"))["PlayTime"].get<double>(), 1.5);
}

} // namespace
