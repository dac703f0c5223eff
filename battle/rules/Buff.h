#pragma once

#include "battle/world/Behaviours.h"
#include "engine/core/ObjectPool.h"

#include <vector>

class IEffectCondition;

// A timed bundle of effects on a character, kept in its caster's buff table.
class Buff final : public IBehaviour, public engine::IPoolable {
public:
    // From the pool; the buff stays out until Release.
    static Buff* New();
    // Clears the buff and queues it for the next New.
    static void Release(Buff* buff);
    // Hands back every buff still out, without touching the world: the battle has ended.
    static void ReleaseAll();

    void Exit() { isRunning = false; }
    // Clear, then leaves the target's table.
    void OnExit() override;
    // Exits and hands back its effects, deletes its display and unregisters its condition.
    void Clear() override;

    std::vector<IEffectBehaviour*> effectBehaviour;
    IEffectCondition* cond = nullptr;
    float time = 0.0f;
    float duration = 0.0f;
    float interval = 0.0f;
    float configInterval = 0.0f;
    int effectEntity = -1;
    int casterEntity = -1;
    int target = -1;
    int id = 0;
    bool isRunning = false;
};
