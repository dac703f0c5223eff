/*
 * Runs the game component from launch through loading to its first entry, and checks which entry
 * is chosen, in which frame each stage falls and what stops the start. The choice depends on a
 * forced entry, the tutorial state and the configured entry, in that order of precedence. Tests
 * read the outcome from the component, the loading window and the shared entry log, whose order of
 * lines shows the order of calls. The loading window, the tables and the asset root outlive a
 * single start, so tests that start repeatedly or change the root put them back themselves. The
 * last test reads the build settings alone.
 */
#include "EntryFixture.h"
#include "meta/DateTime.h"
#include "shell/ConfigMgr.h"
#include "shell/entry/BattleEntry.h"
#include "shell/entry/LobbyEntry.h"
#include "shell/math/MathHelper.h"
#include "support/AssetsCopy.h"
#include "support/TempFolder.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/MainLobbyView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using GameDefine::GameEntryDefine;
using Guide = TestGameEntry::Guide;

class EntryStartupTest : public EntryTest {};

// Gives the index of the first matching line, or -1 when the line was not logged, so one helper
// serves both presence and order checks.
int Position(const std::string& line) {
    auto& log = EntryLog();
    auto found = std::find(log.begin(), log.end(), line);
    return found == log.end() ? -1 : static_cast<int>(found - log.begin());
}

TEST_F(EntryStartupTest, LoadsInSevenFramesThenClosesTheWindowAndEntersTheDefaultEntry) {
    GameLoading::LoadingWindow& window = GameLoading::LoadingWindow::Instance();
    TestGameEntry& game = Start(Guide::Complete);
    EXPECT_TRUE(window.Visible());
    EXPECT_FALSE(game.GameStarted());

    // The last step starts the game in the seventh frame of loading (the first runs in Launch).
    EXPECT_EQ(RunUntil([&] { return game.GameStarted(); }), 6);

    // RunUntil's counts carry on from one call to the next, so later stages are expected relative
    // to earlier ones. If the progress first shows 1 in frame 70, the window closes in frame 102
    // and the lobby view appears in frame 108.
    const int full = RunUntil([&] { return window.Progress() >= 1.0f; });
    EXPECT_GE(full, 60);
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(game.Current(), nullptr);

    // The window closes 0.5 s after the progress completed (two frames after it first showed 1).
    const int closed = RunUntil([&] { return !window.Visible(); });
    EXPECT_EQ(closed, full + 2 + 30);
    ASSERT_NE(CurrentAs<GameEntry::LobbyEntry>(), nullptr);
    // The entry object exists as soon as the window closes, but its view appears only once the
    // entry has been entered.
    EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::MainLobbyView>(), nullptr);
    // The hub's enter-game step comes before the entry is entered, 0.1 s later.
    EXPECT_GE(Position("startPlayer"), 0);
    EXPECT_EQ(RunUntil([] { return UIMgr::Instance().GetWindow<GameUI::MainLobbyView>() != nullptr; }),
              closed + 6);
    EXPECT_TRUE(UIMgr::Instance().GetWindow<GameUI::MainLobbyView>()->Visible());
    EXPECT_LT(Position("record:0"), Position("startPlayer"));
}

TEST_F(EntryStartupTest, StartingTheGameSeedsTheBattleGeneratorFromTheClock) {
    const GameModule::DateTime now = *GameModule::DateTime::FromCivil(2026, 12, 27, 10, 0, 0, 60);
    GameModule::SetClock(std::make_unique<GameModule::FakeDateClock>(now));
    TestGameEntry& game = Start(Guide::Complete);
    RunUntil([&] { return game.GameStarted(); });
    GameModule::SetClock(nullptr);
    // The start draws from the generator after seeding it, so its state is somewhere along the
    // sequence of the clock's seed.
    XorShiftRandom expected(static_cast<std::uint32_t>(now.Ticks()));
    int draws = 0;
    // Steps a second generator from the same seed until its state equals the game's. The limit
    // turns a wrong seed into a failure instead of an endless search: without a match, draws
    // reaches 100000 and the check below fails.
    while (draws < 100000 && expected.State() != MathHelper::random.State()) {
        expected.NextUInt();
        ++draws;
    }
    EXPECT_LT(draws, 100000);
}

TEST_F(EntryStartupTest, AFinishedTutorialEntersTheConfiguredEntry) {
    TestGameEntry& game = Start(Guide::Complete, {GameEntryDefine::Battle, HostType::Local});
    RunUntil([&] { return game.Current() != nullptr; });
    EXPECT_NE(CurrentAs<GameEntry::BattleEntry>(), nullptr);
    // The tutorial state is asked for before anything else is logged.
    EXPECT_EQ(EntryLog().front(), "guide:2");
}

TEST_F(EntryStartupTest, AnUnreadableTutorialFallsBackToTheLobby) {
    engine::log::Capture capture;
    // Battle is configured on purpose: reaching the lobby then proves the fallback, not the
    // setting.
    TestGameEntry& game = Start(Guide::Unreadable, {GameEntryDefine::Battle, HostType::Local});
    RunUntil([&] { return game.Current() != nullptr; });
    EXPECT_NE(CurrentAs<GameEntry::LobbyEntry>(), nullptr);
    EXPECT_TRUE(capture.Contains("no tutorial row 2"));
}

TEST_F(EntryStartupTest, AForcedEntryIsTheFirstWhateverTheTutorialState) {
    for (Guide guide : {Guide::NotComplete, Guide::Unreadable}) {
        TestGameEntry& game = Start(guide);
        // Loading is spread over several frames, so an entry forced after Start still arrives
        // before the first one is chosen. The tutorial is then not asked at all, which the missing
        // "guide:2" line shows.
        game.ForceFirstEntry(GameEntryDefine::Lobby);
        RunUntil([&] { return game.Current() != nullptr; });
        EXPECT_NE(CurrentAs<GameEntry::LobbyEntry>(), nullptr);
        EXPECT_EQ(Position("guide:2"), -1);
        // The window is a single shared instance. The old component goes first and the window is
        // reset, so that the next round starts from a fresh state.
        entry.reset();
        GameLoading::LoadingWindow::Instance().Reset();
    }
}

TEST_F(EntryStartupTest, AFreshInstallPlaysTheOpeningOnceAndThenEntersABattle) {
    // The lobby is configured, yet an incomplete tutorial leads to the opening instead.
    TestGameEntry& game = Start(Guide::NotComplete, {GameEntryDefine::Lobby, HostType::Local});
    const int created = RunUntil([&] { return game.Current() != nullptr; });
    ASSERT_NE(CurrentAs<GameEntry::CeremonyEntry>(), nullptr);
    const int shown = RunUntil([] { return engine::Scene::Main().Find("OpenMaster") != nullptr; });
    EXPECT_EQ(shown, created + 6);

    // The opening lasts its timeline's 7 s; the battle is created at that frame's safe point.
    const int battle = RunUntil([&] { return CurrentAs<GameEntry::BattleEntry>() != nullptr; });
    EXPECT_EQ(battle, shown + 7 * 60);
    EXPECT_EQ(engine::Preferences::Shared().GetInt(GameEntry::CeremonyEntry::SettingKey), 1);
    // The condition is never true, so this just runs two more frames, enough for the finished
    // opening to leave the scene.
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(engine::Scene::Main().Find("OpenMaster"), nullptr);
}

TEST_F(EntryStartupTest, SavesOnPauseOnlyOnceTheGameHasStartedAndEndsTheGameBeforeTheLastSave) {
    TestGameEntry& game = Start(Guide::Complete);
    loop.NotifyPause(true);
    EXPECT_EQ(Position("save"), -1);
    RunUntil([&] { return game.GameStarted(); });
    loop.NotifyPause(false);
    EXPECT_EQ(Position("save"), -1);
    loop.NotifyPause(true);
    EXPECT_GE(Position("save"), 0);

    // Clearing the log lets the next check compare it whole: quitting ends the game first and then
    // saves exactly once.
    EntryLog().clear();
    loop.NotifyQuit();
    EXPECT_EQ(EntryLog(), (std::vector<std::string>{"endGame", "save"}));
}

TEST_F(EntryStartupTest, ATableThatDoesNotLoadStopsTheStartAndShowsWhy) {
    GameLoading::LoadingWindow& window = GameLoading::LoadingWindow::Instance();
    for (const BrokenTable& broken : broken_tables::kCases) {
        SCOPED_TRACE(broken.label);
        // The table is broken in a copy made for this round, which leaves the shared test assets
        // as they are.
        AssetsCopy assets("start_stops");
        broken.breakFile(assets.Table(broken.table));
        engine::Assets::Instance().SetRoot(assets.Root());
        // Tables loaded earlier would hide the broken file, so they are dropped before the start.
        // They are dropped again at the end of the round, to keep this round's state from reaching
        // the next.
        ConfigMgr::Instance().Release();
        TestGameEntry& game = Start(Guide::Complete);
        // A fixed 240 frames, 4 s, because the point is that nothing further happens; there is no
        // condition to wait for.
        RunFrames(240);
        EXPECT_NE(game.StartError().find(broken.table + ".txt"), std::string::npos) << game.StartError();
        EXPECT_NE(game.StartError().find(broken.reasonPart), std::string::npos) << game.StartError();
        EXPECT_EQ(window.Error(), game.StartError());
        EXPECT_TRUE(window.Visible());
        EXPECT_FALSE(game.GameStarted());
        EXPECT_EQ(game.Current(), nullptr);
        entry.reset();
        window.Reset();
        ConfigMgr::Instance().Release();
    }
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
}

} // namespace

namespace {

TEST(EntrySettingTest, ReadsTheBuildSettingsAndKeepsTheDefaultForAnUnknownValue) {
    engine::log::Capture capture;
    const TempFolder root("quvarde-entry-setting");
    std::filesystem::create_directories(root / "Setting");
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before Load reads it. One valid and one unknown value show that a bad field does not spoil
    // its neighbour.
    std::ofstream(root / GameEntry::GameEntrySetting::Path)
        << R"({"defualtEntry": "Battle", "hostType": "Moon"})";
    engine::Assets::Instance().SetRoot(root);
    GameEntry::GameEntrySetting read = GameEntry::GameEntrySetting::Load();
    EXPECT_EQ(read.defualtEntry, GameEntryDefine::Battle);
    EXPECT_EQ(read.hostType, HostType::Local);
    EXPECT_TRUE(capture.Contains("hostType"));

    std::filesystem::remove(root / GameEntry::GameEntrySetting::Path);
    // Drops the text left from the first Load, so that the second one meets the missing file and
    // returns the defaults.
    engine::Assets::Instance().UnloadUnused();
    read = GameEntry::GameEntrySetting::Load();
    EXPECT_EQ(read.defualtEntry, GameEntryDefine::Lobby);
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
}

} // namespace
