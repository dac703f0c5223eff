/*
 * Implements the monster kinds on top of MonsterBase, which looks up the attributes in OnInit,
 * does its one-time start on the first update and sets up the death display in OnExit. Subclasses
 * call the base method first and then add their movement: MonsterNormal follows the direction
 * stored in its MonsterDirectionComponent, while the travellers steer by the DIRECTION attribute
 * that the base refreshes. Attribute references and the hero service are tested before use, since
 * either may be missing.
 */
#include "battle/rules/MonsterKinds.h"

#include "battle/rules/EffectParmas.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/map/MapComponent.h"
#include "battle/world/physics/GameCollision.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>

using GameComponents::Common::TransformComponent;
using GameComponents::Physic2D::RigBodyComponent;
using GameConfig::Enum::MonsterType;
using GameConfig::Enum::ResourceType;
using Attr = GameConfig::Enum::Attribute;

namespace {

// Seconds of a prefab monster's death display.
constexpr float kPrefabDieTime = 1.0f;

template <typename T> T* ServiceOf() {
    const GameService* service = GameMgr::Instance().Service();
    return service != nullptr ? service->GetService<T>() : nullptr;
}

glm::vec2 UnitOr0(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec2(0.0f);
}

} // namespace

// Between the two limits the old facing stays, which stops a monster right above or below its
// target from flickering. At x = 5, a target at 5.005 changes nothing.
void FaceToward(TransformComponent& transform, float targetX) {
    if (targetX >= transform.position.x + 0.01f) {
        transform.isFlipX = true;
    } else if (targetX <= transform.position.x - 0.01f) {
        transform.isFlipX = false;
    }
}

void MonsterBase::OnInit(const GameConfig::Internal::MonsterCfg& config_, int entity_,
                         Attributes& attributes_) {
    config = &config_;
    entity = entity_;
    attributes = &attributes_;
    // Behaviours come from a pool, so the flag must be lowered again or a reused monster would
    // skip Start and get no skills.
    isStart = false;
    heroService = ServiceOf<HeroService>();
    attrIsLive = attributes->GetAttribute<bool>(AttrCharMap::IS_LIVE);
    attrDamage = attributes->GetAttribute(Attr::DAMAGE);
    attrMoveSpeed = attributes->GetAttribute(Attr::MOVE_SPEED);
    attrHP = attributes->GetAttribute<float>(AttrCharMap::HP);
    attrDirection = attributes->GetAttribute<glm::vec2>(AttrCharMap::DIRECTION);
    // -1 stands for no flag display; OnExit deletes only ids from 0 up.
    flagEntity =
        config->FlagResID > 0 ? GameMgr::Instance().CreateEffectDisplay(config->FlagResID, entity) : -1;
}

bool MonsterBase::IsEnable() {
    Attribute<bool>* live = attrIsLive.Get();
    return live != nullptr && live->Value();
}

// Removes the flag, then starts the death animation and sets the caster's destroyTime to match it:
// a fixed time for prefabs, the length of the "die" clip for sprite monsters. An entity without a
// caster component has nowhere to keep that time and gets no animation.
void MonsterBase::OnExit() {
    GameMgr& mgr = GameMgr::Instance();
    if (flagEntity >= 0) {
        mgr.Delete(flagEntity);
        flagEntity = -1;
    }
    auto& casters = *mgr.Pool().CasterPool;
    if (!casters.Has(entity)) {
        return;
    }
    if (config->Res.Type == ResourceType::PREFAB) {
        mgr.ChangeAnimatorState(entity, "die");
        casters.Get(entity).destroyTime = kPrefabDieTime;
        return;
    }
    if (!mgr.Pool().SpriteIndexPool->Has(entity)) {
        return;
    }
    if (const FrameContent* frames =
            FrameContentMgr::Instance().GetFrameConent(mgr.Pool().SpriteIndexPool->Get(entity).index)) {
        const int die = frames->GetAnimStateByName("die");
        mgr.ChangeFrameState(entity, die);
        casters.Get(entity).destroyTime = frames->GetClipsByState(die).during;
    }
}

void MonsterBase::PointAtHero(const TransformComponent& transform) {
    if (Attribute<glm::vec2>* direction = attrDirection.Get();
        direction != nullptr && heroService != nullptr) {
        direction->SetValue(UnitOr0(heroService->heroPosition - transform.position));
    }
}

void MonsterBase::Start(const TransformComponent& transform) {
    // The birth position must be stored before OnStart, because MonsterTraveller copies it there
    // as the start of its path.
    bronPosition = transform.position;
    for (int id : config->Skills) {
        GameMgr::Instance().AddSkill(id, entity, entity, nullptr);
    }
    isStart = true;
    OnStart();
}

void MonsterBase::OnUpdate(float, TransformComponent& transform, RigBodyComponent&) {
    PointAtHero(transform);
    if (!isStart) {
        Start(transform);
    }
}

// Both the enter and the stay callbacks end here, so the effects are created again for each
// reported contact, not once per touch.
void MonsterBase::OnCollision(int entity2, const std::string& layer,
                              const BroadPhasePhysic2D::ContactInfo& info) {
    if (config->CollisionEffects.empty() || layer != GameDefine::CollisionLayer::Hero) {
        return;
    }
    auto hit = std::make_shared<EffectParmas::HitInfo>();
    hit->position = info.HitPoint;
    hit->layer = layer;
    // One parameter list serves the whole loop, so the effects share the same hit and target
    // objects.
    const EffectParamList params{hit, std::make_shared<EffectParmas::TargetInfo>(entity2)};
    for (const auto& effect : config->CollisionEffects) {
        GameMgr::Instance().CreateEffect(effect, entity, entity, entity, 1.0f, params);
    }
}

// Hands the object itself to the pool as an owning pointer. The caller must not use its pointer
// afterwards or release it twice.
void MonsterBase::Release() {
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this));
}

void MonsterNormal::OnInit(const GameConfig::Internal::MonsterCfg& config_, int entity_,
                           Attributes& attributes_) {
    MonsterBase::OnInit(config_, entity_, attributes_);
    auto& pools = GameMgr::Instance().Pool();
    // Elites are left out of the camera clamp. The Has test keeps a second component from being
    // added to the same entity.
    if (config->Type != MonsterType::ELITE && !pools.CameraClampPool->Has(entity)) {
        pools.CameraClampPool->Add(entity);
    }
    const MapService* map = ServiceOf<MapService>();
    const MapComponent* component = map != nullptr ? map->Component() : nullptr;
    const bool upDown = component != nullptr && component->Type() == MapComponent::MapType::SliceUpDown;
    auto& chase = pools.MonsterDirectionPool->Has(entity) ? pools.MonsterDirectionPool->Get(entity)
                                                          : pools.MonsterDirectionPool->Add(entity);
    // A component that was already there may hold an old chase. The zero direction makes OnUpdate
    // stand still until the chase job has written a new one.
    chase.direction = glm::vec2(0.0f);
    chase.speedSqr = 0.0f;
    // On an up-down map a step of 1 leaves a distant monster eight directions, as each part of the
    // unit vector rounds to -1, 0 or 1. The step of 0.1 elsewhere is much finer.
    chase.roundThr = upDown ? 1.0f : 0.1f;
}

void MonsterNormal::OnUpdate(float dt, TransformComponent& transform, RigBodyComponent& rigBody) {
    MonsterBase::OnUpdate(dt, transform, rigBody);
    auto& chases = *GameMgr::Instance().Pool().MonsterDirectionPool;
    if (!chases.Has(entity)) {
        return;
    }
    const auto& chase = chases.Get(entity);
    if (chase.direction == glm::vec2(0.0f)) {
        return;
    }
    Attribute<float>* speed = attrMoveSpeed.Get();
    // The factor speedSqr is the direction's length, about 1 here, so the product is still a unit
    // vector, as a move without normalising needs.
    rigBody.TryMoveNoSqrt(chase.direction * chase.speedSqr, speed != nullptr ? speed->Value() : 0.0f);
    if (heroService != nullptr) {
        FaceToward(transform, heroService->heroPosition.x);
    }
}

void MonsterTraveller::OnInit(const GameConfig::Internal::MonsterCfg& config_, int entity_,
                              Attributes& attributes_) {
    MonsterBase::OnInit(config_, entity_, attributes_);
    distance = config->Distance;
}

void MonsterTraveller::OnUpdate(float dt, TransformComponent& transform, RigBodyComponent& rigBody) {
    // The base call has to come first: on the first update it runs Start, which sets position to
    // the current place, so that update costs no distance.
    MonsterBase::OnUpdate(dt, transform, rigBody);
    Attribute<glm::vec2>* direction = attrDirection.Get();
    Attribute<float>* speed = attrMoveSpeed.Get();
    rigBody.TryMove(direction != nullptr ? direction->Value() : glm::vec2(0.0f),
                    speed != nullptr ? speed->Value() : 0.0f);
    Face(transform);
    // The budget pays for ground covered since the last update, so a blocked traveller spends
    // nothing. With a budget of 10 and 0.5 covered per update, it is used up after 20 such updates
    // and IsEnable turns false.
    distance -= glm::distance(transform.position, position);
    position = transform.position;
}

bool MonsterTraveller::IsEnable() {
    return MonsterBase::IsEnable() && distance > 0.0f;
}

void MonsterRemotely::Face(TransformComponent& transform) {
    if (heroService != nullptr) {
        FaceToward(transform, heroService->heroPosition.x);
    }
}

void MonsterRush::OnInit(const GameConfig::Internal::MonsterCfg& config_, int entity_,
                         Attributes& attributes_) {
    MonsterTraveller::OnInit(config_, entity_, attributes_);
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    if (heroService != nullptr && transforms.Has(entity)) {
        auto& transform = transforms.Get(entity);
        // Face is empty for this kind, so the facing is chosen once here. Only the facing is
        // fixed: the base update still turns DIRECTION toward the hero.
        transform.isFlipX = heroService->heroPosition.x >= transform.position.x;
    }
}
