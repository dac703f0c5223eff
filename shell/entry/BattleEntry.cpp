/*
 * Prepares a battle, runs it and takes it down again. OnEnter copies the battle's starting data,
 * sets up the pool and hands the loading steps from CollectTask to a loading handler. When these
 * finish, OnTaskFinish creates the host, which is set up a frame later, and the game-start event
 * then opens the main view. The lifetime token ties the loading and the delayed set-up to this
 * entry, and OnLeave resets it before it destroys what they use.
 */
#include "shell/entry/BattleEntry.h"

#include "battle/recipes/BattleAssembly.h"
#include "battle/world/Components.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/anim/CurveMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "config/battle/BulletTables.h"
#include "config/battle/MapTables.h"
#include "config/battle/UnitTables.h"
#include "config/lobby/ChapterTables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneObjectPool.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/ModuleCenter.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"
#include "ui/battle/BattleLoadingView.h"
#include "ui/battle/MainBattleView.h"
#include "ui/core/UIMgr.h"

#include <fmt/format.h>

#include <array>

namespace GameEntry {

namespace {

using GameComponents::Common::GameObjectComponent;

void PreloadBattleWindows() {
    static const std::array<std::string, 4> layouts{
        "Prefab/UI/Battle/MainBattleView", "Prefab/UI/Battle/SelectSkillView",
        "Prefab/UI/Battle/SkillTrainView", "Prefab/UI/Battle/StatisticsView"};
    engine::Assets::Instance().Preload(engine::Assets::Kind::Template, layouts);
}

// The map row of the battle's chapter; null, with `problem` naming the missing row, when there is none.
const GameConfig::Internal::MapCfg* BattleMap(const AttributeBridge::BattleEchoInfo& echo,
                                              std::string& problem) {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    int mapId = 0;
    // Other battle types are refused first, because the chapter number is looked up in a different
    // table for each of the two accepted types.
    if (echo.Type != AttributeBridge::BattleType::Challenge &&
        echo.Type != AttributeBridge::BattleType::MainLine) {
        problem = fmt::format("battle type {} is neither the main line nor a challenge",
                              static_cast<int>(echo.Type));
        return nullptr;
    }
    if (echo.Type == AttributeBridge::BattleType::Challenge) {
        const auto* challenge = tables.TbChallenge().GetOrDefault(echo.Chapter);
        if (challenge == nullptr) {
            problem = fmt::format("challenge {} has no row in TbChallenge", echo.Chapter);
            return nullptr;
        }
        mapId = challenge->MapID;
    } else {
        const auto* chapter = tables.TbChapterMain().GetOrDefault(echo.Chapter);
        if (chapter == nullptr) {
            problem = fmt::format("chapter {} has no row in TbChapterMain", echo.Chapter);
            return nullptr;
        }
        mapId = chapter->MapID;
    }
    // Both kinds of battle end in the same map table. The returned row belongs to the tables, so
    // callers must not free it.
    const auto* map = tables.InMap().GetOrDefault(mapId);
    if (map == nullptr)
        problem = fmt::format("map {} of chapter {} has no row in InMap", mapId, echo.Chapter);
    return map;
}

// The host builds the battle at its start, a frame after it is made.
engine::Routine StartHost(EcsComponent* host) {
    // The host is a raw pointer held across this wait. OnLeave resets the lifetime before
    // destroying the host, so the routine must stay tied to that token.
    co_await engine::WaitFrame();
    host->SetUp();
}

} // namespace

BattleEntry::BattleEntry() = default;

// Defined here, where the host and pool types are complete; the header only declares them, and
// unique_ptr needs the full type to delete them.
BattleEntry::~BattleEntry() = default;

void BattleEntry::OnEnter() {
    // Taken before any step runs, since both the map step and the host read this copy.
    outSideAttributeInfo = AttributeBridge::AttributeBridgeManager::Instance().GetAllOutSideAttributeInfo();
    FrameContentMgr::Instance().Active();
    CurveMgr::Instance().Active();
    objectPool = std::make_unique<engine::SceneObjectPool>();
    // The components reach the pool through this raw static pointer, while the entry keeps
    // ownership; OnLeave has to clear it before the pool goes.
    GameObjectComponent::ObjectPool = objectPool.get();
    RegisterBattleAssembly();
    auto* loadingView = UIMgr::Instance().ShowWindow<GameUI::BattleLoadingView>();
    GameLoading::LoadingHandler handler;
    handler.CollectTask(*this);
    handler.AddListener(*this);
    if (loadingView != nullptr)
        handler.AddListener(*loadingView);
    handler.Start(lifetime.Token());
}

std::vector<engine::Routine> BattleEntry::CollectTask() {
    // The steps run after this method has returned. Their captured reference is to the tables
    // object that ConfigMgr hands out, not to a local copy.
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    std::vector<engine::Routine> steps;
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Item, tables.InItem()); }));
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Bullet, tables.InBullet()); }));
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Follower, tables.InFollower()); }));
    // The echo record is read when the step runs, through this entry, and not when the step is
    // created.
    steps.push_back(GameLoading::OneFrameStep([this] { LoadMapAndMonster(outSideAttributeInfo.EchoInfo); }));
    steps.push_back(GameLoading::OneFrameStep(PreloadBattleWindows));
    return steps;
}

template <typename Table> void BattleEntry::LoadRows(GameDefine::ResourcePath path, const Table& table) {
    for (const auto* row : table.DataList())
        LoadRes(path, row->Res);
}

void BattleEntry::LoadRes(GameDefine::ResourcePath path, const GameConfig::Struct::Resource& resource) {
    const std::string name = GameDefine::ResourcePathDefine::GetResourcePath(path, resource.ID);
    switch (resource.Type) {
    case GameConfig::Enum::ResourceType::FRAME:
        FrameContentMgr::Instance().LoadSpriteContent(name);
        break;
    // Taking an instance and giving it straight back makes the pool create it during loading, so
    // the first spawn in battle need not. Without a pool, before OnEnter or after OnLeave, the
    // template is skipped.
    case GameConfig::Enum::ResourceType::PREFAB:
        if (!objectPool)
            break;
        if (engine::SceneObject* warmed = objectPool->Get(name))
            objectPool->Return(warmed);
        break;
    }
}

std::string BattleEntry::PrepareStart() {
    AttributeBridge::AttributeBridgeManager& bridge = AttributeBridge::AttributeBridgeManager::Instance();
    AttributeBridge::OutSideAttributeInfo info = bridge.GetAllOutSideAttributeInfo();
    std::string problem;
    // Only a record with user data counts as a stored battle that can be dropped; one without it
    // goes straight to the check below.
    if (info.userData && BattleMap(info.EchoInfo, problem) == nullptr) {
        engine::log::Warning("the stored battle to resume is dropped: {}", problem);
        bridge.ClearAttributeInfo();
        info = bridge.GetAllOutSideAttributeInfo();
        // BattleMap writes the text only on failure, so the dropped battle's problem would
        // otherwise be returned even when the fresh record is good.
        problem.clear();
    }
    BattleMap(info.EchoInfo, problem);
    return problem;
}

void BattleEntry::LoadMapAndMonster(const AttributeBridge::BattleEchoInfo& echo) {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    std::string problem;
    const auto* found = BattleMap(echo, problem);
    // Without a map there are no monster groups or asset names to work from, so the whole step
    // ends here.
    if (found == nullptr) {
        engine::log::Error("battle loading: {}", problem);
        return;
    }
    const auto& map = *found;
    for (const auto& group : map.MonsterGroups) {
        // The battle itself reports a group it cannot make; only its loading is skipped here.
        if (const auto* monster = tables.InMonster().GetOrDefault(group.ID))
            LoadRes(GameDefine::ResourcePath::Monster, monster->Res);
        else
            engine::log::Error("battle loading: map {} names monster {}, which has no row", map.ID, group.ID);
    }
    // A ResourceID of "Forest" gives the template name "Map/Forest"; the timeline is a JSON asset,
    // so its name also carries the extension.
    const std::string layout = "Map/" + map.ResourceID;
    const std::string timeline = "TimeLine/" + map.TimeLineResourceID + ".json";
    engine::Assets::Instance().Preload(engine::Assets::Kind::Template, std::span(&layout, 1));
    engine::Assets::Instance().Preload(engine::Assets::Kind::Json, std::span(&timeline, 1));
}

void BattleEntry::OnTaskFinish() {
    // Subscribed before the host exists, so a start event sent during its set-up is not missed.
    gameStartSubscription = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnGameStart,
                                                                   [this] { OnGameStart(); });
    host = std::make_unique<EcsComponent>(outSideAttributeInfo);
    engine::Routines::Start(StartHost(host.get()), lifetime.Token());
}

void BattleEntry::OnGameStart() {
    // Dropping the subscription makes this a one-time step: a second start event does not open the
    // view or trigger the guide again.
    gameStartSubscription.Reset();
    UIMgr::Instance().ShowWindow<GameUI::MainBattleView>();
    GameModule::ModuleCenter::Instance().GuideModule().TryTriggerEvnet(
        GameModule::GuideModule::BattleGuideWinTip);
}

void BattleEntry::OnLeave() {
    // Reset first, so that neither a loading step nor the delayed host set-up goes on while the
    // objects below are taken apart.
    lifetime.Reset();
    gameStartSubscription.Reset();
    if (host) {
        // The host is cleared while the scene pool and the frame contents still exist.
        host->Clear();
        host.reset();
    }
    FrameContentMgr::Instance().Release();
    if (objectPool) {
        objectPool->Clear();
        // The static pointer is cleared only if it still names this pool, so one installed by
        // somebody else in the meantime is kept.
        if (GameObjectComponent::ObjectPool == objectPool.get())
            GameObjectComponent::ObjectPool = nullptr;
        objectPool.reset();
    }
    engine::ObjectPool::Shared().Clear();
}

} // namespace GameEntry
