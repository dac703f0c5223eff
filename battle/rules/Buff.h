#pragma once

#include "battle/world/Behaviours.h"
#include "engine/core/ObjectPool.h"
#include "engine/scene/Handle.h"

#include <vector>

class IEffectCondition;

// A timed bundle of effects on a character, kept in its caster's buff table. Pooled: a buff handed
// out again is a new buff to its handles, so a removal condition or a pass that kept one finds
// nothing once it has gone.
class Buff final : public IBehaviour, public engine::IPoolable, public engine::Handled {
public:
    // From the pool; the buff stays out until Release.
    static Buff* New();
    // Queues the buff for the next New; a buff already back is left alone.
    static void Release(Buff* buff);
    // Hands back every buff still out, without touching the world: the battle has ended.
    static void ReleaseAll();

    // Runs the effects when their interval is up (every frame for a negative interval, never from
    // here for 0).
    void Update(float dt);
    // Stopped, past its duration, or its caster or target gone.
    bool IsEnableExit() const;
    void Exit() { isRunning = false; }
    // Clear, then leaves the target's table and goes back to the pool.
    void OnExit() override;
    // Ends and hands back its effects, deletes its display and unregisters its condition.
    void Clear() override;

    std::vector<IEffectBehaviour*> effectBehaviour;
    IEffectCondition* cond = nullptr;
    // Summed in double: frame times summed in float fall short of whole seconds, and a 1 s interval
    // would slip a frame every run.
    double time = 0.0;
    float duration = 0.0f;
    double interval = 0.0;
    float configInterval = 0.0f;
    int effectEntity = -1;
    int casterEntity = -1;
    int target = -1;
    int id = 0;
    bool isRunning = false;
};
