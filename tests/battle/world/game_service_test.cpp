/*
 * Checks the life cycle of battle services, the resume record they save to and load from, and the
 * statistics service that counts rewards. Recording doubles replace the map and hero services, so
 * the order of their life-cycle calls can be compared as a list of strings. A battle goes through
 * InitService, then InitData, which either loads the saved texts or starts afresh, then the start
 * event and Destroy. Records are kept in the shared settings store under a single key. The
 * statistics tests mostly use the service alone, without a battle around it.
 */
#include "battle_fixture.h"

#include "battle/world/GameService.h"
#include "battle/world/StatisticsService.h"
#include "battle/world/camera/CameraService.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/storage/SettingsStore.h"
#include "shell/GameEvents.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using AttributeBridge::OutSideAttributeInfo;

// Points to the running test's call list and does not own it. The doubles are built by makers that
// take no arguments, so they have no other way to reach the fixture; it is null outside a test.
std::vector<std::string>* g_calls = nullptr;

// A service double that records its life cycle and saves one number.
template <const char* Name> class Recorder : public ServiceBase {
public:
    void OnInit() override { Note("init"); }
    bool OnLoad(const std::string& data) override {
        Note("load " + data);
        // Only the text "bad" is refused, and the attempt is noted first, so refused loads show up
        // in the list too.
        return data != "bad";
    }
    void OnNew() override { Note("new"); }
    void OnStart() override { Note("start"); }
    // Leaves no note, so saving never appears in the recorded calls. The text is empty until a
    // test sets it.
    std::string OnSave() override { return saved; }
    void OnDestroy() override { Note("destroy"); }
    std::string_view ClassName() const override { return Name; }
    std::string saved;

private:
    void Note(const std::string& what) {
        // A double called after TearDown has cleared the pointer records nothing and does not
        // write to a dead vector.
        if (g_calls != nullptr) {
            g_calls->push_back(std::string(Name) + " " + what);
        }
    }
};

// Arrays at namespace scope, because a string literal cannot be passed as a template argument.
constexpr char MapName[] = "MapService";
constexpr char HeroName[] = "HeroService";
using MapDouble = Recorder<MapName>;
using HeroDouble = Recorder<HeroName>;

class GameServiceTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        g_calls = &calls;
        // The hero maker is set before the map maker, yet the tests expect the map first: creation
        // follows the slots, not the order of these calls.
        GameService::SetMaker(GameService::Slot::HeroService, [] { return std::make_unique<HeroDouble>(); });
        GameService::SetMaker(GameService::Slot::MapService, [] { return std::make_unique<MapDouble>(); });
        // An empty maker leaves the slot without a service. With the two doubles and the
        // statistics service that gives the three services counted below.
        GameService::SetMaker(GameService::Slot::TextService, nullptr);
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that later calls from the doubles are
        // ignored.
        g_calls = nullptr;
        BattleFixture::TearDown();
    }
    // Builds a record of the current version. Even an empty map counts as present user data here,
    // which is the case the empty resume test needs.
    static OutSideAttributeInfo Resume(std::map<std::string, std::string> data) {
        OutSideAttributeInfo info;
        info.version = OutSideAttributeInfo::VER;
        info.userData = std::move(data);
        return info;
    }
    std::vector<std::string> calls;
};

TEST_F(GameServiceTest, FreshBattleRunsEveryStepInCreationOrderAndSavesAtStart) {
    GameService service{OutSideAttributeInfo{}};
    service.InitService();
    ASSERT_EQ(service.Services().size(), 3u);
    EXPECT_EQ(service.Services()[0]->ClassName(), "MapService");
    EXPECT_EQ(service.Services()[2]->ClassName(), "StatisticsService");
    // Set before the battle starts, since this is the text the record must hold afterwards.
    service.GetService<HeroDouble>()->saved = "{\"level\":3}";
    service.InitData();
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGameStart);
    service.Destroy();
    // All services finish one step before the first begins the next, and destruction runs in
    // creation order, not in reverse. The statistics service is missing from the list because it
    // is not a double.
    EXPECT_EQ(calls, (std::vector<std::string>{"MapService init", "HeroService init", "MapService new",
                                               "HeroService new", "MapService start", "HeroService start",
                                               "MapService destroy", "HeroService destroy"}));
    OutSideAttributeInfo stored = OutSideAttributeInfo::LoadStored();
    ASSERT_TRUE(stored.userData.has_value());
    EXPECT_EQ(stored.version, 1);
    EXPECT_EQ(stored.userData->at("HeroService"), "{\"level\":3}");
    EXPECT_EQ(stored.userData->count("MapService"), 0u) << "an empty save is not stored";
    // The statistics service has a text to save even when nothing has been counted yet.
    EXPECT_EQ(stored.userData->count("StatisticsService"), 1u);
}

TEST_F(GameServiceTest, ResumedBattleLoadsWhatWasSavedAndSkipsServicesWithoutAnEntry) {
    GameService service{Resume({{"HeroService", "{}"}})};
    service.InitService();
    // The list shows two loads but only one init for the hero service, so the scratch copy is
    // loaded without OnInit; an OnLoad must not depend on it. The map service, having no entry,
    // gets neither a load nor a new.
    service.InitData();
    // Read first by a scratch service, then by the battle's own.
    EXPECT_EQ(calls, (std::vector<std::string>{"MapService init", "HeroService init", "HeroService load {}",
                                               "HeroService load {}"}));
}

TEST_F(GameServiceTest, AnEmptyResumeMapStartsAFreshBattle) {
    GameService service{Resume({})};
    service.InitService();
    service.InitData();
    // No load appears and both services are told to start new, unlike a resume that merely lacks
    // some entries.
    EXPECT_EQ(calls, (std::vector<std::string>{"MapService init", "HeroService init", "MapService new",
                                               "HeroService new"}));
}

TEST_F(GameServiceTest, EmptySaveKeepsTheEarlierTextAndOnlySaveDataEventsSave) {
    GameService service{Resume({{"MapService", "old"}})};
    service.InitService();
    service.InitData();
    service.GetService<HeroDouble>()->saved = "h1";
    // This event must write nothing, so the stored text is still empty in the next check.
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                      TimeLineEvent::KILL_ALL);
    EXPECT_EQ(engine::SettingsStore::Shared().GetString(OutSideAttributeInfo::KEY), "");
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                      TimeLineEvent::SAVE_DATA);
    const OutSideAttributeInfo stored = OutSideAttributeInfo::LoadStored();
    ASSERT_TRUE(stored.userData.has_value());
    // The map double returned an empty text, so the one it was resumed with is carried over and
    // not erased.
    EXPECT_EQ(stored.userData->at("MapService"), "old");
    EXPECT_EQ(stored.userData->at("HeroService"), "h1");
}

TEST_F(GameServiceTest, ARecordThatDoesNotLoadStartsAFreshBattleAndIsLogged) {
    engine::log::Capture capture;
    GameService service{Resume({{"MapService", "{}"}, {"HeroService", "bad"}})};
    service.InitService();
    // The map text is accepted and the hero text refused, all on scratch services. The battle's
    // own services see no load at all, only the new that follows, and the record's user data is
    // dropped.
    service.InitData();
    EXPECT_EQ(calls, (std::vector<std::string>{"MapService init", "HeroService init", "MapService load {}",
                                               "HeroService load bad", "MapService new", "HeroService new"}));
    EXPECT_FALSE(service.OutSideAttributeInfo().userData.has_value());
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "HeroService"), 1);
}

TEST_F(GameServiceTest, AResumeRefusedByALaterServiceLeavesNoEarlierServiceLoaded) {
    // A real camera service is used here because its size shows whether loaded data stuck; the
    // doubles keep nothing from a load.
    GameService::SetMaker(GameService::Slot::CameraService, [] { return std::make_unique<CameraService>(); });
    GameService service{Resume({{"CameraService", "{\"size\":30}"}, {"HeroService", "bad"}})};
    service.InitService();
    service.InitData();
    // The record held 30, which would show here if the camera had been loaded before the hero text
    // was refused.
    EXPECT_EQ(service.GetService<CameraService>()->Size(), 0.0f) << "the camera starts fresh too";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "MapService new"), 1);
}

TEST_F(GameServiceTest, StoredRecordsThatCannotBeReadAreIgnored) {
    // In order: no JSON, no object, a service text that is a number, a battle type out of range, a
    // version given as a string, and a negative extra entry.
    const char* broken[] = {"not json",
                            "[]",
                            "{\"version\":1,\"userData\":{\"MapService\":5}}",
                            "{\"version\":1,\"EchoInfo\":{\"Type\":7},\"userData\":{}}",
                            "{\"version\":\"1\",\"userData\":{}}",
                            "{\"version\":1,\"ExtraEntryArr\":[-1]}"};
    for (const char* text : broken) {
        // A new capture for each text, so that exactly one error is counted per record. The last
        // text has no user data anyway, so only this count shows that it was refused.
        engine::log::Capture capture;
        engine::SettingsStore::Shared().SetString(OutSideAttributeInfo::KEY, text);
        EXPECT_FALSE(OutSideAttributeInfo::LoadStored().userData.has_value()) << text;
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "resume record"), 1) << text;
    }
    // Well formed but of another version, so its user data is not offered for a resume.
    engine::SettingsStore::Shared().SetString(OutSideAttributeInfo::KEY, "{\"version\":0,\"userData\":{}}");
    EXPECT_FALSE(OutSideAttributeInfo::LoadStored().userData.has_value()) << "old version";
    OutSideAttributeInfo saved;
    saved.EchoInfo = {AttributeBridge::BattleType::Challenge, 3, 2};
    saved.ExtraEntryArr = {11, 12};
    saved.userData = std::map<std::string, std::string>{{"MapService", "{\"seed\":5}"}};
    // Round trip: every field set above has to come back from the store unchanged.
    saved.Save();
    const OutSideAttributeInfo back = OutSideAttributeInfo::LoadStored();
    EXPECT_EQ(back.EchoInfo.Type, AttributeBridge::BattleType::Challenge);
    EXPECT_EQ(back.EchoInfo.Chapter, 3);
    EXPECT_EQ(back.EchoInfo.ChallengeRank, 2);
    EXPECT_EQ(back.ExtraEntryArr, (std::vector<int>{11, 12}));
    EXPECT_EQ(back.userData->at("MapService"), "{\"seed\":5}");
}

class StatisticsTest : public BattleFixture {};

TEST_F(StatisticsTest, CoinsAndRewards) {
    StatisticsService statistics;
    statistics.SetCoinBonusSource([] { return 0.5f; });
    std::vector<int> sent;
    auto subscription = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnCoinChange,
                                                               [&](int total) { sent.push_back(total); });
    // The bonus raises 3 to 3 * 1.5 = 4.5, and the fraction is dropped. The coins are also entered
    // in the reward map, with the raised amount.
    statistics.RewardItem(StatisticsService::COIN, 3);
    EXPECT_EQ(statistics.Coin(), 4);
    EXPECT_EQ(statistics.RewardItems()->at(StatisticsService::COIN), 4);
    EXPECT_EQ(sent, (std::vector<int>{4}));
    // Other items get no bonus: 2 + 1 stays 3.
    statistics.RewardItem(2001, 2);
    statistics.RewardItem(2001, 1);
    EXPECT_EQ(statistics.RewardItems()->at(2001), 3);
    statistics.RewardTAItem(7);
    statistics.RewardTAItem(7);
    EXPECT_EQ(statistics.RewardTAItems()->at(7), 2);
    // Zero and negative damage must not even create an entry, or the map would not be empty below.
    statistics.StatisticDamage(1, 0.0);
    statistics.StatisticDamage(1, -5.0);
    EXPECT_TRUE(statistics.DamageCached().empty());
    statistics.StatisticDamage(1, 2.5);
    EXPECT_EQ(statistics.DamageCached().at(1), 2.5);
}

TEST_F(StatisticsTest, CountsLoadedAtTheIntegerLimitStayThere) {
    StatisticsService statistics;
    // With this bonus the product is far beyond the range of int, and converting such a float is
    // undefined in C++, so the amount has to be limited before the conversion.
    statistics.SetCoinBonusSource([] { return 1e30f; });
    ASSERT_TRUE(statistics.OnLoad(R"({"rewardCoin":2147483647,"rewardItems":{"2001":2147483647},)"
                                  R"("rewardTAItems":{"7":2147483647}})"));
    statistics.RewardItem(StatisticsService::COIN, 3);
    statistics.RewardItem(2001, 5);
    statistics.RewardTAItem(7);
    // Adding to a count at the limit must stay there and not wrap to a negative number.
    EXPECT_EQ(statistics.Coin(), 2147483647);
    EXPECT_EQ(statistics.RewardItems()->at(2001), 2147483647);
    EXPECT_EQ(statistics.RewardTAItems()->at(7), 2147483647);
}

TEST_F(StatisticsTest, SavedAndReloadedAndBadTextsRefused) {
    StatisticsService statistics;
    statistics.SetMonsterKills(12);
    statistics.SetBossKills(1);
    statistics.SetSurvivalTime(95);
    statistics.RewardCoin(30);
    statistics.RewardItem(2001, 2);
    statistics.RewardTAItem(5);
    const std::string text = statistics.OnSave();
    // Finding the text at position 0 fixes both the start of the saved text and the order of its
    // first fields.
    EXPECT_EQ(text.find("{\"monsterKills\":12,\"bossKills\":1,\"rewardCoin\":30,\"survivalTime\":95"), 0u);
    StatisticsService loaded;
    ASSERT_TRUE(loaded.OnLoad(text));
    // Saving again must give the same text, so nothing is lost or reordered by a load.
    EXPECT_EQ(loaded.OnSave(), text);
    // A load replaces the whole state: the reward map filled by the previous load is emptied, not
    // merged.
    ASSERT_TRUE(loaded.OnLoad("{\"monsterKills\":3}"));
    EXPECT_EQ(loaded.MonsterKills(), 3);
    EXPECT_TRUE(loaded.RewardItems()->empty()) << "missing maps become empty";
    for (const char* bad :
         {"", "{", "[1]", "{\"monsterKills\":-1}", "{\"bossKills\":1.5}", "{\"rewardItems\":{\"x\":1}}",
          "{\"rewardItems\":{\"5\":\"1\"}}", "{\"survivalTime\":99999999999}"}) {
        // Covers empty and cut-off text, a wrong outer type, negative and fractional counts, a key
        // that is no number, a count given as a string, and a time beyond the int range.
        EXPECT_FALSE(loaded.OnLoad(bad)) << bad;
    }
    EXPECT_EQ(loaded.MonsterKills(), 3) << "a refused text changes nothing";
}

TEST_F(StatisticsTest, SettleSharesTheRewardMapsAndChangesNothing) {
    GameService service{OutSideAttributeInfo{}};
    // InitService is enough here, since it already creates the statistics service; no data step is
    // needed to settle.
    service.InitService();
    service.GetStatisticsService()->RewardItem(2001, 1);
    service.GetStatisticsService()->SetSurvivalTime(61);
    const auto first = service.Settle(true);
    const auto second = service.Settle(false);
    // These compare the handles to the maps, so both results must refer to the same map and not to
    // equal copies.
    EXPECT_EQ(first.PropList, second.PropList);
    EXPECT_EQ(first.TaData.PickItems, second.TaData.PickItems);
    EXPECT_EQ(first.PropList, service.GetStatisticsService()->RewardItems());
    // Pass comes straight from the argument, and settling once does not stop a second call with
    // the other outcome.
    EXPECT_TRUE(first.Pass);
    EXPECT_FALSE(second.Pass);
    EXPECT_EQ(first.SurvivalTime, 61);
}

} // namespace
