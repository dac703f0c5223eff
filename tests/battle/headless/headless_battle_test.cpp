/*
 * Plays whole battles without a display and checks their result, their stored records and what
 * they report outside. The seeded tests run over a copy of the shipped assets whose first map is
 * replaced by a 12 s timeline, and pass through Play and Resume, which share the stored records: a
 * stopped battle leaves them behind and the next resume picks them up. The last two tests start a
 * host by hand and so first save an empty set of records, which keeps an earlier battle from being
 * continued.
 */
#include "battle/world/assembled_battle.h"

#include "battle/bridge/BattleRecords.h"
#include "battle/headless/HeadlessBattle.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/world/EcsComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "shell/AdjustManager.h"
#include "shell/GameEvents.h"
#include "shell/ServiceSetting.h"
#include "shell/math/MathHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Chapter 1 plays a short fixture: a wave, a kill-all, a save point, a second wave, a second
// kill-all, then the end of the timeline.
const char* kFixtureTimeline = R"({"duration": 12, "tracks": [
  {"name": "Waves", "clips": [
    {"start": 0, "end": 3, "kind": "GenMonster", "settings": {"name": "SLIME", "count": 4, "shape": 0,
      "radius": 5, "endAngle": 360, "clockwise": true, "loopInterval": 100}},
    {"start": 3.5, "end": 7, "kind": "GenMonster", "settings": {"name": "BAT", "count": 6, "shape": 0,
      "radius": 6, "endAngle": 360, "clockwise": true, "loopInterval": 100}}]},
  {"name": "Events", "clips": [
    {"start": 2.5, "end": 2.6, "kind": "TimeLineEvent", "settings": {"eventType": 2}},
    {"start": 3, "end": 3.1, "kind": "TimeLineEvent", "settings": {"eventType": 4}},
    {"start": 8, "end": 8.1, "kind": "TimeLineEvent", "settings": {"eventType": 2}}]}]})";

class HeadlessBattleTest : public AssembledBattle {
protected:
    // The folder is a function-local static, so the assets are copied and the timeline replaced
    // once, at the first call.
    static void SetUpTestSuite() {
        static const std::filesystem::path root = [] {
            const TestAssetFolder folder = CopyOfShippedAssets("headless_assets");
            folder.Put("TimeLine/Map01.json", kFixtureTimeline);
            return folder.root;
        }();
        UseAssetsOf(root);
    }
    // Caps a run at 2400 frames, 40 s at 60 frames a second, so a battle that does not end cannot
    // hang the test. A smaller limit passes through: Resume(0) stays at 0.
    static HeadlessBattle::Result Play(HeadlessBattle::Settings settings) {
        settings.maxFrames = std::min(settings.maxFrames, 60 * 40);
        return HeadlessBattle::Run(settings);
    }
    // Goes on from the stored records; with no frames, reports the battle as it was restored.
    static HeadlessBattle::Result Resume(int maxFrames) {
        HeadlessBattle::Settings resume;
        resume.resume = true;
        resume.maxFrames = maxFrames;
        return Play(resume);
    }
    // With no stored data at all this gives an empty map, so callers can test for "nothing to
    // resume" in one way.
    static std::map<std::string, std::string> StoredRecords() {
        return AttributeBridge::OutSideAttributeInfo::LoadStored().userData.value_or(
            std::map<std::string, std::string>{});
    }
};

TEST_F(HeadlessBattleTest, ASeededBattlePlaysToTheSameOutcomeTwice) {
    HeadlessBattle::Settings settings;
    settings.seed = 7;
    const HeadlessBattle::Result first = Play(settings);
    EXPECT_TRUE(first.outcome == "won" || first.outcome == "failed") << first.Text(false);
    EXPECT_EQ(first.seed, 7);
    // Four slimes and six bats make the 10.
    EXPECT_GE(first.kills, 10) << "both kill-alls took their waves";
    EXPECT_TRUE(StoredRecords().empty()) << "an ended battle leaves nothing to resume";
    // Whatever played before leaves the generators anywhere; the seed alone decides the battle.
    MathHelper::random.InitState(12345);
    engine::Random::InitState(12345);
    const HeadlessBattle::Result second = Play(settings);
    // Comparing the whole text also catches a drift that leaves the outcome the same.
    EXPECT_EQ(first.Text(false), second.Text(false));
}

TEST_F(HeadlessBattleTest, AStoppedBattleResumesFromItsLastSavePointAndPlaysOn) {
    HeadlessBattle::Settings settings;
    settings.seed = 11;
    // 5 s lies after the save point at 3 s and before the second kill-all at 8 s, so the records
    // must be older than the moment of stopping.
    settings.stopAt = 5.0;
    const HeadlessBattle::Result stopped = Play(settings);
    ASSERT_EQ(stopped.outcome, "stopped");
    const auto records = StoredRecords();
    ASSERT_TRUE(records.contains("MapService") && records.contains("HeroService") &&
                records.contains("StatisticsService"));
    const auto map = MapService::UserData::FromJson(records.at("MapService"));
    const auto hero = HeroService::UserData::FromJson(records.at("HeroService"));
    ASSERT_TRUE(map && hero);
    // The tolerance is three frames of 1/60 s, since the event falls on a frame and not exactly on
    // its clip's start.
    EXPECT_NEAR(map->time, 3.0, 0.05) << "the save point's time";
    const auto statistics = nlohmann::json::parse(records.at("StatisticsService"));

    // With no frames played nothing moves on from the restored state, so it can be compared value
    // by value with the records.
    const HeadlessBattle::Result resumed = Resume(0);
    EXPECT_TRUE(resumed.resumed);
    EXPECT_EQ(resumed.seed, 11);
    EXPECT_NEAR(resumed.startTime, map->time, 1e-6);
    EXPECT_EQ(resumed.level, hero->level);
    EXPECT_EQ(resumed.exp, hero->exp);
    EXPECT_EQ(resumed.reviveTimes, hero->reviveTimes);
    EXPECT_EQ(resumed.autoReviveTimes, hero->autoReviveTimes);
    EXPECT_FLOAT_EQ(resumed.hpShare, hero->hpPorgress);
    EXPECT_EQ(resumed.kills, statistics["monsterKills"].get<int>());
    EXPECT_GE(resumed.kills, 4) << "the first kill-all came before the save";
    EXPECT_EQ(resumed.coins, statistics["rewardCoin"].get<int>());

    // Resumes from the same records a second time, which also shows that the zero-frame resume
    // left them in place.
    const HeadlessBattle::Result finished = Resume(60 * 40);
    EXPECT_TRUE(finished.resumed);
    EXPECT_TRUE(finished.outcome == "won" || finished.outcome == "failed") << finished.Text(false);
    // Past the timeline's 12 s, so the second wave and kill-all were played after the resume.
    EXPECT_GT(finished.battleTime, 12.0);
}

TEST_F(HeadlessBattleTest, ATamperedRecordStartsAFreshBattleWithAWarning) {
    HeadlessBattle::Settings settings;
    settings.seed = 3;
    settings.stopAt = 4.0;
    ASSERT_EQ(Play(settings).outcome, "stopped");
    // One entry is replaced and the others stay as stored. A single unreadable record is enough to
    // give up the resume: the battle starts at 0 s and level 1.
    AttributeBridge::OutSideAttributeInfo stored = AttributeBridge::OutSideAttributeInfo::LoadStored();
    ASSERT_TRUE(stored.userData);
    (*stored.userData)["HeroService"] = R"({"level": 5000})";
    stored.Save();

    // Opened after the first play, so the count of one covers the resume alone.
    engine::log::Capture capture;
    const HeadlessBattle::Result fresh = Resume(0);
    EXPECT_FALSE(fresh.resumed);
    EXPECT_EQ(fresh.startTime, 0.0);
    EXPECT_EQ(fresh.level, 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "HeroService cannot be read"), 1);
}

TEST_F(HeadlessBattleTest, TheSettlementCarriesTheHerosReviveTimesAndHeldSkills) {
    AttributeBridge::OutSideAttributeInfo fresh;
    fresh.userData.emplace();
    fresh.Save();
    EcsComponent host;
    host.SetUp();
    // 210 frames are 3.5 s of battle before the hero is revived.
    Frames(210);
    host.GetGameService()->GetService<HeroService>()->Revive(false);
    const auto info = host.GetGameService()->Settle(false);
    EXPECT_EQ(info.TaData.ReviveTime, std::vector<int>{1});
    EXPECT_EQ(info.TaData.ActiveSkill, std::vector<int>{101}) << "the starting pistol's group";
    EXPECT_TRUE(info.TaData.PassiveSkill.empty());
    host.Clear();
}

TEST_F(HeadlessBattleTest, TheSurvivalMilestoneReportsOnTheRunningBattle) {
    // The setting is shared by the whole process, so the old value is kept here and put back at
    // the end.
    const GameDefine::ServiceSetting kept = GameDefine::ServiceSetting::Get();
    GameDefine::ServiceSetting setting = kept;
    setting.attributionEventTokens = {{"passlevel1of5", "tok005"}};
    GameDefine::ServiceSetting::Set(setting);
    // Install takes the pointer, so a reference is taken first. It is read before the services are
    // reset.
    auto recording = std::make_unique<engine::RecordingAttribution>();
    engine::RecordingAttribution& attribution = *recording;
    engine::Services::Install(std::move(recording));
    // Called for its effect alone, once the tokens and the recorder are in place and before the
    // first report is sent.
    AdjustManager::Instance();
    auto report = [] {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                          TimeLineEvent::TA_REPORT);
    };
    {
        AttributeBridge::OutSideAttributeInfo fresh;
        fresh.userData.emplace();
        fresh.Save();
        EcsComponent host;
        host.SetUp();
        host.GetGameService()->GetService<MapService>()->Director().SetTime(300.5);
        report();
        host.Clear();
    }
    // Sent again after the battle was cleared: the list must still hold a single token.
    report();
    EXPECT_EQ(attribution.tokens, std::vector<std::string>{"tok005"})
        << "the battle's chapter 1 at 300 s, once";
    AdjustManager::Instance().Release();
    engine::Services::Reset();
    GameDefine::ServiceSetting::Set(kept);
}

} // namespace
