/*
 * Moves bullets along their paths, one class per kind of movement. OnInit takes the launch state
 * and the row's parameters, and OnUpdate then advances the transform by the frame time. The
 * objects are pooled, so OnInit must set again whatever state an earlier flight left behind. Some
 * paths copy the bullet's speed at the start and ignore later changes, while the straight and
 * circling ones read it every frame.
 */
#include "battle/rules/BulletMovements.h"

#include "battle/rules/BattleServices.h"
#include "battle/world/GameMgr.h"
#include "battle/world/camera/CameraService.h"
#include "shell/math/MathHelper.h"

#include <cmath>
#include <numbers>
#include <span>

using GameComponents::Common::TransformComponent;

namespace {

glm::vec2 Circle(float angle) {
    return glm::vec2(std::cos(angle), std::sin(angle));
}

BroadPhasePhysic2D::AABBStruct View() {
    const CameraService* camera = BattleService<CameraService>();
    return camera != nullptr ? camera->CameraBounds() : BroadPhasePhysic2D::AABBStruct{};
}

} // namespace

void BulletMovement::Release() {
    // The object hands itself to the pool, so the caller must not use it afterwards.
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this));
}

float BulletMovement::Param(const BulletNormal& bullet, int index, float fallback) {
    return MathHelper::GetArrayValue(std::span<const float>(bullet.Config().MoveParams), index, fallback);
}

glm::vec2 BulletMovement::OwnerPosition(const BulletNormal& bullet) {
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    // An owner without a transform counts as standing at the world origin, so bullets that follow
    // or circle it go there.
    return transforms.Has(bullet.OwnerEntity()) ? transforms.Get(bullet.OwnerEntity()).position
                                                : glm::vec2(0.0f);
}

void BulletMovementNone::OnInit(BulletNormal& bullet) {
    bullet.SetWarningPosition(bullet.Attrs().position);
}

void BulletMovementFollow::OnUpdate(float, TransformComponent& transform, BulletNormal& bullet) {
    transform.position = OwnerPosition(bullet);
}

void BulletMovementLine::OnInit(BulletNormal&) {
    direction = MathHelper::up2;
    camerService = BattleService<CameraService>();
}

void BulletMovementLine::OnUpdate(float dt, TransformComponent& transform, BulletNormal& bullet) {
    const BulletAttribute& attributes = bullet.Attrs();
    const GameConfig::Internal::BulletCfg& config = bullet.Config();
    // Read again each frame, so a new direction on the bullet takes effect at once; a zero one
    // becomes up.
    direction = attributes.direction == glm::vec2(0.0f) ? MathHelper::up2 : attributes.direction;
    const bool screen =
        (static_cast<int>(config.RefType) & static_cast<int>(GameConfig::Enum::BulletRefType::SCREEN)) != 0;
    // The cheap conditions come first, so the view's edges are tested only for bullets that may
    // still bounce.
    if (screen && camerService != nullptr && bullet.CheckReflectTimes() &&
        camerService->CalculateReflect(transform.position, attributes.size, transform.rotation, direction)) {
        // The bullet is told the new direction because the next frame starts again from its
        // attributes, not from this member.
        bullet.OnReflect(direction);
    }
    // Not normalised: the direction's length scales the speed.
    transform.position += direction * attributes.moveSpeed * dt;
    // A row with its own spin keeps its rotation; otherwise the bullet faces its travel. The
    // circling paths use the same test.
    if (config.RotateSpeed == 0.0f) {
        transform.rotation = MathHelper::Angle(direction);
    }
}

void BulletMovementCenCurve::OnInit(BulletNormal& bullet) {
    direction = bullet.Attrs().direction;
    // The end direction is fixed at launch, a quarter turn away by default.
    finalDirection = MathHelper::Direction(MathHelper::Angle(direction) +
                                           Param(bullet, 0, std::numbers::pi_v<float> / 2.0f));
    directionSpeed = Param(bullet, 1, 1.0f);
    speed = bullet.Attrs().moveSpeed;
}

void BulletMovementCenCurve::OnUpdate(float dt, TransformComponent& transform, BulletNormal&) {
    // Each frame closes a share of the remaining gap: rate 1 and a 0.02 s frame close 2 percent.
    // The vector is not normalised, so the bullet slows in mid-turn: halfway from (1, 0) to (0, 1)
    // it is (0.5, 0.5), about 0.71 long.
    direction += (finalDirection - direction) * directionSpeed * dt;
    transform.position += direction * speed * dt;
}

void BulletMovementGyration::OnInit(BulletNormal& bullet) {
    speed = bullet.Attrs().moveSpeed;
    direction = bullet.Attrs().direction;
    dampingSpeed = Param(bullet, 0, 10.0f);
    rotateSpeed = Param(bullet, 1, 10.0f);
}

void BulletMovementGyration::OnUpdate(float dt, TransformComponent& transform, BulletNormal&) {
    // Speed and spin lose the same amount. With speed 5, spin 10 and damping 10, after half a
    // second the speed is 0 and the spin 5, and from then on the bullet moves backwards.
    const float damping = dampingSpeed * dt;
    speed -= damping;
    rotateSpeed -= damping;
    transform.position += direction * speed * dt;
    transform.rotation += rotateSpeed * dt;
}

void BulletMovementParabola::OnInit(BulletNormal& bullet) {
    // Only the horizontal part of the launch direction counts; the vertical part is set to 1, so
    // the speed alone decides between rising and falling.
    direction = glm::vec2(bullet.Attrs().direction.x, 1.0f);
    angle = MathHelper::Angle(bullet.Attrs().direction);
    gravitySpeed = Param(bullet, 0, 9.8f);
    maxAngle = Param(bullet, 0, 20.0f) * direction.x + angle;
    turn = false;
    speed = bullet.Attrs().moveSpeed;
}

void BulletMovementParabola::OnUpdate(float dt, TransformComponent& transform, BulletNormal&) {
    speed -= gravitySpeed * dt;
    angle += (maxAngle - angle) * dt;
    // Falling: the speed changes sign, so the horizontal sense is kept by flipping it too.
    if (speed <= 0.0f && !turn) {
        // The flag allows one flip per flight; without it the horizontal sense would change every
        // frame of the fall. A sideways part of 0.5 gives 1 at speed 2, and -0.5 still gives 1 at
        // speed -2.
        turn = true;
        direction.x = -direction.x;
    }
    transform.position += direction * speed * dt;
    transform.rotation = angle;
}

void BulletMovementSpiral::OnInit(BulletNormal& bullet) {
    // The spiral starts on the owner, whatever the launch position; that position only sets the
    // starting angle.
    radius = 0.0f;
    angle = MathHelper::Angle(bullet.Attrs().position, OwnerPosition(bullet));
    radiusSpeed = Param(bullet, 0, 1.0f);
}

void BulletMovementSpiral::OnUpdate(float dt, TransformComponent& transform, BulletNormal& bullet) {
    radius += radiusSpeed * dt;
    // The bullet's speed turns it around the owner, in radians per second.
    angle += bullet.Attrs().moveSpeed * dt;
    const glm::vec2 next = OwnerPosition(bullet) + radius * Circle(angle);
    if (bullet.Config().RotateSpeed == 0.0f) {
        // The heading needs the previous position, so it is taken before the new one is stored.
        transform.rotation = MathHelper::Angle(next, transform.position);
    }
    transform.position = next;
}

void BulletMovementWheelFollow::OnInit(BulletNormal& bullet) {
    maxRadius = Param(bullet, 0, 2.0f);
    radius = 0.0f;
    angle = MathHelper::Angle(bullet.Attrs().position, OwnerPosition(bullet));
    expandTime = Param(bullet, 1, 0.25f);
    backTime = Param(bullet, 2, 0.25f);
    tempDt = 0.0f;
    // A back time of 0 turns the return off, which also keeps the division by backTime from
    // running.
    needBack = backTime > 0.0f;
    needRealase = true;
}

void BulletMovementWheelFollow::OnUpdate(float dt, TransformComponent& transform, BulletNormal& bullet) {
    // The bullet's speed is an angular speed here.
    angle += bullet.Attrs().moveSpeed * dt;
    if (needRealase) {
        if (radius < maxRadius) {
            tempDt += dt;
            // Growth is linear: radius 2 in 0.25 s stands at 0.8 after 0.1 s. The step that
            // crosses the limit may land past it, and the next expanding frame sets it to the
            // limit.
            radius = maxRadius * tempDt / expandTime;
        } else {
            radius = maxRadius;
        }
        if (needBack && bullet.GetMaxDuration() - bullet.Attrs().druation <= backTime) {
            needRealase = false;
            // The timer is shared by both phases, so it restarts for the return.
            tempDt = 0.0f;
        }
    }
    // Not an else: the return begins in the same frame that ends the expansion. It stops once the
    // radius is no longer positive.
    if (!needRealase && radius > 0.0f && needBack) {
        tempDt += dt;
        radius = maxRadius * (1.0f - tempDt / backTime);
    }
    const glm::vec2 owner = OwnerPosition(bullet);
    transform.position = owner + radius * Circle(angle);
    if (bullet.Config().RotateSpeed == 0.0f) {
        transform.rotation = MathHelper::Angle(transform.position, owner);
    }
}

void BulletMovementCurve::OnInit(BulletNormal& bullet) {
    const float spread = Param(bullet, 0, 2.0f);
    // Spreads the random number evenly to both sides: with spread 2, a draw of 0.75 gives 4 * 0.75
    // - 2 = 1.
    const float side = 2.0f * spread * MathHelper::random.NextFloat() - spread;
    const float nearest = Param(bullet, 1, 3.0f);
    const float length = nearest + (Param(bullet, 2, 4.0f) - nearest) * MathHelper::random.NextFloat();
    Lay(bullet, side, length, Param(bullet, 3, 0.3f));
}

void BulletMovementCurve::Lay(BulletNormal& bullet, float side, float length, float duration) {
    p1 = bullet.Attrs().position;
    // The middle control point is offset along the world axes, not relative to the throw: sideways
    // by side and one unit down.
    p2 = p1 + glm::vec2(side, -1.0f);
    p3 = p1 + bullet.Attrs().direction * length;
    maxTime = duration;
    time = 0.0f;
    // The warning marks the landing point, known as soon as the curve is laid.
    bullet.SetWarningPosition(p3);
}

void BulletMovementCurve::OnUpdate(float dt, TransformComponent& transform, BulletNormal& bullet) {
    time += dt;
    // Not held at 1: the last frame may land a little past the end.
    const float t = time / maxTime;
    const glm::vec2 next = MathHelper::Bezier(p1, p2, p3, t);
    // Faces along the step just made, so the old position must still be in the transform.
    transform.rotation = MathHelper::Angle(next, transform.position);
    transform.position = next;
    if (t >= 1.0f) {
        bullet.Exit();
    }
}

void BulletMovementSnake::OnInit(BulletNormal& bullet) {
    const float side = 4.0f * MathHelper::random.NextFloat() - 2.0f;
    // The snake reads its list differently from the plain curve: the third entry is the exact
    // length and the second the duration. A shorter list draws a length from 3 upwards.
    const float length = bullet.Config().MoveParams.size() >= 3 ? bullet.Config().MoveParams[2]
                                                                : 3.0f + MathHelper::random.NextFloat();
    Lay(bullet, side, length, Param(bullet, 1, 0.3f));
}

void BulletMovementWheelLocked::OnInit(BulletNormal&) {
    maxTime = 1.0f;
    // Zero makes the next update choose the first leg.
    time = 0.0f;
}

void BulletMovementWheelLocked::OnUpdate(float dt, TransformComponent& transform, BulletNormal& bullet) {
    // A time of zero marks the start of a leg: target, bend and duration are drawn once here and
    // kept until it ends.
    if (time == 0.0f) {
        bullet.GetRandomTargetPosition(View(), targetPoint);
        p1 = transform.position;
        const float turnFrom = Param(bullet, 0, -2.0f);
        const float a = MathHelper::Angle(p1, targetPoint) + turnFrom +
                        (Param(bullet, 1, 2.0f) - turnFrom) * MathHelper::random.NextFloat();
        const float reachFrom = Param(bullet, 2, 3.0f);
        // The bend point lies farther off than the target, so the leg swings wide: at distance 5
        // with the defaults, a draw of 0.5 gives 5 + 3 + 1.5 = 9.5.
        const float reach = glm::length(targetPoint - p1) + reachFrom +
                            (Param(bullet, 3, 6.0f) - reachFrom) * MathHelper::random.NextFloat();
        p2 = p1 + MathHelper::Direction(a) * reach;
        const float shortest = Param(bullet, 4, 0.5f);
        maxTime = shortest + (Param(bullet, 5, 1.5f) - shortest) * MathHelper::random.NextFloat();
    }
    // The leg's first frame sits at its start.
    const float t = time / maxTime;
    time += dt;
    const glm::vec2 next = MathHelper::Bezier(p1, p2, targetPoint, t);
    transform.rotation = MathHelper::Angle(next, transform.position);
    transform.position = next;
    if (t >= 1.0f) {
        // The next update starts a new leg from wherever this frame left the bullet, even if
        // slightly past the target.
        time = 0.0f;
    }
}
