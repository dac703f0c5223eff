#pragma once

#include "engine/events/EventBus.h"

// The battle's run flags and frame time. The flags are static so every system reads them without
// reaching the object; the factory creates the object when a battle is bound and releases it.
class GameStatus {
public:
    static inline bool IsRunning = false;
    static inline bool IsOver = false;
    static inline bool IsStart = false;

    // Sets IsRunning and clears the other two; follows the pause and resume events.
    GameStatus();
    ~GameStatus() { Release(); }
    GameStatus(const GameStatus&) = delete;
    GameStatus& operator=(const GameStatus&) = delete;

    void OnGamePause() { IsRunning = false; }
    void OnGameResume() { IsRunning = true; }
    // Stops the clock, marks the battle over and drops the subscriptions; later calls do nothing.
    void Release();

    // The engine's frame time while running, 0 while paused.
    static float DeltaTime();

private:
    engine::Subscription pause_;
    engine::Subscription resume_;
    bool released_ = false;
};
