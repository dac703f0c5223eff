/*
 * Declares a per-frame system that pairs each kind of tween with its own component pool and entity
 * filter. Transforms and colours are the exception: they have pools but no filters, since they are
 * what the tweens act on, not what selects the entities.
 */
#pragma once

#include "battle/world/Components.h"
#include "engine/ecs/Systems.h"

namespace GameSystems {

// Advances every tween component by the battle's frame time and removes each when done, kind by
// kind: the five moves, the squash, the flash, the colour change.
class TweenSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;
    // Takes the elapsed time as an argument and is public, so a caller can advance the tweens by a
    // chosen amount without going through Run.
    void Step(float dt);

private:
    void ForgetTarget(int entity);

    // The alias already includes the star, so P<T> is a plain pointer that starts null.
    template <typename T> using P = engine::ecs::Pool<T>*;
    engine::ecs::World* world = nullptr;
    P<GameComponents::Common::TransformComponent> transforms = nullptr;
    P<GameComponents::Rendering::ColorComponent> colors = nullptr;
    P<GameComponents::Tween::MoveToComponent> moveTo = nullptr;
    P<GameComponents::Tween::MoveToTargetComponent> moveToTarget = nullptr;
    P<GameComponents::Tween::MoveLerpToComponent> moveLerpTo = nullptr;
    P<GameComponents::Tween::MoveLerpToTargetComponent> moveLerpToTarget = nullptr;
    P<GameComponents::Tween::MoveToTargetBezierComponent> bezier = nullptr;
    P<GameComponents::Tween::ExtrusionToComponent> extrusion = nullptr;
    P<GameComponents::Tween::ColorLerpComponent> colorLerp = nullptr;
    P<GameComponents::Tween::ColorChangeComponent> colorChange = nullptr;
    // Each filter matches the pool of the same name, so a new tween kind needs both.
    engine::ecs::Filter* moveTo_filter = nullptr;
    engine::ecs::Filter* moveToTarget_filter = nullptr;
    engine::ecs::Filter* moveLerpTo_filter = nullptr;
    engine::ecs::Filter* moveLerpToTarget_filter = nullptr;
    engine::ecs::Filter* bezier_filter = nullptr;
    engine::ecs::Filter* extrusion_filter = nullptr;
    engine::ecs::Filter* colorLerp_filter = nullptr;
    engine::ecs::Filter* colorChange_filter = nullptr;
    int deleteListener = 0;
};

} // namespace GameSystems
