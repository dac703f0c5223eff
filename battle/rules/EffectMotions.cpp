/*
 * Moves entities by three effects. The jump writes the owner's position itself on each update,
 * whereas the rush and the strike act on physics bodies: the rush starts a move and stops it when
 * its time is up, and the strike sets one impulse during init and ends. Missing rows, bodies or
 * targets lead to no motion, not to an error in the caller.
 */
#include "battle/rules/EffectMotions.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectParmas.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "config/battle/MotionTables.h"
#include "shell/ConfigMgr.h"
#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>

using GameComponents::Physic2D::RigBodyComponent;

namespace {

// A motion over no time cannot be stepped; such a row is refused.
template <typename Cfg> const Cfg* Timed(const Cfg* row, std::string_view kind) {
    // Written as a negated test so that a NaN duration is refused along with zero and negative
    // ones.
    if (row != nullptr && !(row->Duration > 0.0f)) {
        engine::log::Error("{} row {}: Duration {} is not above 0; the effect does nothing", kind, row->ID,
                           row->Duration);
        return nullptr;
    }
    return row;
}

RigBodyComponent* BodyOf(int entity) {
    auto& bodies = GameMgr::Instance().World().GetPool<RigBodyComponent>();
    return entity >= 0 && bodies.Has(entity) ? &bodies.Get(entity) : nullptr;
}

} // namespace

void EffectJump::OnInit() {
    EffectBase::OnInit();
    time = 0.0f;
    config = Timed(Row(ConfigMgr::Instance().Tables().InEffectJump()), "InEffectJump");
    const CameraService* camera = BattleService<CameraService>();
    // Without a row, a camera or a target the jump ends here, before any point is set; OnUpdate
    // checks isRunning for that reason.
    if (config == nullptr || camera == nullptr ||
        !GetRandomTargetPosition(camera->CameraBounds(), targetPoint)) {
        isRunning = false;
        return;
    }
    startPoint = OwnerPosition();
    // The control point is the middle of the two ends, raised by Height: from (0, 0) to (4, 0)
    // with a Height of 2 it is (2, 2).
    midPoint = (startPoint + targetPoint) * 0.5f + glm::vec2(0.0f, config->Height);
}

void EffectJump::OnUpdate(float dt) {
    EffectBase::OnUpdate(dt);
    if (!isRunning) {
        return;
    }
    time += dt;
    // Not held at 1: the last frame may land a little past the target.
    const float t = time / config->Duration;
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    if (transforms.Has(ownerEntity)) {
        transforms.Get(ownerEntity).position = MathHelper::Bezier(startPoint, midPoint, targetPoint, t);
    }
    // Tested after the move, so the frame that ends the jump still places the owner.
    if (t >= 1.0f) {
        isRunning = false;
    }
}

void EffectRush::OnInit() {
    EffectBase::OnInit();
    time = 0.0f;
    config = Timed(Row(ConfigMgr::Instance().Tables().InEffectRush()), "InEffectRush");
    if (config == nullptr) {
        isRunning = false;
        return;
    }
    if (RigBodyComponent* body = BodyOf(casterEntity)) {
        // Speed is distance over time: 6 units in 0.5 seconds asks for 12. The direction is taken
        // once, at the start.
        body->TryMove(GetDir(config->EmitterDir), config->Distance / config->Duration);
    }
}

void EffectRush::OnUpdate(float dt) {
    EffectBase::OnUpdate(dt);
    if (!isRunning) {
        return;
    }
    time += dt;
    if (time >= config->Duration) {
        // The body is looked up again because it may have gone during the rush.
        if (RigBodyComponent* body = BodyOf(casterEntity)) {
            body->Velocity = glm::vec2(0.0f);
        }
        isRunning = false;
    }
}

void EffectStrike::OnInit() {
    EffectBase::OnInit();
    // Set before the checks, so each early return below also ends the effect.
    isRunning = false;
    EffectParmas::TargetInfo hit;
    if (!GetUserParmas(hit)) {
        return;
    }
    auto& pools = GameMgr::Instance().Pool();
    if (!pools.CasterPool->Has(hit.target) || !pools.TransformPool->Has(hit.target)) {
        return;
    }
    const auto& target = pools.CasterPool->Get(hit.target);
    if (target.attributes && target.attributes->GetValue<bool>(AttrCharMap::IMMUNE_CTRL)) {
        return;
    }
    const glm::vec2 away = pools.TransformPool->Get(hit.target).position - OwnerPosition();
    // Normalizing a zero vector would divide by zero; with both at the same spot the impulse is
    // zero instead.
    const glm::vec2 direction = glm::length(away) > 0.0f ? glm::normalize(away) : glm::vec2(0.0f);
    RigBodyComponent* casterBody = BodyOf(casterEntity);
    RigBodyComponent* targetBody = BodyOf(hit.target);
    // Equal levels still push; only a target of a higher level stands firm. Strength 30 gives an
    // impulse of length 3, which replaces the one the body held.
    if (casterBody != nullptr && targetBody != nullptr &&
        casterBody->CollistionLevel >= targetBody->CollistionLevel) {
        targetBody->Impulse = direction * static_cast<float>(id) * ImpulsePerStrength;
    }
}
