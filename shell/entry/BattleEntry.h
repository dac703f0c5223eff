#pragma once

#include "battle/bridge/BattleRecords.h"
#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "shell/GameDefine.h"
#include "shell/LoadingHandler.h"
#include "shell/entry/GameEntry.h"

#include <memory>
#include <string>
#include <vector>

class EcsComponent;

namespace engine {
class SceneObjectPool;
}

namespace GameConfig::Struct {
class Resource;
}

namespace GameEntry {

// A battle: warms what the battle spawns behind the battle loading window, then starts the battle
// host; the heads-up display opens once the host says the battle has started.
class BattleEntry : public IGameEntry,
                    public GameLoading::ILoadingTask,
                    public GameLoading::ILoadingListener {
public:
    BattleEntry();
    ~BattleEntry() override;

    void OnEnter() override;
    // Tears the battle down and empties the pools; harmless when the battle never started.
    void OnLeave() override;

    // LoadItem, LoadBullet, LoadFollower, LoadMapAndMonster, LoadUI.
    std::vector<engine::Routine> CollectTask() override;
    void OnTaskStart() override {}
    void OnTaskLoading(float) override {}
    void OnTaskFinish() override;

    // Registers a frame asset by name, or leaves one ready instance of an object template in the
    // pool; other kinds are skipped.
    void LoadRes(GameDefine::ResourcePath path, const GameConfig::Struct::Resource& resource);
    // Warms the monsters of the battle's map and preloads the map and its timeline; a monster the
    // tables lack throws, which ends the loading.
    void LoadMapAndMonster(const AttributeBridge::BattleEchoInfo& echo);
    // Checks the record the bridge will hand the battle: drops a stored battle to resume whose chapter
    // or map has no row any more (with a warning), then says why the battle cannot start; empty when
    // it can. Called before the entry is made, so a bad record never hangs the loading.
    static std::string PrepareStart();
    void OnGameStart();

    EcsComponent* Host() const { return host.get(); }
    engine::SceneObjectPool* ObjectPool() const { return objectPool.get(); }

private:
    template <typename Table> void LoadRows(GameDefine::ResourcePath path, const Table& table);

    // What the battle starts from, taken once when the entry is entered.
    AttributeBridge::OutSideAttributeInfo outSideAttributeInfo;
    std::unique_ptr<engine::SceneObjectPool> objectPool;
    std::unique_ptr<EcsComponent> host;
    engine::Subscription gameStartSubscription;
    engine::Lifetime lifetime;
};

} // namespace GameEntry
