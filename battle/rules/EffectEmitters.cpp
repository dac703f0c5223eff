/*
 * Fires a row's number of bullets over time, in a circle, along a line or at points. The shared
 * OnUpdate waits out the delay, lets the kind prepare its frame through OnFrame, then calls Fire
 * as often as the interval permits and ends the effect once the count is reached. Kinds supply
 * their table and the placement of a single bullet. Because Fire can read config and count, it
 * runs only with a row present and before the count goes up.
 */
#include "battle/rules/EffectEmitters.h"

#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectParmas.h"
#include "battle/world/camera/CameraService.h"
#include "config/battle/EmitterTables.h"
#include "shell/ConfigMgr.h"
#include "shell/math/MathHelper.h"

template <typename Cfg> void EffectEmitter<Cfg>::OnInit() {
    EffectBase::OnInit();
    config = Row(Table());
    interval = 0.0f;
    count = 0;
    delay = 0.0f;
}

template <typename Cfg> void EffectEmitter<Cfg>::OnUpdate(float dt) {
    EffectBase::OnUpdate(dt);
    if (config == nullptr) {
        isRunning = false;
        return;
    }
    // The update that completes the delay still returns. With Delay 0.5 and steps of 0.2, delay
    // reaches 0.6 on the third update and firing can begin on the fourth.
    if (config->Delay > 0.0f && delay < config->Delay) {
        delay += dt;
        return;
    }
    OnFrame();
    // Time is normally added once per update. As interval drops to 0 after a shot and the surplus
    // is lost, an Interval of 0.1 with steps of 0.25 gives one bullet per update.
    if (!countsWhileFiring) {
        interval += dt;
    }
    while (count < config->Count) {
        // Here each pass adds the step again, so a step longer than the interval fires all
        // remaining bullets in one update.
        if (countsWhileFiring) {
            interval += dt;
        }
        // An Interval of 0 never breaks out, which releases the full count at once. Otherwise the
        // elapsed time must exceed the interval, not just equal it.
        if (config->Interval != 0.0f && interval <= config->Interval) {
            break;
        }
        interval = 0.0f;
        Fire();
        ++count;
    }
    if (count >= config->Count) {
        isRunning = false;
    }
}

// The shared members are defined in this source file, so a kind with a new row type needs its
// instantiation here.
template class EffectEmitter<GameConfig::Internal::EffectEmitterCircleCfg>;
template class EffectEmitter<GameConfig::Internal::EffectEmitterLineCfg>;
template class EffectEmitter<GameConfig::Internal::EffectEmitterPointCfg>;

void EffectEmitterCircle::OnInit() {
    EffectEmitter::OnInit();
    // The start direction is taken once, in degrees, so the sweep keeps its reference even if the
    // aim would change later. The bullet's centre point is still read afresh for each shot.
    startAngle =
        config != nullptr ? MathHelper::Angle(GetDir(config->EmitterDir)) * MathHelper::Rad2Deg : 0.0f;
}

const GameConfig::InEffectEmitterCircle& EffectEmitterCircle::Table() const {
    return ConfigMgr::Instance().Tables().InEffectEmitterCircle();
}

void EffectEmitterCircle::Fire() {
    // Dividing by Count leaves out the end angle: 0 to 360 with four bullets gives 0, 90, 180 and
    // 270, so the first and last do not overlap.
    const float offset = config->Angle.x + (config->Angle.y - config->Angle.x) * static_cast<float>(count) /
                                               static_cast<float>(config->Count);
    // Counter-clockwise sweeps the other way from the same start direction.
    const float angle = config->Clockwise ? startAngle + offset : startAngle - offset;
    const glm::vec2 direction = MathHelper::Direction(angle * MathHelper::Deg2Rad);
    CreateBullet(config->BulletID, OwnerPosition() + direction * config->Radius, direction);
}

const GameConfig::InEffectEmitterLine& EffectEmitterLine::Table() const {
    return ConfigMgr::Instance().Tables().InEffectEmitterLine();
}

void EffectEmitterLine::Fire() {
    const float r1 = MathHelper::random.NextFloat();
    const float r2 = MathHelper::random.NextFloat();
    const float distance = config->DisOffset.x + (config->DisOffset.y - config->DisOffset.x) * r1;
    // The offset is in degrees and Angle returns radians, so the offset is converted before the
    // sum. The direction is asked for again on each shot and can follow a moving aim.
    const float angle =
        (config->AngelOffset.x + (config->AngelOffset.y - config->AngelOffset.x) * r2) * MathHelper::Deg2Rad +
        MathHelper::Angle(GetDir(config->EmitterDir));
    const glm::vec2 direction = MathHelper::Direction(angle);
    EffectParmas::TransformInfo at;
    // A run-time point replaces the owner's position as the base; the random distance is then
    // added along the flight direction.
    const glm::vec2 base = GetUserParmas(at) ? at.position : OwnerPosition();
    CreateBullet(config->BulletID, base + direction * distance, direction);
}

const GameConfig::InEffectEmitterPoint& EffectEmitterPoint::Table() const {
    return ConfigMgr::Instance().Tables().InEffectEmitterPoint();
}

void EffectEmitterPoint::OnFrame() {
    const CameraService* camera = BattleService<CameraService>();
    const BroadPhasePhysic2D::AABBStruct view =
        camera != nullptr ? camera->CameraBounds() : BroadPhasePhysic2D::AABBStruct{};
    // Recomputed before the shots of each update so that they use the current view. The corners
    // are scaled separately, so the box need not stay centred on the view.
    min = view.Min * config->BoundsMinScale;
    max = view.Max * config->BoundsMaxScale;
}

void EffectEmitterPoint::Fire() {
    const float r1 = MathHelper::random.NextFloat();
    const float r2 = MathHelper::random.NextFloat();
    glm::vec2 position;
    // A given point is used as it is. Otherwise, on an axis from 0 to 10 with a draw of 0.25, the
    // bullet lands at 2.5 - 5 = -2.5 from the owner.
    if (EffectParmas::TransformInfo at; GetUserParmas(at)) {
        position = at.position;
    } else {
        // A random point of the scaled box, the box's centre moved onto the owner.
        position = OwnerPosition() + min + (max - min) * glm::vec2(r1, r2) - (min + max) * 0.5f;
    }
    if (config->IsLockTarget) {
        BroadPhasePhysic2D::AABBStruct box;
        box.Min = min;
        box.Max = max;
        // Size holds half the extent, so an axis from 0 to 10 gives 5.
        box.Size = (max - min) * 0.5f;
        // When no target is found, the position chosen above stays and the bullet is still fired.
        if (glm::vec2 target; GetRandomTargetPosition(box, target)) {
            position = target;
        }
    }
    CreateBullet(config->BulletID, position, MathHelper::up2);
}
