/*
 * Sends change, push and pop requests over the event bus to a battle's procedure stack and checks
 * what comes back. Window openings, pauses, resumes and procedure announcements land in one log,
 * so their order relative to each other can be compared, while sounds are read from the battle's
 * entities. A test begins a battle, sends requests and empties the log with Take between checks.
 * The system pointer is filled when the battle makes its system, so a battle must be up before the
 * stack is read.
 */
#include "battle/world/battle_fixture.h"

#include "battle/rules/BattleWindows.h"
#include "battle/rules/ProceDureSystem.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameStatus.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Define = GameProcedure::GameProcedureDefine;
using Log = std::vector<std::string>;

// Writes down every window opened, procedure entered, pause, resume and battle sound.
class Recording : public IBattleWindows {
public:
    void Show(BattleWindow window) override { log.push_back("show " + std::string(NameOf(window))); }
    Log log;
};

class ProceduresTest : public BattleFixture {
protected:
    // Opener, maker and subscriptions are in place before a test calls host.SetUp, so what the
    // battle sends while starting is logged too.
    void SetUp() override {
        BattleFixture::SetUp();
        BattleWindows::SetOpener(&windows);
        // Ownership leaves with the returned pointer; the fixture keeps a plain one to read the
        // stack. Each run of the maker replaces it, so it follows the newest battle.
        GameRootSystems::SetMaker("ProceDureSystem", [this] {
            auto made = std::make_unique<GameSystems::ProceDureSystem>();
            system = made.get();
            return made;
        });
        auto& bus = engine::EventBus::Instance();
        const auto& events = GameEvents::BattleEvent::Get();
        subscriptions.push_back(bus.Subscribe(events.OnChangeProcedure, [this](Define d) {
            // Logs the number of the enumerator, so Normal reads "now 0" and Boss "now 3".
            windows.log.push_back("now " + std::to_string(static_cast<int>(d)));
        }));
        subscriptions.push_back(
            bus.Subscribe(events.OnGamePause, [this] { windows.log.push_back("pause"); }));
        subscriptions.push_back(
            bus.Subscribe(events.OnGameResume, [this] { windows.log.push_back("resume"); }));
    }
    // The battle goes first, while the opener and the handlers still exist. The opener is then
    // reset because it points at a member that dies with the test.
    void TearDown() override {
        host.Clear();
        subscriptions.clear();
        BattleWindows::SetOpener(nullptr);
        BattleFixture::TearDown();
    }
    // The type has to be saved before host.SetUp, as the battle takes it up when it starts.
    // Clearing the log afterwards drops the "resume" and "now 0" of the start, so a test sees just
    // its own requests.
    void Start(AttributeBridge::BattleType type = AttributeBridge::BattleType::MainLine) {
        AttributeBridge::OutSideAttributeInfo stored;
        stored.EchoInfo.Type = type;
        // Read back only with a resume map; an empty one starts fresh.
        stored.userData.emplace();
        stored.Save();
        host.SetUp();
        windows.log.clear();
    }
    static void Change(Define d) {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().ChangeProcedure, d);
    }
    static void Push(Define d) {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PushProcedure, d);
    }
    static void Pop() { engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure); }
    // The battle sounds requested so far.
    static Log Sounds() {
        // Collects without removing, so unlike Take a second call does not begin from an empty
        // list.
        Log clips;
        GameMgr& mgr = GameMgr::Instance();
        for (int e : mgr.World().GetFilter<GameComponents::Element::SoundClipComponent>().Entities())
            clips.push_back(mgr.Pool().SoundClipPool->Get(e).clip);
        return clips;
    }
    // Leaves an empty log behind, so each comparison covers what happened since the previous one.
    Log Take() { return std::exchange(windows.log, {}); }

    EcsComponent host;
    Recording windows;
    // Not owned; valid from host.SetUp until host.Clear.
    GameSystems::ProceDureSystem* system = nullptr;
    std::vector<engine::Subscription> subscriptions;
};

TEST_F(ProceduresTest, TheBattleStartsInTheNormalProcedureAndResumes) {
    // Start is not used here, because it would clear the very entries this test compares.
    AttributeBridge::OutSideAttributeInfo{}.Save();
    host.SetUp();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->Stack(), std::vector<Define>{Define::Normal});
    EXPECT_EQ(windows.log, (Log{"resume", "now 0"}));
    EXPECT_TRUE(GameStatus::IsRunning);
}

TEST_F(ProceduresTest, EachProcedurePausesOrResumesAndOpensItsWindow) {
    struct Case {
        AttributeBridge::BattleType type;
        Define pushed;
        Log expected;
    };
    using AttributeBridge::BattleType;
    // The expected order is pause or resume first, then the window, then the announcement. Failed
    // and Reward appear twice because the battle type picks their window.
    const Case cases[] = {
        {BattleType::MainLine, Define::Pause, {"pause", "show PauseView", "now 1"}},
        {BattleType::MainLine, Define::LevelUp, {"pause", "show SelectSkillView", "now 2"}},
        {BattleType::MainLine, Define::Boss, {"resume", "now 3"}},
        {BattleType::MainLine, Define::Failed, {"pause", "show FailedNormalView", "now 4"}},
        {BattleType::Challenge, Define::Failed, {"pause", "show FailedChallengeView", "now 4"}},
        {BattleType::MainLine, Define::Reward, {"pause", "show RewardNormalView", "now 5"}},
        {BattleType::Challenge, Define::Reward, {"pause", "show RewardChallengeView", "now 5"}},
        {BattleType::MainLine, Define::HeroDie, {"pause", "show HeroDieView", "now 8"}},
    };
    for (const Case& c : cases) {
        Start(c.type);
        Push(c.pushed);
        EXPECT_EQ(Take(), c.expected) << static_cast<int>(c.pushed);
        // Boss is the one pushed procedure here that leaves the battle running.
        EXPECT_EQ(GameStatus::IsRunning, c.pushed == Define::Boss) << static_cast<int>(c.pushed);
        Pop();
        // Popping enters Normal again, so "resume" is sent even after Boss, which had not paused
        // anything.
        EXPECT_EQ(Take(), (Log{"resume", "now 0"}));
        // The type is fixed at the start of a battle, so each case needs a battle of its own.
        host.Clear();
    }
}

TEST_F(ProceduresTest, TheStackFollowsChangesPushesAndPops) {
    struct Step {
        enum { Change, Push, Pop } op;
        Define define;
        // The whole stack after the step, bottom first; the last entry is the current procedure. A
        // Pop step leaves its define empty, as it is not read.
        std::vector<Define> stack;
    };
    using enum Define;
    const std::vector<std::vector<Step>> paths = {
        // Two pushes need two pops; a third pop is ignored.
        {{Step::Push, Pause, {Normal, Pause}},
         {Step::Push, Pause, {Normal, Pause, Pause}},
         {Step::Pop, {}, {Normal, Pause}},
         {Step::Pop, {}, {Normal}},
         {Step::Pop, {}, {Normal}}},
        // A change empties the stack, so a later pop does nothing.
        {{Step::Push, Pause, {Normal, Pause}}, {Step::Change, Boss, {Boss}}, {Step::Pop, {}, {Boss}}},
        // Nested pushes pop back in order.
        {{Step::Change, Boss, {Boss}},
         {Step::Push, Pause, {Boss, Pause}},
         {Step::Push, LevelUp, {Boss, Pause, LevelUp}},
         {Step::Pop, {}, {Boss, Pause}},
         {Step::Pop, {}, {Boss}}},
        // The boss's death under an open level-up leaves it open and pops back to Normal.
        {{Step::Change, Boss, {Boss}},
         {Step::Push, LevelUp, {Boss, LevelUp}},
         {Step::Change, Normal, {Normal, LevelUp}},
         {Step::Pop, {}, {Normal}}},
        {{Step::Change, Reward, {Reward}}, {Step::Pop, {}, {Reward}}},
    };
    for (const auto& path : paths) {
        Start();
        for (const Step& step : path) {
            if (step.op == Step::Change)
                Change(step.define);
            else if (step.op == Step::Push)
                Push(step.define);
            else
                Pop();
            // Stops at the first mismatch, since each later step builds on this stack.
            ASSERT_EQ(system->Stack(), step.stack);
            EXPECT_EQ(system->CurrentDefine(), step.stack.back());
        }
        host.Clear();
    }
}

TEST_F(ProceduresTest, AnIgnoredPopSendsNothing) {
    Start();
    // The stack holds just Normal, and its last entry cannot be popped. Neither "resume" nor "now
    // 0" may be sent again.
    Pop();
    EXPECT_EQ(Take(), Log{});
}

TEST_F(ProceduresTest, LeavingTheBossForNormalPlaysTheBossEndOnceAndForOthersNothing) {
    Start();
    Change(Define::Boss);
    Push(Define::Pause);
    // Covering the boss with a pause is not leaving it, so no clip is requested yet, nor by the
    // pop that uncovers it.
    EXPECT_EQ(Sounds(), Log{});
    Pop();
    Change(Define::Normal);
    EXPECT_EQ(Sounds(), Log{"ZW_bgm_boss_end"});
}

TEST_F(ProceduresTest, TheBossDeathUnderAPushedProcedureKeepsItOpenAndEndsTheBossFight) {
    Start();
    Change(Define::Boss);
    Push(Define::LevelUp);
    // Drops the entries of Boss and LevelUp, so the next check sees the change alone.
    Take();
    // The stack goes from Boss, LevelUp to Normal, LevelUp. The bottom is swapped silently, yet
    // the boss's end clip is requested at once and not at the pop.
    Change(Define::Normal);
    EXPECT_EQ(Take(), Log{}) << "the level-up stays open and the battle stays paused";
    EXPECT_FALSE(GameStatus::IsRunning);
    EXPECT_EQ(Sounds(), Log{"ZW_bgm_boss_end"});
    Pop();
    EXPECT_EQ(Take(), (Log{"resume", "now 0"}));
}

TEST_F(ProceduresTest, TheTimelinesBossEventChangesToTheBossProcedure) {
    Start();
    // With a pause on top the result tells a change from a push: a change leaves Boss alone, a
    // push would give Normal, Pause, Boss.
    Push(Define::Pause);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                      TimeLineEvent::CHANGE_BOSS_PROCEDURE);
    EXPECT_EQ(system->Stack(), std::vector<Define>{Define::Boss});
}

TEST_F(ProceduresTest, WithoutRegisteredWindowsAnOpeningIsLoggedAndTheProcedureStillChanges) {
    Start();
    // Removed after the start; the bus handlers still write to the log, so just the "show" entry
    // is absent below.
    BattleWindows::SetOpener(nullptr);
    Push(Define::Pause);
    EXPECT_EQ(system->CurrentDefine(), Define::Pause);
    EXPECT_EQ(Take(), (Log{"pause", "now 1"}));
}

} // namespace
