/*
 * Runs a whole battle host through set-up, frames, pause, tear-down and resume, and checks what
 * happened and in which order. The system and service doubles append lines to one shared trace,
 * and the tests compare that trace with exact lists or counts. The fixture registers the doubles
 * as makers, which has to happen before a host's SetUp, because that is when the host builds its
 * systems and services. Most tests empty the trace just before the step they measure, so earlier
 * lines don't blur the result.
 */
#include "battle_fixture.h"

#include "battle/world/EcsComponent.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameStatus.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using AttributeBridge::OutSideAttributeInfo;

// One log for all doubles and test callbacks, so the relative order of systems, services and
// events can be read from it.
std::vector<std::string> g_trace;

class TracedSystem : public engine::ecs::System {
public:
    explicit TracedSystem(std::string name) : name_(std::move(name)) {}
    void PreInit(engine::ecs::Systems&) override {
        // One system logging this phase is enough: its line must come before "init
        // ProceDureSystem", although that system is initialised earlier than this one. That shows
        // pre-init to be a separate pass over the systems.
        if (name_ == "CollisionEventSystem") {
            g_trace.push_back("preinit " + name_);
        }
    }
    void Init(engine::ecs::Systems& systems) override {
        // The number of services goes into the trace line, so the expected list also proves that
        // they were built before the first system initialised.
        GameService* service = systems.GetShared<GameService>();
        g_trace.push_back("init " + name_ + " services " + std::to_string(service->Services().size()));
        // Only one double listens, so a procedure change adds one line to the trace and not one
        // per double.
        if (name_ == "ProceDureSystem") {
            subscription_ = engine::EventBus::Instance().Subscribe(
                GameEvents::BattleEvent::Get().ChangeProcedure, [](GameProcedure::GameProcedureDefine p) {
                    g_trace.push_back("procedure " + std::to_string(static_cast<int>(p)));
                });
        }
        // Looked up here and kept in a flag, because the test gets hold of the system only after
        // set-up. The spelling must match the name under which the host registers the world.
        eventWorld_ = systems.GetWorld("eventWolrd") != nullptr;
    }
    void Run(engine::ecs::Systems&) override { g_trace.push_back("run " + name_); }
    void Destroy(engine::ecs::Systems&) override {
        g_trace.push_back("destroy " + name_);
        subscription_.Reset();
    }
    bool eventWorld_ = false;

private:
    std::string name_;
    engine::Subscription subscription_;
};

// Hands out tokens that pooled components give back when they leave their entity.
class TokenService : public ServiceBase {
public:
    void OnInit() override { g_trace.push_back("service init"); }
    void OnNew() override { g_trace.push_back("service new"); }
    void OnStart() override { g_trace.push_back("service start"); }
    // Sets the flag before logging, so a token that comes back later is told apart in GiveBack.
    void OnDestroy() override {
        destroyed = true;
        g_trace.push_back("service destroy");
    }
    std::string_view ClassName() const override { return "MonsterService"; }
    // The text depends on whether the service has already ended, so a tear-down in the wrong order
    // changes the trace and fails the comparison.
    void GiveBack() {
        g_trace.push_back(destroyed ? "returned to a destroyed service" : "returned");
        ++returned;
    }
    bool destroyed = false;
    int returned = 0;
};

// Component whose Reset calls into a service. This makes the order of world and service tear-down
// visible.
struct PooledToken {
    TokenService* owner;
    static void Reset(PooledToken& c) {
        // Clearing the owner after the call means a token is given back once, even if Reset runs
        // again. A token without an owner returns nothing.
        if (c.owner != nullptr) {
            c.owner->GiveBack();
            c.owner = nullptr;
        }
    }
};

class HostTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        g_trace.clear();
        for (const char* name : {"ProceDureSystem", "CollisionEventSystem", "SoundSystem"}) {
            // The maker keeps only the pointer, which stays valid after the loop because it refers
            // to a string literal.
            GameRootSystems::SetMaker(name, [name] { return std::make_unique<TracedSystem>(name); });
        }
        GameRootSystems::SetMaker("DrawSpriteSingleSystem",
                                  [] { return std::make_unique<TracedSystem>("DrawSpriteSingleSystem"); });
        GameService::SetMaker(GameService::Slot::MonsterService,
                              [] { return std::make_unique<TokenService>(); });
        // Drawing and feedback stay out of the counts below.
        GameService::SetMaker(GameService::Slot::TextService, nullptr);
        // A null maker leaves the system out, and the exact totals of 7 and 3 systems rely on
        // that.
        for (const char* name : {"SpriteAnimationSystem", "SpriteAnimationJobSystem", "TweenSystem",
                                 "TextSystem", "DrawObjectSystem", "DrawSpriteInstanceSystem"}) {
            GameRootSystems::SetMaker(name, nullptr);
        }
    }
    void TearDown() override {
        g_trace.clear();
        BattleFixture::TearDown();
    }
};

TEST_F(HostTest, SetUpBuildsWorldsServicesAndSchedulesInOrder) {
    // Subscribed before the host is set up, since the event is sent during SetUp. The handle is
    // kept in a variable so the subscription lasts until then.
    auto gameStart = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnGameStart,
                                                            [] { g_trace.push_back("game start"); });
    EcsComponent host;
    EXPECT_EQ(EcsComponent::Instance(), &host);
    host.SetUp();
    ASSERT_EQ(host.GetCustomWorlds().size(), 2u);
    EXPECT_EQ(host.GetCustomWorlds()[0].first, "mainWorld");
    EXPECT_EQ(host.GetCustomWorlds()[1].first, "eventWolrd");
    EXPECT_EQ(&GameMgr::Instance().World(), &host.MainCustomWorld()->Inner());
    EXPECT_EQ(GameMgr::Instance().Service(), host.GetGameService());
    EXPECT_TRUE(GameStatus::IsRunning);
    EXPECT_FALSE(GameStatus::IsOver);
    // Two services (monster double, statistics) exist before any system initialises; the procedure
    // change comes before the services start.
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"preinit CollisionEventSystem", "init ProceDureSystem services 2",
                                        "init CollisionEventSystem services 2", "init SoundSystem services 2",
                                        "init DrawSpriteSingleSystem services 2", "service init",
                                        "service new", "procedure 0", "game start", "service start"}));
    EXPECT_EQ(host.GetUpdateSystems()->InnerSystems().All().size(), 7u)
        << "3 lifecycle systems, physics + 3 doubles";
    EXPECT_EQ(host.GetFixedUpdateSystems()->InnerSystems().All().size(), 0u);
    EXPECT_EQ(host.GetLateUpdateSystems()->InnerSystems().All().size(), 3u);
    // Position 1 is part of the expectation: if another system moved there, the cast would give
    // null and the next assertion would stop the test.
    auto* procedure = dynamic_cast<TracedSystem*>(host.GetUpdateSystems()->InnerSystems().All()[1].get());
    ASSERT_NE(procedure, nullptr);
    EXPECT_TRUE(procedure->eventWorld_);
    EXPECT_TRUE(OutSideAttributeInfo::LoadStored().userData.has_value()) << "resumable from the start";

    g_trace.clear();
    Frames(1);
    // The three update doubles run first in schedule order, then the drawing double from the late
    // schedule.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"run ProceDureSystem", "run CollisionEventSystem",
                                                 "run SoundSystem", "run DrawSpriteSingleSystem"}));
    host.Clear();
}

TEST_F(HostTest, PausedFramesHaveNoFrameTimeButStillRun) {
    EcsComponent host;
    host.SetUp();
    Frames(2);
    EXPECT_FLOAT_EQ(GameStatus::DeltaTime(), engine::Time::DeltaTime());
    EXPECT_GT(GameStatus::DeltaTime(), 0.0f);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGamePause);
    g_trace.clear();
    Frames(1);
    EXPECT_FALSE(GameStatus::IsRunning);
    EXPECT_EQ(GameStatus::DeltaTime(), 0.0f);
    // One "run" line for each of the four doubles.
    EXPECT_EQ(g_trace.size(), 4u) << "the schedules keep running";
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGameResume);
    // No frame runs between the resume and this check, so the frame time has to come back at once.
    EXPECT_GT(GameStatus::DeltaTime(), 0.0f);
    host.Clear();
}

TEST_F(HostTest, TearDownDestroysSystemsThenWorldsWhileServicesLiveThenServices) {
    {
        EcsComponent host;
        host.SetUp();
        auto* tokens = host.GetGameService()->GetService<TokenService>();
        auto& world = host.MainCustomWorld()->Inner();
        // Each of the three tokens calls the service when its world goes, so the services must
        // outlive the worlds.
        for (int i = 0; i < 3; ++i) {
            world.GetPool<PooledToken>().Add(world.NewEntity()).owner = tokens;
        }
        // Three frames fall far short of 5 seconds, so the action is still waiting when the host
        // is cleared. Its absence from the list below shows that it is dropped.
        GameMgr::Instance().DelayExecute([] { g_trace.push_back("late action"); }, 5.0f);
        Frames(3);
        g_trace.clear();
        host.Clear();
        // Within the update schedule the systems go in reverse order of their initialisation, and
        // the late schedule follows. Only then do the worlds return their tokens, with the service
        // still alive.
        EXPECT_EQ(g_trace,
                  (std::vector<std::string>{"destroy SoundSystem", "destroy CollisionEventSystem",
                                            "destroy ProceDureSystem", "destroy DrawSpriteSingleSystem",
                                            "returned", "returned", "returned", "service destroy"}));
        EXPECT_EQ(host.GetGameService(), nullptr);
        EXPECT_TRUE(host.GetCustomWorlds().empty());
        EXPECT_FALSE(GameStatus::IsRunning);
        EXPECT_TRUE(GameStatus::IsOver);
        // A second Clear has to be harmless.
        host.Clear();
        g_trace.clear();
        Frames(1);
        EXPECT_TRUE(g_trace.empty()) << "nothing runs after tear-down";
    }
    EXPECT_EQ(EcsComponent::Instance(), nullptr);
    // A second battle gets a fresh factory and status.
    EcsComponent next;
    next.SetUp();
    EXPECT_FALSE(GameStatus::IsOver);
    EXPECT_EQ(&GameMgr::Instance().World(), &next.MainCustomWorld()->Inner());
    next.Clear();
}

TEST_F(HostTest, AResumedBattleRestoresStatistics) {
    {
        EcsComponent host;
        host.SetUp();
        host.GetGameService()->GetStatisticsService()->SetMonsterKills(40);
        // This event stores the counters while the services still exist, so the next host has
        // something to resume from.
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                          TimeLineEvent::SAVE_DATA);
        host.Clear();
    }
    EcsComponent resumed;
    resumed.SetUp();
    EXPECT_EQ(resumed.GetGameService()->GetStatisticsService()->MonsterKills(), 40);
    // The trace still holds both set-ups here, so a count of 1 means that the resumed battle did
    // not log the line again.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "service new"), 1)
        << "only the first battle was new";
    resumed.Clear();

    engine::log::Capture capture;
    // The outer JSON is valid, but the service's own entry, a JSON text inside a string, holds a
    // boolean where a count belongs. So the failure occurs while the service restores itself and
    // must end in one warning and a new battle.
    engine::SettingsStore::Shared().SetString(
        OutSideAttributeInfo::KEY,
        "{\"version\":1,\"userData\":{\"StatisticsService\":\"{\\\"bossKills\\\":true}\"}}");
    g_trace.clear();
    EcsComponent corrupt;
    corrupt.SetUp();
    EXPECT_EQ(corrupt.GetGameService()->GetStatisticsService()->BossKills(), 0);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "service new"), 1) << "a fresh battle instead";
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "StatisticsService"), 1);
    corrupt.Clear();
}

} // namespace
