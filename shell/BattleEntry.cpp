#include "shell/BattleEntry.h"

#include "battle/world/Components.h"
#include "battle/world/EcsComponent.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObjectPool.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <array>

namespace GameEntry {

namespace {

using GameComponents::Common::GameObjectComponent;

void LoadUI() {
    static const std::array<std::string, 4> layouts{
        "Prefab/UI/Battle/MainBattleView", "Prefab/UI/Battle/SelectSkillView",
        "Prefab/UI/Battle/SkillTrainView", "Prefab/UI/Battle/StatisticsView"};
    engine::Assets::Instance().Preload(engine::Assets::Kind::Template, layouts);
}

// The host builds the battle at its start, a frame after it is made.
engine::Routine StartHost(EcsComponent* host) {
    co_await engine::WaitFrame();
    host->SetUp();
}

} // namespace

BattleEntry::BattleEntry() = default;

BattleEntry::~BattleEntry() = default;

void BattleEntry::OnEnter() {
    objectPool = std::make_unique<engine::SceneObjectPool>();
    GameObjectComponent::ObjectPool = objectPool.get();
    GameLoading::LoadingHandler handler;
    handler.CollectTask(*this);
    handler.AddListener(*this);
    handler.Start(lifetime.Token());
}

std::vector<engine::Routine> BattleEntry::CollectTask() {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    std::vector<engine::Routine> steps;
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Item, tables.InItem()); }));
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Bullet, tables.InBullet()); }));
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Follower, tables.InFollower()); }));
    // LoadMapAndMonster: the map comes from the chapter tables of the lobby.
    steps.push_back(GameLoading::OneFrameStep({}));
    steps.push_back(GameLoading::OneFrameStep(LoadUI));
    return steps;
}

template <typename Table> void BattleEntry::LoadRows(GameDefine::ResourcePath path, const Table& table) {
    for (const auto* row : table.DataList())
        LoadRes(path, row->Res);
}

void BattleEntry::LoadRes(GameDefine::ResourcePath path, const GameConfig::Struct::Resource& resource) {
    if (resource.Type != GameConfig::Enum::ResourceType::PREFAB || !objectPool)
        return;
    if (engine::SceneObject* warmed =
            objectPool->Get(GameDefine::ResourcePathDefine::GetResourcePath(path, resource.ID)))
        objectPool->Return(warmed);
}

void BattleEntry::OnTaskFinish() {
    gameStartSubscription = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnGameStart,
                                                                   [this] { OnGameStart(); });
    host = std::make_unique<EcsComponent>();
    engine::Routines::Start(StartHost(host.get()), lifetime.Token());
}

void BattleEntry::OnGameStart() {
    gameStartSubscription.Reset();
}

void BattleEntry::OnLeave() {
    lifetime.Reset();
    gameStartSubscription.Reset();
    if (host) {
        host->Clear();
        host.reset();
    }
    if (objectPool) {
        objectPool->Clear();
        if (GameObjectComponent::ObjectPool == objectPool.get())
            GameObjectComponent::ObjectPool = nullptr;
        objectPool.reset();
    }
}

} // namespace GameEntry
