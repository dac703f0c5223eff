/*
 * Ties the static run flags to the life of one battle object and to the pause and resume events.
 */
#include "battle/world/GameStatus.h"

#include "engine/core/Time.h"
#include "shell/GameEvents.h"

GameStatus::GameStatus() {
    IsRunning = true;
    IsOver = false;
    IsStart = false;
    auto& bus = engine::EventBus::Instance();
    const auto& events = GameEvents::BattleEvent::Get();
    pause_ = bus.Subscribe(events.OnGamePause, [this] { OnGamePause(); });
    resume_ = bus.Subscribe(events.OnGameResume, [this] { OnGameResume(); });
}

void GameStatus::Release() {
    // The destructor calls Release again; without this guard it could overwrite flags that a newer
    // GameStatus has set.
    if (released_) {
        return;
    }
    released_ = true;
    IsRunning = false;
    IsOver = true;
    IsStart = false;
    pause_.Reset();
    resume_.Reset();
}

float GameStatus::DeltaTime() {
    return IsRunning ? engine::Time::DeltaTime() : 0.0f;
}
