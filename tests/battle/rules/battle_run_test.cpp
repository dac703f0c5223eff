/*
 * Plays whole battles frame by frame over small fixture maps and checks the clock, the procedure
 * changes, the spawns, experience, revival and the saved records. The suite points the asset and
 * configuration singletons at its own copy of the assets; each test then calls Start, which stores
 * a battle record and sets up the host that works from it. From there frames drive the battle,
 * while event handlers and a recording window opener collect what it announces. Services are
 * reached through the host, so Start comes before a lookup. On the way out the host is cleared
 * first, while its listeners still exist.
 */
#include "battle/world/assembled_battle.h"

#include "battle/recipes/BattleAssembly.h"
#include "battle/rules/BattleWindows.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/rules/MonsterService.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameStatus.h"
#include "battle/world/anim/FrameContent.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/events/EventBus.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands where it is made and never touches anyone: these runs are about the timeline and the
// procedures, not the fight.
struct StandingMonster final : IMonsterBehaviour, engine::IPoolable {
    void OnExit() override {}
    // Wraps the raw pointer again and hands ownership to the shared pool, so the monster has to be
    // a heap object that nobody else owns at this moment, and the caller must not touch it
    // afterwards.
    void Release() override { engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this)); }
    void Clear() override {}
};

using Define = GameProcedure::GameProcedureDefine;
using namespace GameComponents;

// Map01 plays a short timeline: a wave at once, a wave at intervals, a save point, then the boss.
const char* kFixtureTimeline = R"({"duration": 12, "tracks": [
  {"name": "Waves", "clips": [
    {"start": 0, "end": 6, "kind": "GenMonster", "settings": {"name": "SLIME", "count": 4, "shape": 0,
      "radius": 5, "endAngle": 360, "clockwise": true, "loopInterval": 100}},
    {"start": 1, "end": 6, "kind": "GenMonster", "settings": {"name": "BAT", "count": 3, "shape": 2,
      "startPoint": [-3, 6], "endPoint": [3, 6], "interval": 0.5, "loopInterval": 100}}]},
  {"name": "Boss", "clips": [
    {"start": 6, "end": 7, "kind": "GenBoss", "settings": {"boss": {"names": ["BOSS_SLIME_KING"], "pos": [0, 3]},
      "isFence": true, "fenceShape": 0, "fenceRadius": 8}}]},
  {"name": "Events", "clips": [
    {"start": 3, "end": 3.1, "kind": "TimeLineEvent", "settings": {"eventType": 4}}]}]})";

// Map02 is a closed field a few units across, with a line wave reaching far past its edges.
const char* kClosedMap =
    R"({"name": "Map02", "components": [{"type": "MapComponent", "settings": {"mapType": 2,
  "sprite": ["Map/Ground", "grass"], "pixelsPerUnit": 32, "designSize": 8, "boxCollider": {"size": [20, 20]}}}],
  "children": [{"name": "node"}]})";
// Four slots over 200 units lie 50 apart, at x = -100, -50, 0 and 50; the end point itself gets
// none. The loop interval of 100 is far beyond the duration of 12, which keeps a second round out
// of the counts.
const char* kLineTimeline = R"({"duration": 12, "tracks": [{"name": "Waves", "clips": [
    {"start": 0, "end": 12, "kind": "GenMonster", "settings": {"name": "BAT", "count": 4, "shape": 2,
      "startPoint": [-100, 0], "endPoint": [100, 0], "loopInterval": 100}}]}]})";

// Copies the test assets into a folder of its own and adds the fixture maps there, leaving the
// shared assets untouched.
std::filesystem::path FixtureAssets() {
    namespace fs = std::filesystem;
    const TestAssetFolder folder("battle_run_assets");
    // A folder left behind by an aborted run would make the copy throw, because the recursive
    // option alone does not allow existing files to be overwritten.
    fs::remove_all(folder.root);
    fs::copy(QUVARDE_TEST_ASSETS, folder.root, fs::copy_options::recursive);
    // Written after the copy: if these came first, a copied file with the same path would collide
    // with them.
    folder.Put("TimeLine/Map01.json", kFixtureTimeline);
    folder.Put("Templates/Map/Map02.json", kClosedMap);
    folder.Put("TimeLine/Map02.json", kLineTimeline);
    return folder.root;
}

// Opens nothing and keeps the window names in the order they were asked for. Tests compare the
// whole list, so a dialog that should have stayed closed fails them too.
class Recording : public IBattleWindows {
public:
    void Show(BattleWindow window) override { shown.push_back(std::string(NameOf(window))); }
    std::vector<std::string> shown;
};

// A battle of chapter 1 with the shipped rules over the fixture timeline.
class BattleRunTest : public BattleFixture {
protected:
    static void SetUpTestSuite() {
        static const std::filesystem::path root = FixtureAssets();
        // The root moves before the configuration is released and loaded again, otherwise the
        // tables would be read from the old place.
        engine::Assets::Instance().SetRoot(root);
        ConfigMgr::Instance().Release();
        ConfigMgr::Instance().Active();
    }
    // The asset and configuration singletons outlive the suite, so they go back to the shared
    // assets here; suites run later in the same process would otherwise look into a deleted
    // folder.
    static void TearDownTestSuite() {
        std::filesystem::remove_all(TestAssetFolder("battle_run_assets").root);
        ConfigMgr::Instance().Release();
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        ConfigMgr::Instance().Active();
    }
    void SetUp() override {
        BattleFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a broken table shows up as
        // the loader's message and not as a string of odd battle failures.
        ASSERT_TRUE(ConfigMgr::Instance().IsLoaded()) << ConfigMgr::Instance().LoadError();
        RegisterBattleAssembly();
        BattleWindows::SetOpener(&windows);
        FrameContentMgr::Instance().Active();
        auto& bus = engine::EventBus::Instance();
        const auto& events = GameEvents::BattleEvent::Get();
        // The handlers write into this fixture, so their handles are kept in a member and dropped
        // in TearDown before the object dies.
        subscriptions.push_back(bus.Subscribe(events.OnChangeProcedure, [this](Define d) { current = d; }));
        // Keeps the highest second announced, not the last one. The timeline test needs the peak:
        // 12 is announced at most, although the director's clock runs on to 13.
        subscriptions.push_back(
            bus.Subscribe(events.OnTimeChange, [this](int s) { maxSurvival = std::max(maxSurvival, s); }));
        subscriptions.push_back(
            bus.Subscribe(events.OnHeroLevelUp, [this](int level) { levels.push_back(level); }));
    }
    void TearDown() override {
        // Taken apart while the handlers and the window opener are still in place, so that
        // whatever is announced during the clearing still finds a live receiver.
        host.Clear();
        subscriptions.clear();
        // The opener is a member of this fixture; the global pointer to it would dangle after the
        // test.
        BattleWindows::SetOpener(nullptr);
        FrameContentMgr::Instance().Release();
        BattleFixture::TearDown();
    }
    // Builds a battle from a stored record: chapter, entries and resume data all travel through
    // that record and not as arguments to the host. A test may call it again once it has cleared
    // the host.
    void Start(std::optional<std::map<std::string, std::string>> resume = std::nullopt, int chapter = 1,
               std::vector<int> entries = {}) {
        AttributeBridge::OutSideAttributeInfo stored;
        stored.EchoInfo.Chapter = chapter;
        stored.ModuleAttr.EntryArr = std::move(entries);
        // The record is read back only with a resume map; an empty one starts fresh.
        stored.userData = resume.value_or(std::map<std::string, std::string>{});
        // Must come before the host is set up, which is when the battle picks up its chapter and
        // the rest.
        stored.Save();
        host.SetUp();
        // Needs the hero's entity, which exists once the host has been set up.
        DisarmHero(Service<HeroService>().heroEntity);
        MonsterService::Factory& kinds = Service<MonsterService>().MonsterFactory();
        // Drops the makers of the real behaviours before the standing monster takes their place
        // for each type. The loop relies on the types counting up from 0 without gaps to NEUTRAL;
        // a type placed after that would be left without a maker.
        kinds.Clear();
        for (int type = 0; type <= static_cast<int>(GameConfig::Enum::MonsterType::NEUTRAL); ++type)
            kinds.Register<StandingMonster>(static_cast<GameConfig::Enum::MonsterType>(type));
    }
    // Dereferences without a check, so it is valid after Start and for services the battle really
    // has. Do not keep the reference across a clearing of the host; look it up again after the
    // next Start.
    template <typename S> S& Service() { return *host.GetGameService()->GetService<S>(); }
    // Live monsters of a row.
    static int Monsters(int id) {
        GameMgr& mgr = GameMgr::Instance();
        int count = 0;
        // Entities marked dirty are on their way out, so they are left out; a monster that has
        // just been removed would otherwise still be counted.
        for (int e : mgr.World()
                         .GetFilter<Element::MonsterComponent>(engine::ecs::Exclude<Common::DirtyComponent>{})
                         .Entities())
            count += mgr.Pool().MonsterPool->Get(e).id == id ? 1 : 0;
        return count;
    }
    // Gives the first match in the filter's order, or -1 if there is none. Unlike Monsters it does
    // not leave out dirty entities.
    static int FirstMonster(int id) {
        GameMgr& mgr = GameMgr::Instance();
        for (int e : mgr.World().GetFilter<Element::MonsterComponent>().Entities())
            if (mgr.Pool().MonsterPool->Get(e).id == id)
                return e;
        return -1;
    }
    // Writes the hit points first and then has IS_LIVE worked out from them. Death is acted on
    // inside this call: the timeline test sees the procedure change without running a frame.
    static void Kill(Attributes& set) {
        set.SetValue<float>(AttrCharMap::HP, 0.0f);
        set.UpdateValue(AttrCharMap::IS_LIVE);
    }
    // The counterpart of Kill, in the same order, so that IS_LIVE is worked out from the refilled
    // hit points.
    static void Heal(Attributes& set) {
        set.SetValue<float>(AttrCharMap::HP, set.GetValue<float>(AttrCharMap::MAX_HP));
        set.UpdateValue(AttrCharMap::IS_LIVE);
    }
    // Frames until `done`, at most `limit`; the count run.
    template <typename F> static int RunUntil(F done, int limit) {
        int frames = 0;
        // The condition is tested before each frame, so one that already holds costs no frames.
        // Reaching the limit is silent; a test that depends on the condition has to assert it
        // afterwards.
        while (!done() && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    EcsComponent host;
    Recording windows;
    // The procedure announced last. It starts as Normal, so reading Normal does not by itself
    // prove that an event arrived.
    Define current = Define::Normal;
    int maxSurvival = 0;
    std::vector<int> levels;
    std::vector<engine::Subscription> subscriptions;
};

// One continuous run: each step starts at the time the step before left off, so extra frames put
// in early on move all that follows.
TEST_F(BattleRunTest, TheFixtureMapPlaysItsTimelineToTheReward) {
    Start();
    // The hero picks nothing up: the drops the battle draws bring no level-up or lucky-box dialog.
    Service<HeroService>().heroAttributes->SetValue(GameConfig::Enum::Attribute::PICK_RANGE, 0.0f);
    MapService& map = Service<MapService>();
    engine::TimelineDirector& director = map.Director();
    ASSERT_NE(map.Component(), nullptr);
    // The figures at the end lean on this value: the clock stops at 12 + 1 = 13, and the reward
    // follows three seconds later.
    ASSERT_DOUBLE_EQ(director.Duration(), 12.0);

    // The clock waits two seconds; the timed spawns do not.
    Frames(119);
    // At 60 frames a second, 119 frames are 1.98 s, just short of the wait; the three frames below
    // make it 2.03 s.
    EXPECT_FALSE(GameStatus::IsStart);
    EXPECT_EQ(director.Time(), 0.0);
    EXPECT_EQ(Monsters(1001), 0);
    Frames(3);
    EXPECT_TRUE(GameStatus::IsStart);
    EXPECT_EQ(Monsters(1001), 4) << "the first wave comes at once";

    // The interval wave: one monster each time more than 0.5 s has passed since the last.
    RunUntil([&] { return director.Time() >= 1.0; }, 200);
    // The BAT clip starts at 1 s but its first monster comes one interval later, at 1.5 s, and the
    // third at 1 + 3 x 0.5 = 2.5 s.
    EXPECT_EQ(Monsters(1003), 0);
    RunUntil([&] { return Monsters(1003) == 1; }, 200);
    EXPECT_NEAR(director.Time(), 1.5, 0.02);
    RunUntil([&] { return Monsters(1003) == 3; }, 200);
    // Each interval may overshoot by up to one frame of 0.017 s, which adds up over three of them;
    // hence 0.05 here and 0.02 for the first monster.
    EXPECT_NEAR(director.Time(), 2.5, 0.05);

    // The save point stores the clock.
    RunUntil([&] { return director.Time() > 3.2; }, 200);
    // Reads the record from storage and not from the live service. Start stored an empty map, so a
    // MapService entry must have been written during the battle.
    const auto saved = AttributeBridge::OutSideAttributeInfo::LoadStored().userData;
    ASSERT_TRUE(saved && saved->contains("MapService"));
    const auto record = MapService::UserData::FromJson(saved->at("MapService"));
    ASSERT_TRUE(record);
    EXPECT_NEAR(record->time, 3.0, 0.05);

    // The boss clip's end brings the boss fight; the timeline stands still until the boss dies.
    RunUntil([&] { return current == Define::Boss; }, 600);
    ASSERT_EQ(current, Define::Boss);
    const double stood = director.Time();
    EXPECT_GE(stood, 7.0);
    // The procedure changes first and the boss may stand on the field some frames later, so the
    // entity is waited for separately.
    RunUntil([&] { return FirstMonster(1101) >= 0; }, 600);
    const int boss = FirstMonster(1101);
    ASSERT_GE(boss, 0);
    EXPECT_TRUE(map.HasAirBounds());
    Frames(60);
    // Exact equality is meant: during the boss fight nothing at all may be added to the clock in
    // these 60 frames.
    EXPECT_EQ(director.Time(), stood);
    Kill(*GameMgr::Instance().Pool().CasterPool->Get(boss).attributes);
    EXPECT_EQ(current, Define::Normal);

    // One second after the end the clock stops; three seconds later the battle is won.
    const int toStop = RunUntil([] { return !GameStatus::IsStart; }, 2000);
    EXPECT_NEAR(director.Time(), 13.0, 0.02);
    // With the clock held at about 7 s, the remaining way to 13 s takes about 6 s, or 360 frames.
    // This shows that the timeline goes on from where it stood.
    EXPECT_NEAR(toStop / 60.0, 13.0 - stood, 0.05);
    const int toReward = RunUntil([&] { return current == Define::Reward; }, 400);
    EXPECT_EQ(current, Define::Reward);
    EXPECT_NEAR(toReward / 60.0, 3.0, 0.05);
    EXPECT_TRUE(GameStatus::IsOver);
    EXPECT_EQ(maxSurvival, 12);
    // The list holds one name, which also proves that no level-up or other dialog came up on the
    // way.
    EXPECT_EQ(windows.shown, std::vector<std::string>{"RewardNormalView"});
}

TEST_F(BattleRunTest, WaveSlotsOutsideTheMapAreRetriedAtTheSlotsReachedLater) {
    Start(std::nullopt, 2);
    engine::TimelineDirector& director = Service<MapService>().Director();
    // Checks the fixture itself: if the map had no edges, all four slots would be filled at once
    // and the counts below would mean nothing.
    ASSERT_TRUE(Service<MapService>().OutOfBounds({50.0f, 0.0f}));
    ASSERT_FALSE(Service<MapService>().OutOfBounds({0.0f, 0.0f}));
    // Stops at the first frame that moves the clock, so the count taken next belongs to the first
    // evaluation of the wave.
    RunUntil([&] { return director.Time() > 0.0; }, 200);
    // Slots -100, -50, 0, 50: only the middle one is inside; the three others are made again from
    // the slots reached on later evaluations, until only outside slots are left.
    std::vector<int> made{Monsters(1003)};
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        made.push_back(Monsters(1003));
    }
    // The wave asks for four monsters but settles at three: one at the first evaluation, one more
    // at each of the next two, then none.
    EXPECT_EQ(made, (std::vector<int>{1, 2, 3, 3, 3}));
}

TEST_F(BattleRunTest, TimedSpawnsComeEachIntervalUpToTheirCapsAndTheLuckyCoinBoxOnce) {
    Start();
    GameMgr& mgr = GameMgr::Instance();
    // Counts what carries the clamp component. The 0 expected later shows that the hero, the first
    // wave and the coin box do not, which leaves the timed spawns.
    auto clamped = [&mgr] { return mgr.World().GetFilter<Common::MapClampComponent>().Count(); };
    auto coinBoxes = [&mgr] {
        int n = 0;
        for (int e : mgr.World().GetFilter<Element::ItemComponent>().Entities())
            n += mgr.Pool().ItemPool->Get(e).id == MapService::BOX_ITEM_ID ? 1 : 0;
        return n;
    };
    Frames(1);
    // The box lies there after a single frame, long before the clock starts.
    EXPECT_EQ(coinBoxes(), 1);
    // The timed spawns run while the normal procedure is current, also with the clock stopped.
    Frames(125);
    // Stopping the clock by hand keeps later waves and the boss out of a run of more than thirty
    // seconds.
    GameStatus::IsStart = false;
    // Map01 spawns every 10 s, at most 2 box monsters.
    Frames(472);
    // So far 1 + 125 + 472 = 598 frames have run, or 9.97 s; four more pass the 10 s mark.
    EXPECT_EQ(clamped(), 0);
    Frames(4);
    EXPECT_EQ(clamped(), 2) << "an experience item and a box monster";
    EXPECT_EQ(Monsters(MapService::BOX_MONSTER_ID), 1);
    // Paused time does not count.
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PushProcedure, Define::Pause);
    // Twenty seconds, enough for two further spawns if the pause were counted.
    Frames(1200);
    EXPECT_EQ(clamped(), 2);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
    Frames(1210);
    // The counted time is now 602 + 1210 = 1812 frames, or 30.2 s. Spawns were due at 10, 20 and
    // 30 s, so without the cap there would be three box monsters.
    EXPECT_EQ(Monsters(MapService::BOX_MONSTER_ID), 2) << "capped at two";
    EXPECT_EQ(coinBoxes(), 1);
}

TEST_F(BattleRunTest, ExperienceFillsTheBarAndEachLevelPushesTheChoice) {
    // Items the hero happens to pick up would add experience of their own.
    GameRootSystems::SetMaker("ItemSystem", {});
    // Sets up the host, so the maker change above has to be in place first.
    Start();
    HeroService& hero = Service<HeroService>();
    hero.heroAttributes->AddAttribute(GameConfig::Enum::Attribute::EXT_PRE_EXP, 0.25f);
    hero.heroAttributes->SetValue(GameConfig::Enum::Attribute::EXT_PRE_EXP, 0.25f);
    Frames(121);
    // The hero's weapon may already have earned some.
    const int earned = hero.Exp();
    hero.IncreaseExp(10.0f);
    // The bonus of a quarter makes 10 x 1.25 = 12.5. The whole sum is there at once; the level
    // rises later, as the bar fills over the following frames.
    EXPECT_EQ(hero.Exp(), earned + 12) << "12.5 truncated";
    // Level 1 needs 5: the bar fills, the level rises with 7 left over and the choice opens.
    RunUntil([&] { return !levels.empty(); }, 600);
    EXPECT_EQ(levels, std::vector<int>{2});
    EXPECT_EQ(hero.Level(), 2);
    EXPECT_EQ(hero.Exp(), earned + 7);
    EXPECT_EQ(current, Define::LevelUp);
    EXPECT_EQ(windows.shown, std::vector<std::string>{"SelectSkillView"});
    EXPECT_FALSE(GameStatus::IsRunning);
    // Level 2 needs 10: nothing more while the choice is open, nor once it closes.
    Frames(60);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
    Frames(120);
    // The 7 left over do not reach the 10 needed, so closing the choice must not open another.
    EXPECT_EQ(levels.size(), 1u);
    // 7 of 10 is 0.7, plus whatever was earned before; since that part varies, a lower bound is
    // checked and not an exact share.
    EXPECT_GT(hero.ExpPorgress(), 0.6f);
}

TEST_F(BattleRunTest, ALevelUpHealsItsShareOfTheMaximumWhileTheHeroLives) {
    Start();
    HeroService& hero = Service<HeroService>();
    Attributes& set = *hero.heroAttributes;
    set.AddAttribute(GameConfig::Enum::Attribute::PRE_LEVEL_UP_HP_RESUME, 0.1f);
    set.SetValue(GameConfig::Enum::Attribute::PRE_LEVEL_UP_HP_RESUME, 0.1f);
    const float max = set.GetValue<float>(AttrCharMap::MAX_HP);
    set.SetValue<float>(AttrCharMap::HP, max / 2.0f);
    hero.LevelUp();
    // Half the maximum plus the tenth granted by the attribute.
    EXPECT_FLOAT_EQ(set.GetValue<float>(AttrCharMap::HP), max * 0.6f);
    Kill(set);
    hero.LevelUp();
    EXPECT_EQ(set.GetValue<float>(AttrCharMap::HP), 0.0f) << "no heal for a dead hero";
    set.SetValue<float>(AttrCharMap::HP, max / 2.0f);
    // Brings the hero back to life before the last level-up. Otherwise the missing heal would be
    // explained by death and not by the share of zero, which is the case under test.
    set.UpdateValue(AttrCharMap::IS_LIVE);
    set.SetValue(GameConfig::Enum::Attribute::PRE_LEVEL_UP_HP_RESUME, 0.0f);
    hero.LevelUp();
    EXPECT_FLOAT_EQ(set.GetValue<float>(AttrCharMap::HP), max / 2.0f);
}

TEST_F(BattleRunTest, TheLobbysExtraSkillEntriesActOnTheHeroFromTheStart) {
    Start();
    // The baseline comes from a battle without entries, so the test does not depend on the hero's
    // base hit points.
    const float plainMax = Service<HeroService>().heroAttributes->GetValue<float>(AttrCharMap::MAX_HP);
    host.Clear();
    // Has to exist before Start, because the unknown entry is reported while the battle is being
    // set up.
    engine::log::Capture capture;
    // Damage +5%, hit points +10%, and an entry the table does not know.
    Start(std::nullopt, 1, {10001, 10002, 990999});
    const Attributes& set = *Service<HeroService>().heroAttributes;
    EXPECT_FLOAT_EQ(set.GetValue(GameConfig::Enum::Attribute::EXT_PRE_DAMAGE), 0.05f);
    EXPECT_FLOAT_EQ(set.GetValue<float>(AttrCharMap::MAX_HP), plainMax * 1.1f);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "hero entry 990999 has no InSkillExt row"), 1);
}

TEST_F(BattleRunTest, DeathRevivesAutomaticallyThenOffersTheReviveDialogThenFails) {
    // One automatic and one offered revival, so that three deaths in a row take the three
    // different ways out.
    HeroService::UserData record;
    record.autoReviveTimes = 1;
    record.reviveTimes = 1;
    record.hpPorgress = 0.5f;
    Start(std::map<std::string, std::string>{{"HeroService", record.ToJson()}});
    HeroService& hero = Service<HeroService>();
    Attributes& set = *hero.heroAttributes;
    EXPECT_FLOAT_EQ(set.GetValue<float>(AttrCharMap::HP), 0.5f * set.GetValue<float>(AttrCharMap::MAX_HP))
        << "a resumed hero has its saved share of hit points";
    Frames(150);

    Kill(set);
    // The death is handled after one second: 59 frames are too few, 61 are enough.
    Frames(59);
    EXPECT_EQ(hero.AutoReviveTimes(), 1);
    Frames(2);
    EXPECT_EQ(hero.AutoReviveTimes(), 0);
    EXPECT_EQ(hero.ReviveTime().size(), 1u);
    // The automatic revival leaves the procedure alone and opens no window.
    EXPECT_EQ(current, Define::Normal);
    // Fills the hit points again so that the next Kill is a real change from alive to dead.
    Heal(set);

    Kill(set);
    Frames(61);
    // The automatic revival is used up, but one offered revival is left, so the dialog comes
    // instead of the defeat.
    EXPECT_EQ(current, Define::HeroDie);
    hero.Revive(false);
    Heal(set);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
    EXPECT_EQ(hero.ReviveTimes(), 0);

    Kill(set);
    Frames(61);
    EXPECT_EQ(current, Define::Failed);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"HeroDieView", "FailedNormalView"}));
}

TEST_F(BattleRunTest, LiveBulletsHearOfTheHerosBulletAttributes) {
    struct Bullet final : IBulletBehaviour {
        void OnExit() override {}
        // Left empty because this bullet is a local variable; giving it to a pool would have it
        // freed.
        void Release() override {}
        void OnCasterAttributeChange(int attribute, float value) override {
            heard.push_back({attribute, value});
        }
        std::vector<std::pair<int, float>> heard;
    } bullet;
    Start();
    GameMgr& mgr = GameMgr::Instance();
    const int entity = mgr.World().NewEntity();
    mgr.Pool().BulletPool->Add(entity).behaviour = &bullet;
    Attributes& set = *Service<HeroService>().heroAttributes;
    set.SetValue(GameConfig::Enum::Attribute::EXT_PRE_SKILL_KEEP_TIME, 0.5f);
    const auto keepTime = static_cast<int>(GameConfig::Enum::Attribute::EXT_PRE_SKILL_KEEP_TIME);
    EXPECT_EQ(bullet.heard, (std::vector<std::pair<int, float>>{{keepTime, 0.5f}}));
    // The battle is cleared in TearDown, after the local bullet has gone, so its pointer must
    // leave the pool here.
    mgr.Pool().BulletPool->Get(entity).behaviour = nullptr;
}

TEST_F(BattleRunTest, TheHeroRecordRoundTripsAndABadOneIsRefused) {
    HeroService::UserData data;
    data.exp = 3;
    data.level = 2;
    data.reviveTimes = 1;
    data.hpPorgress = 0.25f;
    data.reviveTime = {12, 40};
    const auto back = HeroService::UserData::FromJson(data.ToJson());
    ASSERT_TRUE(back);
    // Comparing the written text covers each field that ToJson writes without listing them.
    EXPECT_EQ(back->ToJson(), data.ToJson());
    // Each text has one thing wrong: a number out of range, a negative one, a share above 1, a
    // string in place of a number, or no JSON at all.
    for (const char* text :
         {R"({"level": 999})", R"({"level": 0})", R"({"exp": -1})", R"({"reviveTimes": 5000})",
          R"({"hpPorgress": 2})", R"({"reviveTime": [-3]})", R"({"autoReviveTimes": "1"})", "x"})
        EXPECT_FALSE(HeroService::UserData::FromJson(text)) << text;
}

TEST_F(BattleRunTest, ABadHeroRecordStartsTheBattleFresh) {
    // The same text is refused by the parse in the test above; here the battle must still start,
    // with the hero at level 1 and not 999.
    Start(std::map<std::string, std::string>{{"HeroService", R"({"level": 999})"}});
    EXPECT_EQ(Service<HeroService>().Level(), 1);
    EXPECT_TRUE(Service<MapService>().IsNew());
}

} // namespace
