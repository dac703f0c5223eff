/*
 * Gives effects their common life cycle and helpers for aiming and firing bullets. An OnInit
 * overload stores who caused the effect and its parameters, the first OnUpdate calls OnStart, and
 * the effect is ready to exit once it stops running or its caster is gone. The helpers work from
 * the stored caster and owner entities, so they need that initialisation first.
 */
#include "battle/rules/EffectBase.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/HeroService.h"
#include "shell/math/MathHelper.h"

#include <memory>

using GameConfig::Enum::EmitterDir;

void EffectBase::Store(int id_, int caster, int owner, int parent_, float ratio) {
    id = id_;
    casterEntity = caster;
    ownerEntity = owner;
    parent = parent_;
    damageRatio = ratio;
}

// Takes parameters handed over at run time, while the other overload takes those from
// configuration; each fills its own list. The list is stored before the plain OnInit runs, so that
// step can already read it.
void EffectBase::OnInit(int id_, int caster, int owner, int parent_, float ratio,
                        const EffectParamList& params) {
    Store(id_, caster, owner, parent_, ratio);
    userParams = params;
    OnInit();
}

void EffectBase::OnInit(int id_, int caster, int owner, int parent_, float ratio,
                        const std::vector<GameConfig::Struct::EffetParam>& params) {
    Store(id_, caster, owner, parent_, ratio);
    configParmas = params;
    OnInit();
}

void EffectBase::OnInit() {
    isStart = false;
    isRunning = true;
}

// Starting waits for the first update instead of happening during initialisation, and the flag is
// set before the call so that OnStart runs once per initialisation.
void EffectBase::OnUpdate(float) {
    if (!isStart) {
        isStart = true;
        OnStart();
    }
}

bool EffectBase::IsEnableUpdate() {
    return GameMgr::Instance().ExistCaster(casterEntity);
}

bool EffectBase::IsEnableExit() {
    return !isRunning || !GameMgr::Instance().ExistCaster(casterEntity);
}

// Hands ownership of this object to the pool, so the caller must not use its pointer afterwards.
void EffectBase::Release() {
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this));
}

void EffectBase::Clear() {
    RenewHandle();
    configParmas.clear();
    userParams.clear();
}

// Picks a direction by kind and falls back to up when the needed data is missing, except for FACE,
// which then gives left.
glm::vec2 EffectBase::GetDir(EmitterDir dir) const {
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    auto casterDirection = [&] {
        return pools.CasterPool->Has(casterEntity) && pools.CasterPool->Get(casterEntity).attributes
                   ? pools.CasterPool->Get(casterEntity)
                         .attributes->GetValue<glm::vec2>(AttrCharMap::DIRECTION)
                   : MathHelper::up2;
    };
    switch (dir) {
    case EmitterDir::DIRECTION:
        return casterDirection();
    case EmitterDir::FACE:
        return pools.TransformPool->Has(ownerEntity) && pools.TransformPool->Get(ownerEntity).isFlipX
                   ? MathHelper::right2
                   : MathHelper::left2;
    // The hero uses its locked direction, a monster its own direction attribute, and other casters
    // get up.
    case EmitterDir::LOCKED: {
        const HeroService* hero = BattleService<HeroService>();
        if (hero != nullptr && casterEntity == hero->heroEntity) {
            return hero->lockedDirection;
        }
        if (pools.CasterPool->Has(casterEntity) &&
            pools.CasterPool->Get(casterEntity).camp == GameComponents::Element::CharacterCamp::MONSTER) {
            return casterDirection();
        }
        return MathHelper::up2;
    }
    default:
        return MathHelper::up2;
    }
}

// Returns false only when the hero is the caster and no monster with a transform was found; the
// position is then the origin. For other casters the hero's position is the target, or the origin
// if the hero has no transform, with true in both cases.
bool EffectBase::GetRandomTargetPosition(const BroadPhasePhysic2D::AABBStruct& aabb,
                                         glm::vec2& position) const {
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    const HeroService* hero = BattleService<HeroService>();
    const int heroEntity = hero != nullptr ? hero->heroEntity : -1;
    if (casterEntity != heroEntity) {
        position = transforms.Has(heroEntity) ? transforms.Get(heroEntity).position : glm::vec2(0.0f);
        return true;
    }
    int monster = -1;
    if (mgr.GetRandomMonster(aabb, monster) && transforms.Has(monster)) {
        position = transforms.Get(monster).position;
        return true;
    }
    position = glm::vec2(0.0f);
    return false;
}

void EffectBase::FireBullet(int bulletId, glm::vec2 position, glm::vec2 direction, int caster, int owner,
                            int parent, float damageRatio) {
    BulletService* bullets = BattleService<BulletService>();
    // Starts from the service's record so that the bullet carries the battle's modifications for
    // this id; without the service it flies unmodified.
    BulletAttribute record = bullets != nullptr ? bullets->NewAttributes(bulletId) : BulletAttribute{};
    record.position = position;
    record.direction = direction;
    GameMgr::Instance().CreateBullet(bulletId, caster, owner, parent, damageRatio, record);
}

void EffectBase::CreateBullet(int bulletId, glm::vec2 position, glm::vec2 direction) const {
    FireBullet(bulletId, position, direction, casterEntity, ownerEntity, parent, damageRatio);
}

// The first VALUE parameter wins. When there is none, `value` keeps what the caller put in, so a
// default can be set beforehand.
bool EffectBase::GetConfigValue(float& value) const {
    for (const auto& param : configParmas) {
        if (param.Type == GameConfig::Enum::EffectParamType::VALUE) {
            value = param.Value;
            return true;
        }
    }
    return false;
}

// The origin stands in for an owner without a transform, so callers can't tell that case from an
// owner standing at (0, 0).
glm::vec2 EffectBase::OwnerPosition() const {
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    return transforms.Has(ownerEntity) ? transforms.Get(ownerEntity).position : glm::vec2(0.0f);
}
