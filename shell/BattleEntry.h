#pragma once

#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "shell/GameEntry.h"
#include "shell/LoadingHandler.h"

#include <vector>

namespace GameEntry {

// A battle: warms what the battle spawns behind the battle loading window, then starts the battle.
class BattleEntry : public IGameEntry,
                    public GameLoading::ILoadingTask,
                    public GameLoading::ILoadingListener {
public:
    void OnEnter() override;
    void OnLeave() override;

    // LoadItem, LoadBullet, LoadFollower, LoadMapAndMonster, LoadUI.
    std::vector<engine::Routine> CollectTask() override;
    void OnTaskStart() override {}
    void OnTaskLoading(float) override {}
    void OnTaskFinish() override;

    void OnGameStart();

private:
    engine::Subscription gameStartSubscription;
    engine::Lifetime lifetime;
};

} // namespace GameEntry
