/*
 * Runs the battle's 2D physics step: it moves bodies, finds which ones touch, pushes them apart
 * and casts rays against them. New bodies first get a box and a place in the broadphase grid; then
 * the bodies in updateFilter move, the grid yields candidate pairs, and shape tests decide which
 * are real contacts. Contacts go to GameCollision, whose layers settle whether listeners hear of
 * them and whether the pair is a trigger, which gets no push. Rays walk the same grid last. Init
 * creates the grid and looks up the filters and pools, so it must come before Run; Destroy
 * releases the grid.
 */
#include "battle/world/physics/Physic2DSystem.h"

#include "battle/world/GameStatus.h"
#include "battle/world/physics/GameCollision.h"
#include "engine/core/Log.h"
#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace GameSystems {

using namespace BroadPhasePhysic2D;
using GameComponents::Physic2D::ColliderType;

namespace {

// Inverse mass is zero for a body that cannot be moved, hence the test against a tiny tolerance
// and not for a large mass.
bool IsStatic(const GameComponents::Physic2D::RigBodyComponent& body) {
    return std::fabs(body.InvMass()) <= MathHelper::EPSILON;
}

// Two bodies at the same spot have no direction between them; zero avoids dividing by a zero
// length.
glm::vec2 UnitOrZero(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec2(0.0f);
}

} // namespace

Physic2DSystem::Physic2DSystem() : chunksBuffer(RayBufferSize), pointsBuffer(RayBufferSize) {}

void Physic2DSystem::Init(engine::ecs::Systems& systems) {
    using engine::ecs::Exclude;
    engine::ecs::World& world = systems.GetWorld();
    bpChunks = std::make_unique<BroadphaseSAP>();
    // Bodies without a ref are the ones not yet in the grid; adding the ref takes them out of this
    // filter.
    initFilter = &world.GetFilter<Transform, Collider, RigBody>(Exclude<BroadphaseRef>{});
    // Bodies with the static component are entered in the grid once and then left out of the
    // per-frame move.
    updateFilter = &world.GetFilter<Transform, Collider, RigBody, BroadphaseRef>(
        Exclude<GameComponents::Physic2D::RigBodyStaticComponent, GameComponents::Common::DirtyComponent>{});
    rayFilter = &world.GetFilter<Ray, Transform>();
    refFilter = &world.GetFilter<BroadphaseRef>();
    transformPool = &world.GetPool<Transform>();
    colliderPool = &world.GetPool<Collider>();
    rigBodyPool = &world.GetPool<RigBody>();
    refPool = &world.GetPool<BroadphaseRef>();
    rayPool = &world.GetPool<Ray>();
}

void Physic2DSystem::Run(engine::ecs::Systems&) {
    // While stopped, the contact sets are not aged either, so this system raises no exits during a
    // pause.
    if (!GameStatus::IsRunning) {
        return;
    }
    // The order matters: new bodies need a ref before they can be moved, pairs must come from the
    // updated boxes, and ResloveCollisions reads the pair list in place, so it is cleared last.
    InitBroadphaseRef();
    MoveAndPlace();
    CalculatePair();
    ResloveCollisions();
    Raytracing();
    ClearPairs();
}

void Physic2DSystem::Destroy(engine::ecs::Systems&) {
    if (bpChunks == nullptr) {
        return;
    }
    // The refs outlive the grid, so they are emptied first and none is left pointing at it.
    for (int entity : refFilter->Entities()) {
        BroadphaseRef& ref = refPool->Get(entity);
        ref.grid = nullptr;
        ref.Chunks.clear();
    }
    bpChunks.reset();
}

int Physic2DSystem::BoxOf(int entity, const Collider& collider, const Transform& transform) const {
    // Only rectangles pass on their rotation; other shapes are boxed as if unrotated.
    const float rotation = collider.ColliderType == ColliderType::Rect ? transform.rotation : 0.0f;
    return bpChunks->NewBox(entity, collider.Size(), transform.position, collider.Offset(), rotation,
                            transform.isFlipX);
}

void Physic2DSystem::InitBroadphaseRef() {
    for (int entity : initFilter->Entities()) {
        const Collider& collider = colliderPool->Get(entity);
        const int box = BoxOf(entity, collider, transformPool->Get(entity));
        const bool isStatic = IsStatic(rigBodyPool->Get(entity));
        // The box must exist by now, as Enter files the body under the box's index.
        bpChunks->Enter(refPool->Add(entity), entity, collider.Layer, isStatic, box);
    }
}

// The first walk moves each body and updates its box, the second places the boxes the grid kept: a
// body's move and placing read nothing of another body, so the order is that of one walk per step.
// A body's box is at its entity's index, so one that keeps its cells or stays outside is placed
// without its ref.
void Physic2DSystem::MoveAndPlace() {
    const float dt = GameStatus::DeltaTime();
    BroadphaseSAP& grid = *bpChunks;
    BroadphaseSAP::Screening screening = grid.BeginScreening();
    engine::ecs::ForEach(
        *updateFilter,
        [&screening, dt](int entity, Transform& transform, Collider& collider, RigBody& body) {
            // Spelled out per axis, in the vector forms' order of operations, so every result is the
            // same to the bit while the walk keeps its values in registers.
            const float impulseRate = 12.0f * dt;
            const float px = transform.position.x + dt * (body.Velocity.x + body.Inertia.x + body.Impulse.x);
            const float py = transform.position.y + dt * (body.Velocity.y + body.Inertia.y + body.Impulse.y);
            transform.position = {px, py};
            // Both fade toward zero after this frame's move has used them, impulse twelve times as
            // fast as inertia. With dt 0.02, an inertia of 10 falls to 9.8 and an impulse of 10 to
            // 7.6.
            body.Inertia = {body.Inertia.x + dt * (0.0f - body.Inertia.x),
                            body.Inertia.y + dt * (0.0f - body.Inertia.y)};
            body.Impulse = {body.Impulse.x + impulseRate * (0.0f - body.Impulse.x),
                            body.Impulse.y + impulseRate * (0.0f - body.Impulse.y)};
            AABB box;
            if (collider.ColliderType == ColliderType::Rect && transform.rotation != 0.0f) {
                box.Update(collider.Size(), transform.position, collider.Offset(), transform.rotation,
                           transform.isFlipX);
            } else {
                // Size counts as a half extent here: x 10, offset 1 and size 2 give a box from 9
                // to 13. The absolute values keep Min at or below Max for a negative size.
                const glm::vec2 size = collider.Size();
                const glm::vec2 offset = collider.Offset();
                const float ex = std::fabs(size.x);
                const float ey = std::fabs(size.y);
                box.Min = {(px + offset.x) - ex, (py + offset.y) - ey};
                box.Max = {(px + offset.x) + ex, (py + offset.y) + ey};
            }
            screening.Keep(entity, box);
        },
        *transformPool, *colliderPool, *rigBodyPool);
    // Settling reads nothing but the body's own box and cells, so the moves can wait for all of it.
    // A move reads the body's ref and cells, scattered in memory: each is fetched a few moves ahead.
    movers.clear();
    for (const int entity : grid.Screened(screening)) {
        // A false answer means the body still needs a full Move, which is the only part that
        // touches its ref.
        if (!grid.Settle(entity)) {
            movers.push_back(entity);
        }
    }
    const std::size_t count = movers.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Fetched in two stages, since finding a body's cells means reading its ref first. At k =
        // 0 the slots of mover 4 and the cells of mover 2 are requested; the bounds checks stop
        // both near the end of the list.
        if (k + 4 < count) {
            __builtin_prefetch(refPool->Slot(movers[k + 4]));
            __builtin_prefetch(colliderPool->Slot(movers[k + 4]));
            __builtin_prefetch(rigBodyPool->Slot(movers[k + 4]));
        }
        if (k + 2 < count) {
            grid.Prefetch(*refPool->Slot(movers[k + 2]));
        }
        const int entity = movers[k];
        grid.Move(*refPool->Slot(entity), colliderPool->Slot(entity)->Layer,
                  IsStatic(*rigBodyPool->Slot(entity)));
    }
}

void Physic2DSystem::CalculatePair() {
    bpChunks->CalculatePair();
}

void Physic2DSystem::ClearPairs() {
    bpChunks->ClearPairs();
}

// Picks the test by shape pair and leaves its result in info. A false return means a shape has no
// test, not that the bodies missed each other; a miss is told by info.Hit.
bool Physic2DSystem::Contact(const Side& a, const Side& b, ContactInfo& info) {
    const Collider& ca = *a.collider;
    const Collider& cb = *b.collider;
    const Transform& ta = *a.transform;
    const Transform& tb = *b.transform;
    const bool circleA = ca.ColliderType == ColliderType::Circle;
    const bool circleB = cb.ColliderType == ColliderType::Circle;
    const bool rectA = ca.ColliderType == ColliderType::Rect;
    const bool rectB = cb.ColliderType == ColliderType::Rect;
    if (circleA && circleB) {
        CollistionHelper::OnCircleCircleCollision(ca, ta, cb, tb, info);
    } else if (circleA && rectB) {
        CollistionHelper::OnCircleRectCollision(ca, ta, cb, tb, info);
    } else if (rectA && circleB) {
        // The helper takes the circle first, so the bodies are swapped and the normal is turned
        // round to point from a to b again: (1, 0) becomes (-1, 0).
        CollistionHelper::OnCircleRectCollision(cb, tb, ca, ta, info);
        info.Normal = -info.Normal;
    } else if (rectA && rectB) {
        CollistionHelper::OnRectRectCollision(ca, ta, cb, tb, info);
    } else {
        engine::log::Error("physics: collider shape {} of entity {} is neither circle nor rectangle",
                           static_cast<int>(circleA || rectA ? cb.ColliderType : ca.ColliderType),
                           circleA || rectA ? b.entity : a.entity);
        return false;
    }
    return true;
}

// Shares the response by inverse mass. It changes inertia and position but not velocity, and
// leaves the grid's boxes alone; the next MoveAndPlace works from the corrected positions.
void Physic2DSystem::Respond(const Side& a, const Side& b, const ContactInfo& info, float dt) {
    RigBody& bodyA = *rigBodyPool->Slot(a.entity);
    RigBody& bodyB = *rigBodyPool->Slot(b.entity);
    const float imA = bodyA.InvMass();
    const float imB = bodyB.InvMass();
    // Two bodies that both became immovable after they met have no share to divide.
    if (imA + imB == 0.0f) {
        return;
    }
    // Only the body with the lower CollistionLevel gives way, and on a tie both do. Levels 1 and 2
    // give fA = imA and fB = 0.
    const float fA = bodyA.CollistionLevel <= bodyB.CollistionLevel ? imA : 0.0f;
    const float fB = bodyB.CollistionLevel <= bodyA.CollistionLevel ? imB : 0.0f;
    const glm::vec2 n = info.Normal;
    // Velocities (3, 0) and (-1, 0), normal (1, 0) and inverse masses of 1 give j = 4 / 2 = 2.
    // With dt 0.02, a then loses 0.04 of inertia along the normal and b gains 0.04.
    const float j = -glm::dot(bodyB.Velocity - bodyA.Velocity, n) / (imA + imB);
    bodyA.Inertia -= n * j * dt * fA;
    bodyB.Inertia += n * j * dt * fB;
    // Only half the overlap is corrected per call. A penetration of 0.4 with inverse masses of 1
    // gives a push of 0.1, so if both bodies move, 0.2 remains.
    const glm::vec2 push = n * (info.Penetration / (imA + imB)) * 0.5f;
    Transform& ta = *a.transform;
    Transform& tb = *b.transform;
    // Taken before either position changes, so both tests below use the same direction.
    const glm::vec2 d = UnitOrZero(tb.position - ta.position);
    // A body heading away from the other is not pushed. A zero Direction or coinciding centres
    // give a dot product of 0, which passes both tests.
    if (glm::dot(d, bodyA.Direction) >= 0.0f) {
        ta.position -= push * fA;
    }
    if (glm::dot(d, bodyB.Direction) <= 0.0f) {
        tb.position += push * fB;
    }
}

void Physic2DSystem::ResloveCollisions() {
    // Must precede the first HandleEvent, or this frame's contacts would be compared with the
    // wrong set.
    GameCollision::DecreEvent();
    const float dt = GameStatus::DeltaTime();
    ContactInfo info;
    const std::span<const BroadphasePair> pairs = bpChunks->Pairs().Items();
    // Each body's slots are looked up once per pair (pages never move, so the pointers hold while
    // listeners run); what a listener took apart is checked once more before the response.
    const auto side = [this](int entity) {
        const bool whole = colliderPool->Has(entity) && transformPool->Has(entity);
        return Side{entity, whole ? colliderPool->Slot(entity) : nullptr,
                    whole ? transformPool->Slot(entity) : nullptr};
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Side a = side(pairs[i].EntityA());
        const Side b = side(pairs[i].EntityB());
        // An earlier listener may have stripped a body that is still named in the pair list.
        if (a.collider == nullptr || b.collider == nullptr) {
            continue;
        }
        if (!Contact(a, b, info)) {
            break;
        }
        if (!info.Hit) {
            continue;
        }
        // Copied before listeners run, so the trigger check below does not depend on the colliders
        // still being there.
        const int layerA = a.collider->Layer;
        const int layerB = b.collider->Layer;
        // Comes before the trigger check, so triggers raise events too and skip only the push.
        GameCollision::HandleEvent(a.entity, b.entity, layerA, layerB, info);
        if (GameCollision::CheckTrigger(layerA, layerB)) {
            continue;
        }
        // Respond reads its slots without asking whether they are filled, so every component it
        // uses is confirmed here.
        if (rigBodyPool->Has(a.entity) && rigBodyPool->Has(b.entity) && transformPool->Has(a.entity) &&
            transformPool->Has(b.entity)) {
            Respond(a, b, info, dt);
        }
    }
    // Only after the last pair is it known which of the previous contacts were not renewed.
    GameCollision::HandleExitEvent();
}

// The grid counts its cells from the world-bounds centre, so rays are walked in that frame too and
// meet the chunks that hold the bodies.
void Physic2DSystem::Raytracing() {
    const AABBStruct& bounds = BroadphaseHelper::WorldBounds;
    // Bounds from -10 to 30 on an axis give a centre of 10, so a source at 25 is walked from 15.
    const glm::vec2 centre{(bounds.Min.x + bounds.Max.x) / 2.0f, (bounds.Min.y + bounds.Max.y) / 2.0f};
    for (int entity : rayFilter->Entities()) {
        Ray& ray = rayPool->Get(entity);
        const Transform& transform = transformPool->Get(entity);
        // Cleared up front, so a ray that meets nothing reports no hit; HitPoint keeps its old
        // value then.
        ray.Hit = false;
        ray.Source = transform.position;
        ray.Rotation = transform.rotation;
        // A ray entity without a collider gets -1, which CheckCollistion answers with false, so it
        // hits nothing.
        const int rayLayer = colliderPool->Has(entity) ? colliderPool->Get(entity).Layer : -1;
        Ray shifted = ray;
        shifted.Source = ray.Source - centre;
        int length = 0;
        // Only the grid walk uses the shifted copy; the shape tests below take the ray in world
        // coordinates.
        CollistionHelper::RayTrace(shifted, chunksBuffer, pointsBuffer, length);
        float best = std::numeric_limits<float>::max();
        // Points c and c + 1 bound the ray's stretch in chunk c, so the last point serves only as
        // an end.
        for (int c = 0; c + 1 < length; ++c) {
            const SAPChunk& chunk = bpChunks->GetOrCreateChunk(chunksBuffer[c]);
            const glm::vec2 p0 = pointsBuffer[c] + centre;
            const glm::vec2 p1 = pointsBuffer[c + 1] + centre;
            // The ray may run in any direction, so the corners are sorted per axis: (5, 2) to (1,
            // 4) gives lo (1, 2) and hi (5, 4).
            const glm::vec2 lo = glm::min(p0, p1);
            const glm::vec2 hi = glm::max(p0, p1);
            for (const BroadphaseAABB& item : chunk.Items) {
                if (item.Entity < 0 || item.Entity == entity || !colliderPool->Has(item.Entity) ||
                    !transformPool->Has(item.Entity)) {
                    continue;
                }
                const AABB& box = bpChunks->Box(item.AABB);
                // The cheap box and layer tests come first and spare most of the shape tests their
                // work.
                if (!BoxesOverlap(lo, hi, box.Min, box.Max) ||
                    !GameCollision::CheckCollistion(rayLayer, item.Layer)) {
                    continue;
                }
                const Collider& collider = colliderPool->Get(item.Entity);
                const Transform& other = transformPool->Get(item.Entity);
                glm::vec2 q{0.0f};
                const bool hit = collider.ColliderType == ColliderType::Circle
                                     ? CollistionHelper::OnCircleIntersection(ray, collider, other, q)
                                     : CollistionHelper::OnRectIntersection(ray, collider, other, q);
                // Measured from where this stretch begins, and left squared because it is only
                // compared. It counts only when hit is true.
                const float distSq = glm::dot(q - p0, q - p0);
                if (hit && distSq < best) {
                    ray.HitPoint = q;
                    best = distSq;
                }
            }
            // A changed best means this chunk gave a hit, so the later chunks are not searched.
            if (best < std::numeric_limits<float>::max()) {
                ray.Hit = true;
                break;
            }
        }
    }
}

} // namespace GameSystems
