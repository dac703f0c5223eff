/*
 * Carries one bullet from its table row to its return to the pool. OnInit stores the row and
 * starting record, fetches a movement and sets up the warning marker. In a pass IsEnable is asked
 * first and OnUpdate follows, while collision callbacks go through OnHit to start effects and
 * bounce. The counters in `attributes` link these steps: updates, hits and bounces raise them, and
 * IsEnable compares them with the row's limits. OnExit reads the row and the record, so it has to
 * run before Clear wipes both.
 */
#include "battle/rules/BulletNormal.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/HeroService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/GameCollision.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "config/battle/BulletTables.h"
#include "shell/ConfigMgr.h"
#include "shell/GameDefine.h"

#include <glm/geometric.hpp>

#include <memory>

using GameComponents::Common::TransformComponent;
using GameComponents::Physic2D::BroadphaseRefComponent;
using GameComponents::Physic2D::RigBodyComponent;
using GameConfig::Enum::BulletRefType;
using GameConfig::Enum::CollistionType;
using Layers = GameDefine::CollisionLayer;

namespace {

// True when the two values share at least one bit, so a row may ask for several kinds at once: a
// set of 3 contains both 1 and 2.
template <typename E> bool HasBit(E set, E bit) {
    return (static_cast<int>(set) & static_cast<int>(bit)) != 0;
}

int HeroEntity() {
    const HeroService* hero = BattleService<HeroService>();
    return hero != nullptr ? hero->heroEntity : -1;
}

} // namespace

void BulletNormal::OnInit(const GameConfig::Internal::BulletCfg& row, int caster, int entity_, int owner,
                          int parent_, float ratio, const BulletAttribute& attributies) {
    config = &row;
    casterEntity = caster;
    entity = entity_;
    ownerEntity = owner;
    parent = parent_;
    damageRaito = ratio;
    attributes = attributies;
    // Objects are reused from a pool, so what an earlier bullet left in these fields is
    // overwritten before anything reads it.
    extraPreDruration = 0.0f;
    autoDeleteTime = AutoDeleteTime;
    running = true;
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    if (caster == HeroEntity() && pools.CasterPool->Has(caster) && pools.CasterPool->Get(caster).attributes) {
        extraPreDruration = pools.CasterPool->Get(caster).attributes->GetValue(
            GameConfig::Enum::Attribute::EXT_PRE_SKILL_KEEP_TIME);
    }
    // Shown where the bullet starts unless its movement puts the marker elsewhere.
    waringPosition = attributes.position;
    if (BulletService* bullets = BattleService<BulletService>()) {
        bulletMoveAction = bullets->GetNormalMoveAction(row.MoveType);
    }
    // Runs after the fields above are set, since the movement can read them, and before the marker
    // is created, since it may call SetWarningPosition.
    if (bulletMoveAction != nullptr) {
        bulletMoveAction->OnInit(*this);
    }
    warnEffect = -1;
    if (row.WarnRes) {
        const IResourceContent* content = nullptr;
        warnEffect = mgr.CreateResourceContent(*row.WarnRes, GameDefine::ResourcePath::Effect, waringPosition,
                                               content);
        // Stretches the marker to the bullet's size: size (2, 1) over a border entry of (0.5, 0.5)
        // gives scale (4, 2). A zero side is skipped to avoid dividing by it.
        if (row.AutoWarnSize && content != nullptr && pools.TransformPool->Has(warnEffect)) {
            const glm::vec2 half = content->GetBorder()[0];
            if (half.x > 0.0f && half.y > 0.0f) {
                pools.TransformPool->Get(warnEffect).scale = attributes.size / half;
            }
        }
    }
    effectDelayTime = row.EffectDelayTime;
    for (int skill : row.Skills) {
        mgr.AddSkill(skill, casterEntity, entity, nullptr);
    }
    mgr.PlaySound(row.EnterSound);
}

// Not a pure query: once the caster is gone, a call that passes the limits takes one frame off the
// grace time, so call it once per pass. At 0.1 s a frame the 2 s last about 20 calls. A row limit
// of 0 or less is switched off.
bool BulletNormal::IsEnable() {
    if (config->MaxEffectTimes > 0 && attributes.effectTimes >= config->MaxEffectTimes) {
        return false;
    }
    if (config->Reflect > 0 && attributes.reflectTimes >= config->Reflect) {
        return false;
    }
    if (config->MaxDistance > 0.0f && attributes.distance >= config->MaxDistance) {
        return false;
    }
    if (config->MaxDuration > 0.0f && attributes.druation >= GetMaxDuration()) {
        return false;
    }
    if (GameMgr::Instance().ExistCaster(casterEntity)) {
        return running;
    }
    // A bullet outlives its caster by the grace time at most, whatever its movement says.
    autoDeleteTime -= GameStatus::DeltaTime();
    return autoDeleteTime > 0.0f;
}

void BulletNormal::OnUpdate(float dt, TransformComponent& transform) {
    const glm::vec2 old = transform.position;
    if (bulletMoveAction != nullptr) {
        bulletMoveAction->OnUpdate(dt, transform, *this);
    }
    attributes.distance += glm::length(transform.position - old);
    attributes.druation += dt;
    // A stay hit only raises the flag, and the interval is loaded here at the next update. Until
    // then further stay contacts still hit, so several targets can be struck together. An interval
    // of 0.5 at 0.1 s a frame then takes about five more updates to run out.
    if (attributes.restriction) {
        attributes.restriction = false;
        attributes.effectInterval = config->EffectInterval;
    } else {
        attributes.effectInterval -= dt;
    }
    transform.rotation += config->RotateSpeed * dt;
    // A delayed bullet without a body gets one when the time runs out, and the marker goes at that
    // moment. The inner test succeeds once, because afterwards the outer one fails.
    if (effectDelayTime > 0.0f) {
        effectDelayTime -= dt;
        if (effectDelayTime <= 0.0f) {
            auto& bodies = GameMgr::Instance().World().GetPool<RigBodyComponent>();
            if (!bodies.Has(entity)) {
                bodies.Add(entity).SetMass(config->Mass);
            }
            RemoveWarning();
        }
    }
    if (config->Moment && !isMonmentDelete) {
        isMonmentDelete = true;
        RemoveBodyNextFrame();
    }
}

void BulletNormal::RemoveBodyNextFrame() const {
    GameMgr& mgr = GameMgr::Instance();
    if (!mgr.World().GetPool<RigBodyComponent>().Has(entity)) {
        return;
    }
    // Touches only in the collision pass of its first frame.
    mgr.FrameExecute([bullet = entity] {
        // Works from the captured entity number, not `this`, because the behaviour may be back in
        // the pool by now; the bullet and its components are looked up again for the same reason.
        GameMgr& later = GameMgr::Instance();
        if (!later.Pool().BulletPool->Has(bullet)) {
            return;
        }
        auto& world = later.World();
        if (world.GetPool<RigBodyComponent>().Has(bullet)) {
            world.GetPool<RigBodyComponent>().Del(bullet);
        }
        if (world.GetPool<BroadphaseRefComponent>().Has(bullet)) {
            world.GetPool<BroadphaseRefComponent>().Del(bullet);
        }
        BroadPhasePhysic2D::GameCollision::RemoveEntity(bullet);
    });
}

void BulletNormal::OnEnterCollistion(int entity2, const std::string& layer,
                                     const BroadPhasePhysic2D::ContactInfo& info) {
    if (layer == Layers::MonsterBullet || layer == Layers::HeroBullet) {
        auto& bullets = *GameMgr::Instance().Pool().BulletPool;
        // When this row blocks and the other bullet can be blocked, the other is marked dirty and
        // the contact ends without counting as a hit.
        if (config->BlockBullet && bullets.Has(entity2)) {
            const auto* other =
                ConfigMgr::Instance().Tables().InBullet().GetOrDefault(bullets.Get(entity2).id);
            if (other != nullptr && other->BeBlocked) {
                GameMgr::Instance().SetDirty(entity2, false);
                return;
            }
        }
    }
    if (HasBit(config->CollistionType, CollistionType::ENTER)) {
        OnHit(entity2, layer, info, false);
    }
}

void BulletNormal::OnStatyCollistion(int entity2, const std::string& layer,
                                     const BroadPhasePhysic2D::ContactInfo& info) {
    if (HasBit(config->CollistionType, CollistionType::STAY)) {
        OnHit(entity2, layer, info, true);
    }
}

void BulletNormal::OnHit(int target, const std::string& layer, const BroadPhasePhysic2D::ContactInfo& info,
                         bool stay) {
    GameMgr& mgr = GameMgr::Instance();
    // A running interval holds back stay contacts only; enter contacts ignore it. Leaving here
    // skips the bounce too, so a row without HitEffects does not bounce on contact.
    if (config->HitEffects.empty() || !CheckEffectTimes() || mgr.IsDirty(entity) ||
        (stay && attributes.effectInterval > 0.0f)) {
        return;
    }
    if ((layer == Layers::Hero || layer == Layers::Neutral || layer == Layers::Monster) &&
        !mgr.IsDirty(target) && mgr.Pool().CasterPool->Has(casterEntity)) {
        auto hit = std::make_shared<EffectParmas::HitInfo>();
        hit->position = info.HitPoint;
        hit->layer = layer;
        auto bullet = std::make_shared<EffectParmas::BulletInfo>();
        // Copied before the count below goes up, so the effects see the number of earlier hits.
        bullet->attributes = attributes;
        bullet->entity = entity;
        bullet->id = config->ID;
        const EffectParamList params{hit, std::make_shared<EffectParmas::TargetInfo>(target), bullet};
        const BulletModData* mod = attributes.modData.get();
        // A modification's own hit effects replace the row's, while its extra ones are added: with
        // row A, replacement B and extra C, B and C start; without B, A and C do.
        StartEffects(mod != nullptr && !mod->modHitEffects.empty() ? mod->modHitEffects : config->HitEffects,
                     params);
        if (mod != nullptr) {
            StartEffects(mod->modExtraHitEffects, params);
        }
        ++attributes.effectTimes;
        if (stay) {
            attributes.restriction = true;
        }
        mgr.PlaySound(config->HitSound);
    }
    if (HasBit(config->RefType, BulletRefType::MONSTER) ||
        (layer == Layers::Neutral && HasBit(config->RefType, BulletRefType::NEUTRAL))) {
        // Mirrors the direction at the contact normal, which must have length 1: (1, -1) against
        // (0, 1) has dot product -1 and becomes (1, 1).
        OnReflect(attributes.direction - 2.0f * glm::dot(attributes.direction, info.Normal) * info.Normal);
    }
}

void BulletNormal::StartEffects(const std::vector<GameConfig::Struct::EffetInfo>& effects,
                                const EffectParamList& params) const {
    GameMgr& mgr = GameMgr::Instance();
    for (const auto& effect : effects) {
        mgr.CreateEffect(effect, casterEntity, ownerEntity, parent, damageRaito, params);
    }
}

// In IsEnable 0 means no limit, but here it forbids hits, so such a bullet flies on until
// something else ends it.
bool BulletNormal::CheckEffectTimes() const {
    // 0 never hits; below 0 hits without limit.
    return config->MaxEffectTimes >= 1 ? attributes.effectTimes < config->MaxEffectTimes
                                       : config->MaxEffectTimes < 0;
}

bool BulletNormal::CheckReflectTimes() const {
    return config->Reflect >= 1 ? attributes.reflectTimes < config->Reflect : config->Reflect < 0;
}

// The bonus is a fraction of the row's time: 4 s with a bonus of 0.25 gives 5 s.
float BulletNormal::GetMaxDuration() const {
    return config->MaxDuration * (1.0f + extraPreDruration);
}

void BulletNormal::OnReflect(glm::vec2 direction) {
    attributes.direction = direction;
    ++attributes.reflectTimes;
}

bool BulletNormal::GetRandomTargetPosition(const BroadPhasePhysic2D::AABBStruct& box,
                                           glm::vec2& position) const {
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    const int hero = HeroEntity();
    // The box matters only for the hero's bullets. If the hero has no transform the result is the
    // origin, still returned as true.
    if (casterEntity != hero) {
        position = transforms.Has(hero) ? transforms.Get(hero).position : glm::vec2(0.0f);
        return true;
    }
    if (int monster = -1; mgr.GetRandomMonster(box, monster) && transforms.Has(monster)) {
        position = transforms.Get(monster).position;
        return true;
    }
    position = transforms.Has(casterEntity) ? transforms.Get(casterEntity).position : glm::vec2(0.0f);
    return false;
}

// Speed and size are computed from the row's base values, so repeated changes do not pile up:
// Speed 8 with value 1.5 gives 12, and a later value of 1 gives 8 again. A cleared bullet has no
// row and ignores the change.
void BulletNormal::OnCasterAttributeChange(int attr, float value) {
    if (config == nullptr) {
        return;
    }
    if (attr == static_cast<int>(GameConfig::Enum::Attribute::EXT_PRE_SKILL_KEEP_TIME)) {
        extraPreDruration = value;
    } else if (attr == AttrCharMap::BULLET_SPEED) {
        attributes.moveSpeed = config->Speed * value;
    } else if (attr == AttrCharMap::BULLET_SIZE) {
        GameMgr& mgr = GameMgr::Instance();
        auto& transforms = *mgr.Pool().TransformPool;
        // A row scale of 0 or less counts as 1. Scale 2 with value 1.5 gives 3, which is applied
        // to the unscaled border; the recorded size is then read back from the collider.
        const float scale = (config->Scale > 0.0f ? config->Scale : 1.0f) * value;
        if (transforms.Has(entity)) {
            transforms.Get(entity).scale = glm::vec2(scale);
        }
        auto& colliders = mgr.World().GetPool<GameComponents::Physic2D::ColliderComponent>();
        if (config->Shape != GameConfig::Enum::CollistionShape::NONE && colliders.Has(entity)) {
            auto& collider = colliders.Get(entity);
            collider.SetSize(attributes.border[0] * scale);
            collider.SetOffset(attributes.border[1] * scale);
            attributes.size = collider.Size();
        }
    }
}

void BulletNormal::OnExit() {
    GameMgr& mgr = GameMgr::Instance();
    if (mgr.Pool().CasterPool->Has(casterEntity)) {
        auto& transforms = *mgr.Pool().TransformPool;
        auto at = std::make_shared<EffectParmas::TransformInfo>(
            transforms.Has(entity) ? transforms.Get(entity).position : attributes.position);
        auto bullet = std::make_shared<EffectParmas::BulletInfo>();
        bullet->attributes = attributes;
        bullet->entity = entity;
        bullet->id = config->ID;
        const EffectParamList params{at, bullet};
        StartEffects(config->DestroyEffects, params);
        if (const BulletModData* mod = attributes.modData.get()) {
            StartEffects(mod->modExtraDestroyEffects, params);
        }
    }
    RemoveWarning();
    mgr.PlaySound(config->RemoveSound);
}

// Resetting to -1 makes a second call do nothing, which matters because both the end of the delay
// and OnExit call this.
void BulletNormal::RemoveWarning() {
    if (warnEffect >= 0) {
        GameMgr::Instance().Delete(warnEffect);
        warnEffect = -1;
    }
}

// Drops the movement pointer here because Clear leaves it alone. Return takes ownership of the
// object, so the caller must not use its pointer afterwards.
void BulletNormal::Release() {
    if (bulletMoveAction != nullptr) {
        bulletMoveAction->Release();
        bulletMoveAction = nullptr;
    }
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this));
}

// Resets the moment flag, which OnInit does not set, and lets go of the row and the shared
// modification data.
void BulletNormal::Clear() {
    isMonmentDelete = false;
    attributes = BulletAttribute{};
    config = nullptr;
}
