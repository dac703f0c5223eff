/*
 * Follows a battle entry through its life: loading, the start one frame after the host appears,
 * and the clean-up on leaving. It also covers what is loaded in advance and which chapter is
 * chosen. The fixture records the frame of the start event, and several tests build a small assets
 * folder of their own so that only the files they need exist. The last tests cover a stored
 * chapter that no longer exists and a map without a row, where the player ends up in the first
 * chapter or in the lobby.
 */
#include "EntryFixture.h"
#include "battle/world/Components.h"
#include "battle/world/EcsComponent.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneObjectPool.h"
#include "engine/core/ObjectPool.h"
#include "shell/ConfigMgr.h"
#include "shell/entry/BattleEntry.h"
#include "shell/entry/LobbyEntry.h"
#include "support/AssetsCopy.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using GameEntry::BattleEntry;

// A pooled object that counts its destructions. Being returned to the pool does not destroy it, so
// the count rises only when the pool lets go of it.
struct BattleScrap : engine::IPoolable {
    static inline int destroyed = 0;
    ~BattleScrap() override { ++destroyed; }
    void Clear() override {}
};

class EntryBattleTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        ConfigMgr::Instance().Active();
        // The handler writes into this fixture, so the subscription is kept as its member and not
        // as a local that would end with the set-up.
        started = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnGameStart,
                                                         [this] { startFrame = engine::Time::FrameCount(); });
    }

    // Stays -1 until the start event arrives, so -1 means that no battle has started.
    int startFrame = -1;
    engine::Subscription started;
};

TEST_F(EntryBattleTest, LoadsInFiveStepsThenStartsTheHostAFrameLater) {
    // A battle of chapter 1 to resume.
    AttributeBridge::OutSideAttributeInfo stored;
    stored.EchoInfo.Chapter = 1;
    stored.userData.emplace();
    stored.Save();
    BattleEntry battle;
    battle.OnEnter();
    ASSERT_NE(battle.ObjectPool(), nullptr);
    // Components reach the pool through this static pointer, so it must be set on entering and
    // cleared on leaving.
    EXPECT_EQ(GameComponents::Common::GameObjectComponent::ObjectPool, battle.ObjectPool());
    const int created = RunUntil([&] { return battle.Host() != nullptr; });
    // At least a second of shown progress, and no start at the end of loading itself.
    EXPECT_GE(created, 60);
    EXPECT_EQ(startFrame, -1);
    RunFrames(1);
    // With the host created in frame N, the start event must come in frame N + 1, neither in the
    // same frame nor later.
    EXPECT_EQ(startFrame, created + 1);
    EXPECT_EQ(EcsComponent::Instance(), battle.Host());
    // Taking an object and returning it at once leaves one idle scrap in the shared pool for the
    // clean-up to remove.
    engine::ObjectPool::Shared().Return(engine::ObjectPool::Shared().Get<BattleScrap>());
    // The counter is static and keeps its value between tests, so the check compares it with this
    // earlier reading and not with zero.
    const int destroyed = BattleScrap::destroyed;

    battle.OnLeave();
    // The plain objects the battle handed back are gone with it.
    EXPECT_EQ(BattleScrap::destroyed, destroyed + 1);
    EXPECT_EQ(battle.Host(), nullptr);
    EXPECT_EQ(EcsComponent::Instance(), nullptr);
    EXPECT_EQ(GameComponents::Common::GameObjectComponent::ObjectPool, nullptr);
}

TEST_F(EntryBattleTest, WarmsTemplatesIntoAFreshPoolForEachBattle) {
    const TempFolder root("quvarde-battle-assets");
    // The template lies under Item because its key is the folder of its kind plus the resource id,
    // here "Item/crate".
    std::filesystem::create_directories(root / "Templates" / "Item");
    std::ofstream(root / "Templates" / "Item" / "crate.json") << R"({"name": "crate"})";
    engine::Assets::Instance().SetRoot(root);

    const GameConfig::Struct::Resource prefab(GameConfig::Enum::ResourceType::PREFAB, "crate");
    const GameConfig::Struct::Resource frames(GameConfig::Enum::ResourceType::FRAME, "crate");
    for (int round = 0; round < 2; ++round) {
        BattleEntry battle;
        battle.OnEnter();
        // In the second round this shows that the template loaded by the first battle did not
        // carry over to the new pool.
        EXPECT_EQ(battle.ObjectPool()->IdleCount("Item/crate"), 0);
        battle.LoadRes(GameDefine::ResourcePath::Item, prefab);
        // A frame resource with the same id adds nothing to the object pool, so the count below is
        // 1 and not 2.
        battle.LoadRes(GameDefine::ResourcePath::Item, frames);
        EXPECT_EQ(battle.ObjectPool()->IdleCount("Item/crate"), 1);
        battle.OnLeave();
        // Leaving before the battle started is harmless, and so is leaving twice.
        battle.OnLeave();
    }
}

TEST_F(EntryBattleTest, PreloadsTheMapOfTheChosenChapterOnly) {
    const TempFolder root("quvarde-battle-maps");
    std::filesystem::create_directories(root / "Templates" / "Map");
    std::filesystem::create_directories(root / "TimeLine");
    // Map03 is the only map in this folder, so asking for the map of another chapter would log
    // "not found".
    std::ofstream(root / "Templates" / "Map" / "Map03.json") << R"({"name": "Map03"})";
    std::ofstream(root / "TimeLine" / "Map03.json") << R"({"tracks": []})";
    engine::Assets::Instance().SetRoot(root);
    // Assets cached by earlier tests are dropped first. A map already in the cache would leave the
    // count unchanged and make the growth check fail.
    engine::Assets::Instance().UnloadUnused();

    engine::log::Capture capture;
    BattleEntry battle;
    const int before = engine::Assets::Instance().CachedCount();
    battle.LoadMapAndMonster({AttributeBridge::BattleType::MainLine, 3, 0});
    const int loaded = engine::Assets::Instance().CachedCount();
    EXPECT_GT(loaded, before);
    EXPECT_FALSE(capture.Contains("not found"));

    // Neither a main-line chapter nor a challenge, or a chapter without a row: nothing to preload.
    battle.LoadMapAndMonster({static_cast<AttributeBridge::BattleType>(5), 3, 0});
    battle.LoadMapAndMonster({AttributeBridge::BattleType::MainLine, 99, 0});
    // Equal counts show that neither call loaded anything. The unknown chapter also leaves a
    // message, as the log check below confirms.
    EXPECT_EQ(engine::Assets::Instance().CachedCount(), loaded);
    EXPECT_FALSE(capture.Contains("not found"));
    EXPECT_TRUE(capture.Contains("chapter 99 has no row in TbChapterMain"));
}

TEST_F(EntryBattleTest, AFreshPlayersFirstBattleIsInTheFirstChapter) {
    // The test depends on nothing being stored. The base set-up wipes the settings, and this stops
    // the test if a stored state is found after all.
    ASSERT_TRUE(
        engine::SettingsStore::Shared().GetString(AttributeBridge::OutSideAttributeInfo::KEY).empty());
    EXPECT_EQ(BattleEntry::PrepareStart(), "");
    BattleEntry battle;
    battle.OnEnter();
    // The limit of 600 frames keeps a battle that never gets its host from running on, and -1 is
    // what RunUntil gives in that case.
    EXPECT_NE(RunUntil([&] { return battle.Host() != nullptr; }, 600), -1);
    RunFrames(1);
    EXPECT_NE(startFrame, -1);
    battle.OnLeave();
}

TEST_F(EntryBattleTest, AResumeOfAChapterThatIsGoneIsDroppedAndTheFirstChapterPlays) {
    engine::log::Capture capture;
    AttributeBridge::OutSideAttributeInfo stored;
    // Chapter 99 has no row. The stored state is otherwise complete, so the missing row is the
    // only reason to drop it.
    stored.EchoInfo.Chapter = 99;
    stored.userData.emplace();
    stored.Save();
    // The check before the start removes the stored state itself: the key is already empty
    // although no battle has been entered.
    EXPECT_EQ(BattleEntry::PrepareStart(), "");
    EXPECT_TRUE(capture.Contains("the stored battle to resume is dropped: chapter 99 has no row"));
    EXPECT_TRUE(
        engine::SettingsStore::Shared().GetString(AttributeBridge::OutSideAttributeInfo::KEY).empty());
}

TEST_F(EntryBattleTest, ABattleWhoseMapHasNoRowIsRefusedAndTheLobbyShows) {
    AssetsCopy assets("battle_refused");
    // The chapter row stays valid and only its map number points nowhere, so the refusal comes
    // from the map lookup and not from a missing chapter. The edit is made in a copy, which leaves
    // the shared assets alone.
    broken_tables::Replace(assets.Table("tbchaptermain"), "\"MapID\": 1", "\"MapID\": 77");
    engine::Assets::Instance().SetRoot(assets.Root());
    // Tables loaded by the set-up are dropped, as they would still hold the working map number.
    ConfigMgr::Instance().Release();
    engine::log::Capture capture;
    TestGameEntry& game = Start(TestGameEntry::Guide::Complete);
    // The battle is forced as the first entry, so the lobby found below can only be the fallback
    // after the refusal.
    game.ForceFirstEntry(GameDefine::GameEntryDefine::Battle);
    RunUntil([&] { return game.Current() != nullptr; });
    EXPECT_NE(CurrentAs<GameEntry::LobbyEntry>(), nullptr);
    EXPECT_TRUE(capture.Contains("the battle cannot start: map 77 of chapter 1 has no row in InMap"));
    EXPECT_NE(std::find(EntryLog().begin(), EntryLog().end(),
                        "tip:This battle cannot start: its chapter or map is missing."),
              EntryLog().end());

    // Asked for from the lobby, the battle is refused again and the lobby stays as it is.
    GameEntry::IGameEntry* lobby = game.Current();
    Send(GameDefine::GameEntryDefine::Battle);
    RunFrames(2);
    // Comparing pointers shows that the same lobby object stays current and was not left and built
    // again.
    EXPECT_EQ(game.Current(), lobby);
    // The entry is destroyed before the tables and the assets root are changed back, so it does
    // not outlive the data it runs on.
    entry.reset();
    ConfigMgr::Instance().Release();
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
}

} // namespace
