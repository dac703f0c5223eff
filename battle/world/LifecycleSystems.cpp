/*
 * Runs delayed actions, moves followers, hands parent transforms to children and deletes entities,
 * with one system for each job. Each Init fetches the filters that Run walks later. Removal takes
 * several steps: FirstRunSystem turns a request into dirty marks on the children, and
 * DeleteEntitySystem deletes marked entities that have autoDelete set. FollowSystem and
 * MatrixSystem leave dirty entities out through their filters. Countdowns use
 * GameStatus::DeltaTime, so they stand still while the battle is paused.
 */
#include "battle/world/LifecycleSystems.h"

#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"

#include <glm/gtc/matrix_transform.hpp>

#include <numbers>

using namespace GameComponents::Common;

namespace GameSystems {

void FirstRunSystem::Init(engine::ecs::Systems& systems) {
    setDirty_filter = &systems.GetWorld().GetFilter<SetDirtyComponent>();
}

void FirstRunSystem::Run(engine::ecs::Systems& systems) {
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    engine::ecs::World& world = systems.GetWorld();
    for (int request : setDirty_filter->Entities()) {
        // Taken by value, so it stays valid whatever the SetDirty calls below do to the pool.
        const SetDirtyComponent order = pools.SetDirtyPool->Get(request);
        // A parent deleted since has no children left (they were unlinked), and an entity that took
        // its id since is not the one asked about.
        if (world.IsAlive(order.parent) && world.Gen(order.parent) == order.parentGen) {
            for (int child : mgr.ChildrenOf(order.parent)) {
                mgr.SetDirty(child, order.autoDelete);
            }
        }
        // The request is dropped even when the parent is gone; otherwise it would be handled again
        // every frame.
        world.DelEntity(request);
    }
}

void DelaySystem::Init(engine::ecs::Systems& systems) {
    delay_filter = &systems.GetWorld().GetFilter<DelayExecuteComponent>();
    frame_filter = &systems.GetWorld().GetFilter<FrameExecuteComponent>();
}

void DelaySystem::Run(engine::ecs::Systems& systems) {
    auto& pools = GameMgr::Instance().Pool();
    engine::ecs::World& world = systems.GetWorld();
    const float dt = GameStatus::DeltaTime();
    for (int entity : delay_filter->Entities()) {
        auto& delayed = pools.DelayExecutePool->Get(entity);
        // With delayTime 0.05 and frames of 0.02 the rest is 0.03, 0.01, then -0.01, so the action
        // runs in the third frame. The overshoot is not passed on.
        delayed.delayTime -= dt;
        if (delayed.delayTime <= 0.0f) {
            // A copy: the action may add delays of its own. If it throws, the request stays and is
            // tried again next frame.
            const auto handler = delayed.handler;
            if (handler) {
                handler();
            }
            world.DelEntity(entity);
        }
    }
    // No time is read here, so these actions run while paused too.
    for (int entity : frame_filter->Entities()) {
        const auto handler = pools.FrameExecutePool->Get(entity).handler;
        if (handler) {
            handler();
            world.DelEntity(entity);
        }
    }
}

void FollowSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld().GetFilter<FollowComponent, TransformComponent>(
        engine::ecs::Exclude<DirtyComponent>{});
}

void FollowSystem::Run(engine::ecs::Systems&) {
    auto& pools = GameMgr::Instance().Pool();
    auto& transforms = *pools.TransformPool;
    const float dt = GameStatus::DeltaTime();
    engine::ecs::ForEach(
        *filter,
        [&](int, const FollowComponent& follow, TransformComponent& transform) {
            // A target without a transform (gone, or never placed) leaves the follower where it is.
            if (!transforms.Has(follow.target)) {
                return;
            }
            const glm::vec2 goal = transforms.Get(follow.target).position + follow.offset;
            glm::vec2& position = transform.position;
            // A speed of zero or less means snapping to the goal, even while paused. Otherwise the
            // follower covers the share speed * dt of the remaining gap: at speed 5 and dt 0.02 a
            // gap of 100 shrinks to 90, then 81.
            if (follow.speed <= 0.0f) {
                position = goal;
            } else {
                position += (goal - position) * follow.speed * dt;
            }
        },
        *pools.FollowPool, transforms);
}

void MatrixSystem::Init(engine::ecs::Systems& systems) {
    t_m_p_filter = &systems.GetWorld().GetFilter<TransformComponent, ParentComponent>(
        engine::ecs::Exclude<DirtyComponent>{});
}

void MatrixSystem::Run(engine::ecs::Systems&) {
    auto& pools = GameMgr::Instance().Pool();
    auto& transforms = *pools.TransformPool;
    constexpr float halfTurn = std::numbers::pi_v<float>;
    engine::ecs::ForEach(
        *t_m_p_filter,
        [&](int, TransformComponent& child, ParentComponent& link) {
            if (!link.syncTransform || !transforms.Has(link.parent)) {
                return;
            }
            const TransformComponent& parent = transforms.Get(link.parent);
            // Most parents of a frame (a damage number between its steps, anything while paused)
            // stand still: their children keep the matrix they have.
            const ParentPose pose{parent.position, parent.scale, parent.rotation, parent.isFlipX,
                                  parent.isFlipY};
            // An equal pose alone is not enough. If useMatrix was cleared or the child's
            // matrixRevision no longer matches the link, the matrix is not the one written here
            // and has to be rebuilt.
            if (child.useMatrix && child.matrixRevision == link.syncedRevision && pose == link.synced) {
                return;
            }
            // Euler angles in the engine's order: z first, then x, then y.
            glm::mat4 matrix = glm::translate(glm::mat4(1.0f), glm::vec3(parent.position, 0.0f));
            // Each glm call multiplies on the right, so the calls act on a point in reverse: scale
            // first, translation last. A flip is a half turn, so isFlipX turns x into -x about the
            // y axis.
            matrix = glm::rotate(matrix, parent.isFlipX ? halfTurn : 0.0f, glm::vec3(0, 1, 0));
            matrix = glm::rotate(matrix, parent.isFlipY ? halfTurn : 0.0f, glm::vec3(1, 0, 0));
            // glm expects radians. The minus sign makes a positive rotation turn clockwise when x
            // points right and y up.
            matrix = glm::rotate(matrix, -parent.rotation, glm::vec3(0, 0, 1));
            matrix = glm::scale(matrix, glm::vec3(parent.scale, 1.0f));
            child.matrix = matrix;
            child.useMatrix = true;
            // The counter goes up with each write, so two writes by this system do not share a
            // number. Child and link must get the same one, or the check above would rebuild the
            // matrix every frame.
            child.matrixRevision = link.syncedRevision = ++revisions;
            link.synced = pose;
        },
        transforms, *pools.ParentPool);
}

void DeleteEntitySystem::Init(engine::ecs::Systems& systems) {
    dirty_filter = &systems.GetWorld().GetFilter<DirtyComponent>();
    delay_filter = &systems.GetWorld().GetFilter<DelayDeleteComponent>();
}

void DeleteEntitySystem::Run(engine::ecs::Systems& systems) {
    world = &systems.GetWorld();
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    for (int entity : dirty_filter->Entities()) {
        // Dirty entities without autoDelete are not deleted by this loop.
        if (pools.DirtyPool->Get(entity).autoDelete) {
            mgr.Delete(entity);
        }
    }
    const float dt = GameStatus::DeltaTime();
    for (int entity : delay_filter->Entities()) {
        auto& timed = pools.DelayDeletePool->Get(entity);
        // A time of 1 with frames of 0.25 reaches zero in the fourth frame, and the entity is
        // deleted in that frame.
        timed.time -= dt;
        if (timed.time <= 0.0f) {
            mgr.Delete(entity);
        }
    }
}

} // namespace GameSystems
