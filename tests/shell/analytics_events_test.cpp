/*
 * Checks what the analytics and attribution services are sent: device and account identity, event
 * names and properties, and the tokens for survival milestones. Logins and battle reports travel
 * over the shared event bus, so a test creates the manager concerned before it sends anything,
 * then reads what the recording services kept. Milestones also need a battle source, a callback
 * that tells which battle is running and how far it has got.
 */
#include "ServicesFixture.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "shell/AdjustManager.h"
#include "shell/GameEvents.h"
#include "shell/PlatformManager.h"
#include "shell/TAMgr.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using AnalyticsEvents = ServicesTest;

class Attribution : public ServicesTest {
protected:
    // The battle source is set through a static call and would otherwise carry over into the next
    // test.
    void TearDown() override {
        AdjustManager::SetBattleSource(nullptr);
        ServicesTest::TearDown();
    }
    // Sends one timeline event during a battle of that kind, chapter and time.
    void Report(bool mainLine, int chapter, float time, TimeLineEvent event = TimeLineEvent::TA_REPORT) {
        // Captures by value, because the source stays installed after this method has returned and
        // its arguments are gone.
        AdjustManager::SetBattleSource([=] {
            return std::optional<AdjustBattleInfo>({mainLine, chapter, time});
        });
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent, event);
    }
};

TEST_F(AnalyticsEvents, StartIdentifiesTheDeviceAndSwitchesOnEveryAutomaticEvent) {
    Varnel::PlatformManager::Instance().Initialize();
    TAMgr::Instance().Active();
    EXPECT_EQ(analytics->distinctId, "com.quvarde.game|0123456789abcdef0123456789abcdef");
    EXPECT_EQ(analytics->autoTrack, engine::kAutoTrackAll);
    // Starting up sets the distinct id only; the account id waits for a login event.
    EXPECT_EQ(analytics->accountId, "");
}

TEST_F(AnalyticsEvents, LoginAttachesTheStoredAccountToBothServices) {
    TAMgr::Instance();
    // Preferences are shared, so a leftover value is removed first. With no stored UID the account
    // becomes "0", not an empty string.
    engine::Preferences::Shared().DeleteKey("UID");
    engine::EventBus::Instance().Send(EvensDefine::Get().OnLoginSuccess);
    EXPECT_EQ(analytics->accountId, "0");
    engine::Preferences::Shared().SetInt("UID", 5);
    engine::EventBus::Instance().Send(EvensDefine::Get().OnLoginSuccess);
    EXPECT_EQ(analytics->accountId, "5");
    EXPECT_EQ(attribution->session["ta_account_id"], "5");

    TAMgr::Instance().Release();
    // Emptied by hand, so that an account appearing after the next login event would prove that
    // the released manager was still listening.
    analytics->accountId.clear();
    engine::EventBus::Instance().Send(EvensDefine::Get().OnLoginSuccess);
    EXPECT_EQ(analytics->accountId, "");
    engine::Preferences::Shared().DeleteKey("UID");
}

TEST_F(AnalyticsEvents, EventIsNamedByItsKindAndCarriesExactlyTheGivenProperties) {
    engine::EventProperties values = {{"Action", "add"}, {"iD", 1001002}, {"count", 5},
                                      {"reason", 3},     {"before", 10},  {"after", 15}};
    TAMgr::Instance().Track(TAMgr::TAType::Prop, values);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "Prop");
    EXPECT_EQ(analytics->events[0].appId, "891888d7882a0aae06040e65c634d5b1");
    // Compares the whole set, so a property added on the way would fail here just like a lost one.
    EXPECT_EQ(analytics->events[0].properties, values);

    const std::vector<std::pair<TAMgr::TAType, std::string>> names = {
        {TAMgr::TAType::DrawCard, "DrawCard"},
        {TAMgr::TAType::Retention, "Retention"},
        {TAMgr::TAType::Challenge, "Challenge"},
        {TAMgr::TAType::SelectSkill, "SelectSkill"},
        {TAMgr::TAType::Settlement, "Settlement"},
        {TAMgr::TAType::Ad, "Ad"},
        {TAMgr::TAType::Task, "Task"},
        {TAMgr::TAType::Function, "Function"},
        {TAMgr::TAType::Guide, "Guide"},
        {TAMgr::TAType::Prop, "Prop"},
        {TAMgr::TAType::Talent, "Talent"},
        {TAMgr::TAType::Patrol, "Patrol"},
        {TAMgr::TAType::Equipment, "Equipment"},
        {TAMgr::TAType::Shop, "Shop"},
        {TAMgr::TAType::User, "User"},
    };
    // These strings are the event names that get sent, so changing one changes the name under
    // which its events are recorded.
    for (const auto& [type, name] : names) {
        EXPECT_EQ(TAMgr::Name(type), name);
    }
}

TEST_F(Attribution, StartAddsTheDistinctIdToEveryEvent) {
    AdjustManager::Instance().Active();
    EXPECT_EQ(attribution->session["ta_distinct_id"], "com.quvarde.game|0123456789abcdef0123456789abcdef");
}

TEST_F(Attribution, SurvivalMilestonesFollowTheChapterTable) {
    struct Case {
        bool mainLine;
        int chapter;
        float time;
        std::vector<std::string> tokens;
    };
    // A milestone matches within 2 seconds either way, ends included: 298 and 302 count for 300,
    // while 297.9 and 302.5 do not. Chapter 1 has milestones at 300, 600 and 900, and chapter 2
    // only at 900, so 898 there gives tok002 but 300 gives nothing. Chapters 0 and 3 and battles
    // off the main line report nothing.
    const Case cases[] = {
        {true, 1, 300.0f, {"tok005"}}, {true, 1, 298.0f, {"tok005"}}, {true, 1, 302.0f, {"tok005"}},
        {true, 1, 302.5f, {}},         {true, 1, 297.9f, {}},         {true, 1, 600.0f, {"tok010"}},
        {true, 1, 901.0f, {"tok015"}}, {true, 1, 450.0f, {}},         {true, 2, 898.0f, {"tok002"}},
        {true, 2, 300.0f, {}},         {true, 2, 600.0f, {}},         {false, 1, 300.0f, {}},
        {true, 3, 300.0f, {}},         {true, 3, 900.0f, {}},         {true, 0, 300.0f, {}},
    };
    AdjustManager::Instance();
    for (const Case& c : cases) {
        // The recorder accumulates, so it is emptied to judge each case by its own tokens.
        attribution->tokens.clear();
        Report(c.mainLine, c.chapter, c.time);
        EXPECT_EQ(attribution->tokens, c.tokens) << c.mainLine << " " << c.chapter << " " << c.time;
    }
}

TEST_F(Attribution, OnlyReportEventsDuringABattleCount) {
    AdjustManager::Instance();
    // Chapter 1 at 300 seconds would match tok005, so only the kind of event can be what holds the
    // report back.
    Report(true, 1, 300.0f, TimeLineEvent::SAVE_DATA);
    Report(true, 1, 300.0f, TimeLineEvent::KILL_ALL);
    EXPECT_TRUE(attribution->tokens.empty());
    // An empty optional means that no battle is running; the event itself is of the right kind.
    AdjustManager::SetBattleSource([] { return std::optional<AdjustBattleInfo>(); });
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                      TimeLineEvent::TA_REPORT);
    EXPECT_TRUE(attribution->tokens.empty());
    // Each report inside a window counts, so two in one window report twice.
    Report(true, 1, 299.0f);
    Report(true, 1, 301.0f);
    EXPECT_EQ(attribution->tokens, (std::vector<std::string>{"tok005", "tok005"}));
}

TEST_F(Attribution, EventsGoOutByToken) {
    engine::log::Capture capture;
    AdjustManager::Instance().TrackSimpleEvent("register", true);
    EXPECT_EQ(attribution->tokens, std::vector<std::string>{"tokreg"});
    // An unknown name and an empty token are logged with different messages, and neither sends
    // anything, so the count of tokens stays at the 1 from "register".
    AdjustManager::Instance().TrackSimpleEvent("unknown", false);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "no token for event unknown"), 1);
    AdjustManager::Instance().TrackEventByToken("");
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "[TrackEventByToken] error"), 1);
    EXPECT_EQ(attribution->tokens.size(), 1u);
}

TEST_F(Attribution, NameWithoutATokenInTheSettingsIsNotReported) {
    // The settings are changed before this test first touches the manager. The name itself is
    // still known, so the failure appears as the empty-token error and not as "no token for
    // event".
    GameDefine::ServiceSetting setting = GameDefine::ServiceSetting::Get();
    setting.attributionEventTokens.erase("register");
    GameDefine::ServiceSetting::Set(setting);
    engine::log::Capture capture;
    AdjustManager::Instance().TrackSimpleEvent("register", true);
    EXPECT_TRUE(attribution->tokens.empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "[TrackEventByToken] error"), 1);
}

} // namespace
