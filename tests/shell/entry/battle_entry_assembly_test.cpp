/*
 * Runs whole battles of chapter 1 against the real test assets and checks that their parts work
 * together: the loading window, the hero with its camera, and the frame images loaded in advance.
 * A test enters a battle, runs frames until its host exists, and gives it two more frames to start
 * before looking at the world. Two of the tests play two battles in a row, so that anything the
 * first leaves behind shows up in the second.
 */
#include "EntryFixture.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/input/MobileJoystick.h"
#include "battle/world/map/MapComponent.h"
#include "config/battle/BulletTables.h"
#include "config/battle/MapTables.h"
#include "config/battle/UnitTables.h"
#include "config/lobby/ChapterTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/entry/BattleEntry.h"
#include "ui/battle/BattleLoadingView.h"
#include "ui/battle/MainBattleView.h"
#include "ui/core/UIMgr.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using GameDefine::ResourcePath;
using GameDefine::ResourcePathDefine;
using GameEntry::BattleEntry;

class BattleEntryAssemblyTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        // The tables load from the current assets root, so the root has to be set before this
        // call.
        ConfigMgr::Instance().Active();
        AttributeBridge::OutSideAttributeInfo stored;
        // A stored state with a chapter and user data counts as a battle to resume, which fixes
        // the battle at chapter 1.
        stored.EchoInfo.Chapter = 1;
        stored.userData.emplace();
        stored.Save();
    }
    // Takes the first player in the filter without checking that there is one, so it may be called
    // only once the battle has started.
    static glm::vec2 HeroPosition() {
        auto& mgr = GameMgr::Instance();
        auto& players = mgr.World().GetFilter<GameComponents::Element::PlayerComponent>();
        return mgr.Pool().TransformPool->Get(players.Dense()[0]).position;
    }
    // Frame names the battle of chapter 1 warms, and the monsters its map leaves out.
    static void Names(std::set<std::string>& warmed, std::set<std::string>& cold) {
        const auto& tables = ConfigMgr::Instance().Tables();
        // Resources of other types are skipped, as only frame resources belong in the frame
        // registry.
        const auto add = [&](ResourcePath path, const GameConfig::Struct::Resource& res) {
            if (res.Type == GameConfig::Enum::ResourceType::FRAME)
                warmed.insert(ResourcePathDefine::GetResourcePath(path, res.ID));
        };
        for (const auto* row : tables.InItem().DataList())
            add(ResourcePath::Item, row->Res);
        for (const auto* row : tables.InBullet().DataList())
            add(ResourcePath::Bullet, row->Res);
        for (const auto* row : tables.InFollower().DataList())
            add(ResourcePath::Follower, row->Res);
        // The chapter row gives the map, the map gives its monster groups, and each group gives a
        // monster row. Items, bullets and followers above are taken whole, so only monsters can be
        // left out.
        const auto& map = tables.InMap().Get(tables.TbChapterMain().Get(1).MapID);
        for (const auto& group : map.MonsterGroups)
            add(ResourcePath::Monster, tables.InMonster().Get(group.ID).Res);
        for (const auto* row : tables.InMonster().DataList()) {
            // The comparison is by resource name and not by row, because two monster rows may
            // share one image: a monster missing from the map can still have its frames loaded.
            const std::string name = ResourcePathDefine::GetResourcePath(ResourcePath::Monster, row->Res.ID);
            if (!warmed.contains(name))
                cold.insert(name);
        }
    }
};

TEST_F(BattleEntryAssemblyTest, LoadingWindowShowsProgressAndClosesAtTheEnd) {
    BattleEntry battle;
    battle.OnEnter();
    auto* view = UIMgr::Instance().GetWindow<GameUI::BattleLoadingView>();
    ASSERT_NE(view, nullptr);
    RunUntil([&] { return battle.Host() != nullptr; });
    // The loading window is already gone in the frame in which the host appears, but the main
    // window opens only with the start that follows, hence the two extra frames.
    EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::BattleLoadingView>(), nullptr);
    EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::MainBattleView>(), nullptr);
    RunFrames(2);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::MainBattleView>(), nullptr);
    battle.OnLeave();
    EXPECT_EQ(GameUI::BattleLoadingView::Percent(0.0f), "0%");
    EXPECT_EQ(GameUI::BattleLoadingView::Percent(0.5f), "50%");
    EXPECT_EQ(GameUI::BattleLoadingView::Percent(1.0f), "100%");
}

TEST_F(BattleEntryAssemblyTest, TheHeroWalksUnderTheStickWithTheCameraFollowing) {
    // The second round must again begin with the hero at the origin, which fails if position or
    // input survives from the first battle.
    for (int round = 0; round < 2; ++round) {
        BattleEntry battle;
        battle.OnEnter();
        RunUntil([&] { return battle.Host() != nullptr; });
        RunFrames(2);
        ASSERT_NE(MapComponent::Current(), nullptr);
        const auto* camera = battle.Host()->GetGameService()->GetService<CameraService>();
        ASSERT_NE(camera, nullptr);
        // The camera size is half the design size of the map, as it measures from the centre to
        // the edge.
        EXPECT_EQ(camera->Size(), MapComponent::Current()->DesignSize() * 0.5f);
        EXPECT_EQ(HeroPosition(), glm::vec2(0.0f));
        for (int frame = 0; frame < 60; ++frame) {
            // The stick event is sent again before each frame. Sixty frames of full push to the
            // right should carry the hero about 4 units, with 0.2 allowed for the frames at either
            // end.
            InputBehaviour::inputEvent(1.0f, glm::vec2(1.0f, 0.0f));
            RunFrames(1);
        }
        InputBehaviour::inputEvent(-1.0f, glm::vec2(0.0f));
        RunFrames(1);
        EXPECT_NEAR(HeroPosition().x, 4.0f, 0.2f) << "round " << round;
        // The camera is held to a much tighter tolerance than the walk, since it must match the
        // hero's position whatever distance was covered.
        EXPECT_NEAR(camera->CameraPosition().x, HeroPosition().x, 1e-4f);
        battle.OnLeave();
        RunFrames(1);
        // Every handler and manager of the battle has gone: a late start event finds nobody.
        EXPECT_EQ(MapComponent::Current(), nullptr);
        // Windows still open from the battle are closed first. Otherwise the main window found
        // below could be an old one and not one opened by the late event.
        UIMgr::Instance().CloseAllWindows();
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGameStart);
        EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::MainBattleView>(), nullptr);
    }
}

TEST_F(BattleEntryAssemblyTest, EachBattleWarmsItsFramesIntoAnEmptyRegistry) {
    std::set<std::string> warmed, cold;
    Names(warmed, cold);
    // With either set empty, the loops below would pass without checking anything.
    ASSERT_FALSE(warmed.empty());
    ASSERT_FALSE(cold.empty());
    for (int round = 0; round < 2; ++round) {
        BattleEntry battle;
        battle.OnEnter();
        RunUntil([&] { return battle.Host() != nullptr; });
        RunFrames(2);
        // The capture begins after loading, so it holds only the messages caused by the lookups
        // below.
        engine::log::Capture capture;
        auto& frames = FrameContentMgr::Instance();
        for (const std::string& name : warmed) {
            // The index starts at 0, which is also what the default image gives, so a value above
            // 0 shows that the name has frames of its own.
            int index = 0;
            frames.GetFrameConent(name, index);
            EXPECT_GT(index, 0) << name << " shows the default, round " << round;
        }
        EXPECT_FALSE(capture.Contains("需要加载!")) << "everything warmed was loaded before the battle";
        for (const std::string& name : cold) {
            int index = 0;
            frames.GetFrameConent(name, index);
            // A name that was not loaded in advance is reported once for its lookup. This also
            // proves that the check for silence above could have failed.
            EXPECT_EQ(capture.Count(engine::log::Level::Warning, name + "需要加载!"), 1) << name;
        }
        battle.OnLeave();
        // The counts must be zero straight after leaving, before another frame runs, so that the
        // next battle starts with an empty registry.
        EXPECT_EQ(frames.ContentCount(), 0) << "round " << round;
        EXPECT_EQ(frames.MaterialCount(), 0) << "round " << round;
        RunFrames(1);
    }
}

} // namespace
