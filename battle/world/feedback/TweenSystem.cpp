/*
 * Moves, scales and recolours entities over time, one frame per Step. Run supplies the frame time,
 * and Step handles each kind of tween in turn, so when an entity has several moves at once the
 * later kinds work on or replace the position left by the earlier ones. Finished moves go through
 * Finish, which runs their completion action; scale and colour tweens have no such action and are
 * removed in place. Init also registers a delete listener that clears references to deleted
 * targets, and Destroy takes it off again.
 */
#include "battle/world/feedback/TweenSystem.h"

#include "battle/world/GameStatus.h"
#include "battle/world/anim/CurveMgr.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;
using namespace GameComponents::Tween;

namespace GameSystems {

namespace {

// Timed progress: time held within [0, duration]; gives whether the tween is done.
template <typename T> bool Advance(T& tween, float dt) {
    // Capping the time makes the last step land exactly on the goal: 0.7 plus 0.2 with a duration
    // of 0.8 gives 0.8, a share of 1. The lower limit keeps a negative step from going back past
    // the start.
    tween.time = std::max(std::min(tween.time + dt, tween.duration), 0.0f);
    return tween.time >= tween.duration;
}

// Runs the completion action, then deletes the entity or drops only the tween. An action that
// deleted the entity itself (and maybe made a new one on its id) leaves nothing more to do.
template <typename T> void Finish(engine::ecs::World& world, engine::ecs::Pool<T>& pool, int entity) {
    // Both values are copied before the action runs, since the action may remove the tween they
    // are stored in.
    const auto onComplete = pool.Get(entity).onComplete;
    const bool autoDelete = pool.Get(entity).autoDelete;
    const engine::ecs::PackedEntity packed = world.Pack(entity);
    if (onComplete) {
        onComplete();
    }
    int still = engine::ecs::NoEntity;
    if (!world.Unpack(packed, still)) {
        return;
    }
    if (autoDelete) {
        world.DelEntity(entity);
    } else if (pool.Has(entity)) {
        // The action may already have removed the tween, hence the check. If it put a new tween of
        // the same kind on this entity, that one is dropped here too.
        pool.Del(entity);
    }
}

} // namespace

void TweenSystem::Init(engine::ecs::Systems& systems) {
    world = &systems.GetWorld();
    transforms = &world->GetPool<TransformComponent>();
    colors = &world->GetPool<ColorComponent>();
    moveTo = &world->GetPool<MoveToComponent>();
    moveToTarget = &world->GetPool<MoveToTargetComponent>();
    moveLerpTo = &world->GetPool<MoveLerpToComponent>();
    moveLerpToTarget = &world->GetPool<MoveLerpToTargetComponent>();
    bezier = &world->GetPool<MoveToTargetBezierComponent>();
    extrusion = &world->GetPool<ExtrusionToComponent>();
    colorLerp = &world->GetPool<ColorLerpComponent>();
    colorChange = &world->GetPool<ColorChangeComponent>();
    moveTo_filter = &world->GetFilter<MoveToComponent, TransformComponent>();
    moveToTarget_filter = &world->GetFilter<MoveToTargetComponent, TransformComponent>();
    moveLerpTo_filter = &world->GetFilter<MoveLerpToComponent, TransformComponent>();
    moveLerpToTarget_filter = &world->GetFilter<MoveLerpToTargetComponent, TransformComponent>();
    bezier_filter = &world->GetFilter<MoveToTargetBezierComponent, TransformComponent>();
    extrusion_filter = &world->GetFilter<ExtrusionToComponent, TransformComponent>();
    colorLerp_filter = &world->GetFilter<ColorLerpComponent, ColorComponent>();
    colorChange_filter = &world->GetFilter<ColorChangeComponent, ColorComponent>();
    // A tween toward an entity that is deleted heads for the origin, never for a later entity on its id.
    deleteListener = world->AddDeleteListener([this](int entity) { ForgetTarget(entity); });
}

void TweenSystem::Destroy(engine::ecs::Systems&) {
    if (world != nullptr) {
        // The listener captures `this` and must not stay in the world after the system is gone.
        // The world is null if Init never ran.
        world->RemoveDeleteListener(deleteListener);
    }
}

void TweenSystem::ForgetTarget(int entity) {
    const auto forget = [entity](auto& pool, engine::ecs::Filter& filter) {
        for (int tween : filter.Entities()) {
            if (pool.Get(tween).target == entity) {
                pool.Get(tween).target = engine::ecs::NoEntity;
            }
        }
    };
    // Only tweens on entities with a transform ever run.
    forget(*moveToTarget, *moveToTarget_filter);
    forget(*moveLerpToTarget, *moveLerpToTarget_filter);
    forget(*bezier, *bezier_filter);
}

void TweenSystem::Run(engine::ecs::Systems&) {
    Step(GameStatus::DeltaTime());
}

void TweenSystem::Step(float dt) {
    const CurveMgr& curves = CurveMgr::Instance();
    // A target that is gone has no transform; its goal is the origin.
    const auto goalOf = [&](int target) {
        return transforms->Has(target) ? transforms->Get(target).position : glm::vec2(0.0f);
    };
    // Lerp moves: the share `speed` of the gap per second, done within |min|.
    const auto lerpTo = [&](glm::vec2& position, glm::vec2 goal, float speed, float min) {
        // A speed of zero or less means no easing: the entity jumps to the goal and the tween
        // finishes at once.
        if (speed <= 0.0f) {
            position = goal;
            return true;
        }
        // At speed 5 and a 0.02 s step, a tenth of the gap closes each time: 1, 0.9, 0.81 and so
        // on. The gap shrinks without quite reaching zero, so it is `min` that ends the tween.
        position += (goal - position) * speed * dt;
        const glm::vec2 gap = goal - position;
        // Comparing squares avoids a square root and makes the sign of `min` irrelevant.
        return glm::dot(gap, gap) <= min * min;
    };

    for (int entity : moveTo_filter->Entities()) {
        MoveToComponent& tween = moveTo->Get(entity);
        glm::vec2& position = transforms->Get(entity).position;
        // A duration of zero or less goes straight to the end point and finishes in this step,
        // which also keeps the division below from having a zero divisor.
        bool done = tween.duration <= 0.0f;
        if (done) {
            position = tween.to;
        } else {
            done = Advance(tween, dt);
            position = tween.from + (tween.to - tween.from) * (tween.time / tween.duration);
        }
        if (done) {
            Finish(*world, *moveTo, entity);
        }
    }
    for (int entity : moveToTarget_filter->Entities()) {
        MoveToTargetComponent& tween = moveToTarget->Get(entity);
        // The goal is read anew each step while `from` stays fixed, so the path bends after a
        // moving target. From 0, a goal at 10 gives 5 at half time; if the goal is at 20 by a
        // share of 0.6, the position is 12.
        const glm::vec2 goal = goalOf(tween.target);
        glm::vec2& position = transforms->Get(entity).position;
        bool done = tween.duration <= 0.0f;
        if (done) {
            position = goal;
        } else {
            done = Advance(tween, dt);
            position = tween.from + (goal - tween.from) * (tween.time / tween.duration);
        }
        if (done) {
            Finish(*world, *moveToTarget, entity);
        }
    }
    for (int entity : moveLerpTo_filter->Entities()) {
        const MoveLerpToComponent& tween = moveLerpTo->Get(entity);
        if (lerpTo(transforms->Get(entity).position, tween.to, tween.speed, tween.min)) {
            Finish(*world, *moveLerpTo, entity);
        }
    }
    for (int entity : moveLerpToTarget_filter->Entities()) {
        const MoveLerpToTargetComponent& tween = moveLerpToTarget->Get(entity);
        if (lerpTo(transforms->Get(entity).position, goalOf(tween.target), tween.speed, tween.min)) {
            Finish(*world, *moveLerpToTarget, entity);
        }
    }
    for (int entity : bezier_filter->Entities()) {
        MoveToTargetBezierComponent& tween = bezier->Get(entity);
        const glm::vec2 end = goalOf(tween.target);
        glm::vec2& position = transforms->Get(entity).position;
        bool done = tween.duration <= 0.0f;
        if (done) {
            position = end;
        } else {
            done = Advance(tween, dt);
            const float t = tween.time / tween.duration;
            // A quadratic Bezier curve from `p1`, pulled towards `p2`, ending at the target's
            // current place. At t = 0.5 the weights are 0.25, 0.5 and 0.25.
            position = (1 - t) * (1 - t) * tween.p1 + 2 * t * (1 - t) * tween.p2 + t * t * end;
        }
        if (done) {
            Finish(*world, *bezier, entity);
        }
    }
    for (int entity : extrusion_filter->Entities()) {
        ExtrusionToComponent& tween = extrusion->Get(entity);
        TransformComponent& transform = transforms->Get(entity);
        bool done = tween.duration <= 0.0f;
        if (!done) {
            // Zero time marks the first step. The original scale is kept then, and each later
            // scale is worked out from it, so the changes do not add up from frame to frame.
            if (tween.time == 0.0f) {
                tween.scale = transform.scale;
            }
            done = Advance(tween, dt);
            const float v = curves.Evaluate(Curve::DAMAGE_EXTRUSION, tween.time / tween.duration);
            // What x loses, y gains: a curve value of 0.2 turns a scale of (1, 1) into (0.8, 1.2).
            transform.scale = {tween.scale.x - v, tween.scale.y + v};
            if (done) {
                // Restores the exact starting scale, whatever value the curve ends on.
                transform.scale = tween.scale;
            }
        }
        if (done) {
            if (tween.autoDelete) {
                world->DelEntity(entity);
            } else {
                extrusion->Del(entity);
            }
        }
    }
    for (int entity : colorLerp_filter->Entities()) {
        ColorLerpComponent& tween = colorLerp->Get(entity);
        glm::vec4& lerp = colors->Get(entity).lerpColor;
        // The tint is set once at the start; after that only its alpha changes, following the
        // curve.
        if (tween.time == 0.0f) {
            lerp = glm::vec4(tween.color, lerp.a);
        }
        tween.time += dt;
        // The time is not capped here, so the last step can read the curve slightly past 1: 0.49
        // plus 0.02 over 0.5 gives 1.02. The alpha from that step stays once the tween is gone.
        lerp.a = curves.Evaluate(tween.curveID, tween.time / tween.duration);
        if (tween.time >= tween.duration) {
            colorLerp->Del(entity);
        }
    }
    for (int entity : colorChange_filter->Entities()) {
        ColorChangeComponent& tween = colorChange->Get(entity);
        glm::vec4& main = colors->Get(entity).mainColor;
        // The starting colour is stored on the first step, so later blends start from it and not
        // from the already blended colour.
        if (tween.time == 0.0f) {
            tween.color = main;
        }
        tween.time += dt;
        // Clamping the weight keeps the result between the start and destination colours even
        // where the curve overshoots. The colour of the last step stays, so it reaches the
        // destination only if the curve ends at 1 or above.
        const float w = std::clamp(curves.Evaluate(tween.curveID, tween.time / tween.duration), 0.0f, 1.0f);
        main = tween.color + (tween.destColor - tween.color) * w;
        if (tween.time >= tween.duration) {
            colorChange->Del(entity);
        }
    }
}

} // namespace GameSystems
