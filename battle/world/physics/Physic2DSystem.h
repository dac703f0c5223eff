#pragma once

#include "battle/world/Components.h"
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/CollistionHelper.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "engine/ecs/Systems.h"

#include <memory>
#include <vector>

namespace GameSystems {

// The battle's 2D physics: enters bodies into the grid, moves them by their velocities, collects the
// overlapping pairs, raises their contacts on the collision layers, pushes colliding bodies apart
// and casts rays. Runs only while the battle runs.
class Physic2DSystem : public engine::ecs::System {
public:
    static constexpr int RayBufferSize = 1024;

    Physic2DSystem();
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    // Lets go of every body first, so resets that run when the world goes find no grid.
    void Destroy(engine::ecs::Systems& systems) override;

    // The steps of one run, in order.
    void InitBroadphaseRef();
    // Moves every body by its velocities and re-places its box in the grid.
    void MoveAndPlace();
    void CalculatePair();
    void ResloveCollisions();
    void Raytracing();
    void ClearPairs();

    BroadPhasePhysic2D::BroadphaseSAP& Grid() { return *bpChunks; }

private:
    using Transform = GameComponents::Common::TransformComponent;
    using Collider = GameComponents::Physic2D::ColliderComponent;
    using RigBody = GameComponents::Physic2D::RigBodyComponent;
    using BroadphaseRef = GameComponents::Physic2D::BroadphaseRefComponent;
    using Ray = GameComponents::Physic2D::RayComponent;

    int BoxOf(int entity, const Collider& collider, const Transform& transform) const;
    // One body of a pair, its slots looked up once.
    struct Side {
        int entity;
        Collider* collider;
        Transform* transform;
    };
    // False when a shape is neither circle nor rectangle.
    static bool Contact(const Side& a, const Side& b, BroadPhasePhysic2D::ContactInfo& info);
    void Respond(const Side& a, const Side& b, const BroadPhasePhysic2D::ContactInfo& info, float dt);

    std::unique_ptr<BroadPhasePhysic2D::BroadphaseSAP> bpChunks;
    engine::ecs::Filter* initFilter = nullptr;
    engine::ecs::Filter* updateFilter = nullptr;
    engine::ecs::Filter* rayFilter = nullptr;
    engine::ecs::Filter* refFilter = nullptr;
    std::vector<int> chunksBuffer;
    // The bodies of this frame that change cells or come into or leave the bounds, in walk order.
    std::vector<int> movers;
    std::vector<glm::vec2> pointsBuffer;
    engine::ecs::Pool<Transform>* transformPool = nullptr;
    engine::ecs::Pool<Collider>* colliderPool = nullptr;
    engine::ecs::Pool<RigBody>* rigBodyPool = nullptr;
    engine::ecs::Pool<BroadphaseRef>* refPool = nullptr;
    engine::ecs::Pool<Ray>* rayPool = nullptr;
};

} // namespace GameSystems
