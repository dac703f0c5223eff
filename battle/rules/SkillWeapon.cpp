/*
 * Gives a skill a weapon object and ties its effects to the attack animation. OnInit creates the
 * object and hooks its cast events, an attack plays the clip, and the events come back through
 * OnCastAnim to start the effects. If the animator or the events are missing, the attack calls the
 * same steps directly. The energy variant reuses the attack but counts shots, and uses the
 * cooldown for the recharge between charges. Both reset their fields in Clear so that a pooled
 * object starts afresh.
 */
#include "battle/rules/SkillWeapon.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/HeroService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/anim/AnimatorEvent.h"
#include "battle/world/anim/PrefabContent.h"
#include "config/battle/SkillTables.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "shell/BattleEventStruct.h"
#include "shell/ConfigMgr.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "shell/math/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using GameConfig::Enum::WeaponAimType;

namespace {

// Dead band around zero: an angle within 0.01 either way keeps the side the weapon already faces,
// so it does not flicker.
constexpr float kSideThreshold = 0.01f;

const GameEvents::BattleEvent& Events() {
    return GameEvents::BattleEvent::Get();
}

// Length of the last clip whose name holds "attack", 1 when there is none.
float AttackClipLength(const engine::Animator& animator) {
    float length = 1.0f;
    for (const auto& state : animator.States()) {
        if (state.clip != nullptr && state.clip->name.find("attack") != std::string::npos) {
            length = state.clip->length;
        }
    }
    return length;
}

} // namespace

void SkillWeapon::OnInit(const GameConfig::Internal::SkillCfg& config_, int caster, int entity_,
                         int ownerEntity_, const ISkillParams* params_) {
    SkillNormal::OnInit(config_, caster, entity_, ownerEntity_, params_);
    isHero = IsHero();
    weaponCfg = ConfigMgr::Instance().Tables().InWeapon().GetOrDefault(config_.WeaponID);
    // Returning here leaves the weapon entity unset and the animator empty, so OnCast later starts
    // the effects without an animation.
    if (weaponCfg == nullptr) {
        engine::log::Error("weapon skill {}: no InWeapon row {}; it shows no weapon", config_.ID,
                           config_.WeaponID);
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    const glm::vec2 position = transforms.Has(caster) ? transforms.Get(caster).position : glm::vec2(0.0f);
    const IResourceContent* content = nullptr;
    weaponEntity = mgr.CreateResourceContent(GameConfig::Enum::ResourceType::PREFAB, weaponCfg->ResourceID,
                                             GameDefine::ResourcePath::Weapon, position, content);
    weapon = dynamic_cast<const PrefabContent*>(content);
    auto& objects = *mgr.Pool().GameObjectPool;
    engine::SceneObject* object =
        objects.Has(weaponEntity) ? objects.Get(weaponEntity).gameObject.Get() : nullptr;
    engine::Animator* anim = object != nullptr ? object->GetComponent<engine::Animator>() : nullptr;
    AnimatorEvent* events = object != nullptr ? object->GetComponent<AnimatorEvent>() : nullptr;
    animator = anim;
    auto& follow = mgr.Pool().FollowPool->Add(weaponEntity);
    follow.target = ownerEntity;
    follow.offset = weaponCfg->Offset;
    follow.speed = 0.0f;
    aimType = weaponCfg->AimType;
    if (isHero) {
        if (HeroService* hero = BattleHeroService()) {
            hero->SetWeapon(object);
        }
    }
    animatorEvent = events;
    if (events == nullptr) {
        engine::log::Error("weapon {}: the object has no cast events; each attack starts its effects at once",
                           weaponCfg->ResourceID);
        return;
    }
    // The token is checked before the captured pointer is touched, so a cast event that comes
    // after the token has ended does nothing.
    events->OnCast.emplace_back([this, token = life.Token()](int step) {
        if (token.Alive()) {
            OnCastAnim(step);
        }
    });
}

void SkillWeapon::OnStart() {
    SkillNormal::OnStart();
    engine::EventBus::Instance().Send(Events().OnHeroWeaponInit, *config);
}

void SkillWeapon::OnUpdate(float dt) {
    SkillNormal::OnUpdate(dt);
    UpdateWeaponTransform(dt);
    UpdateWeaponCD(dt);
}

void SkillWeapon::OnCast() {
    engine::Animator* anim = animator.Get();
    if (anim == nullptr || animatorEvent.Get() == nullptr) {
        // The bound is inclusive because step 0 is the main effect: two extra effects give steps
        // 0, 1 and 2.
        for (int step = 0; step <= static_cast<int>(config->ExtraEffects.size()); ++step) {
            OnCastAnim(step);
        }
        return;
    }
    const float length = AttackClipLength(*anim);
    // A clip at least as long as the cooldown is sped up to fit in half of it. A length of 1.5
    // with a cooldown of 1 plays at speed 3 and takes 0.5; a length of 0.5 keeps speed 1. The test
    // for a cooldown above zero also prevents a division by zero.
    anim->SetSpeed(length >= cool.max && cool.max > 0.0f ? 2.0f * length / cool.max : 1.0f);
    anim->Update(0.0f);
    anim->Play("attack");
}

void SkillWeapon::OnCastAnim(int step) {
    const auto& extras = config->ExtraEffects;
    // The step comes from the animation, so it is checked against the list before it is used as an
    // index. A step outside the range starts no effect and counts no attack.
    const bool attack = step >= 0 && step <= static_cast<int>(extras.size());
    if (step == 0) {
        AddMainEffect();
    } else if (attack) {
        AddEffect(extras[static_cast<size_t>(step - 1)]);
    }
    if (attack) {
        if (EffectService* effects = BattleService<EffectService>()) {
            effects->TrackCondition(GameConfig::Enum::EffectConditionType::WEAPON_ATTACK);
        }
    }
    if (isHero) {
        engine::EventBus::Instance().Send(Events().OnHeroWeaponFire);
    }
}

void SkillWeapon::UpdateWeaponTransform(float) {
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    if (!transforms.Has(weaponEntity)) {
        return;
    }
    GameComponents::Common::TransformComponent& t = transforms.Get(weaponEntity);
    const bool casterFlip = transforms.Has(casterEntity) && transforms.Get(casterEntity).isFlipX;
    // Stays empty for aim types that set no angle; the facing chosen in the switch then stands.
    std::optional<float> angle;
    switch (aimType) {
    case WeaponAimType::DIRECTION_FACE:
        t.isFlipX = casterFlip;
        break;
    case WeaponAimType::DIRECTION: {
        auto& casters = *mgr.Pool().CasterPool;
        glm::vec2 direction(0.0f);
        if (casters.Has(casterEntity) && casters.Get(casterEntity).attributes) {
            direction = casters.Get(casterEntity).attributes->GetValue<glm::vec2>(AttrCharMap::DIRECTION);
        }
        angle = MathHelper::Angle(direction);
        break;
    }
    case WeaponAimType::LOCKED:
        if (const HeroService* hero = isHero ? BattleHeroService() : nullptr) {
            angle = MathHelper::Angle(hero->lockedDirection);
        } else {
            angle = t.rotation;
        }
        break;
    default:
        break;
    }
    // The sign of the angle picks the side, and the tilt is then stored as zero or negative for
    // both sides. An angle of 30 gives flipped with rotation -30, while -30 gives unflipped with
    // rotation -30.
    if (angle) {
        t.rotation = *angle;
        if (*angle > kSideThreshold) {
            t.isFlipX = true;
        } else if (*angle < -kSideThreshold) {
            t.isFlipX = false;
        }
    }
    t.rotation = -std::abs(t.rotation);
}

void SkillWeapon::UpdateWeaponCD(float) {
    if (isHero) {
        engine::EventBus::Instance().Send(
            Events().OnHeroWeaponCD, GameEvents::BattleEventStruct::HeroWeaponCD{cool.max, cool.current});
    }
}

void SkillWeapon::OnExit() {
    SkillNormal::OnExit();
    // The handlers are dropped before the weapon entity is deleted, so a late cast event cannot
    // reach this skill.
    if (AnimatorEvent* events = animatorEvent.Get()) {
        events->OnCast.clear();
    }
    // The entity is -1 when OnInit stopped before creating a weapon.
    if (weaponEntity >= 0) {
        GameMgr::Instance().Delete(weaponEntity);
    }
}

void SkillWeapon::Clear() {
    SkillNormal::Clear();
    weapon = nullptr;
    weaponCfg = nullptr;
    animator = {};
    weaponEntity = -1;
    isHero = false;
    animatorEvent = {};
    aimType = {};
}

void SkillWeaponEnergy::OnInit(const GameConfig::Internal::SkillCfg& config_, int caster, int entity_,
                               int ownerEntity_, const ISkillParams* params_) {
    SkillWeapon::OnInit(config_, caster, entity_, ownerEntity_, params_);
    energyCfg = ConfigMgr::Instance().Tables().InSkillEnergy().GetOrDefault(config_.ID);
    if (energyCfg == nullptr) {
        engine::log::Error("energy weapon {}: no InSkillEnergy row; it fires one shot per cooldown",
                           config_.ID);
    }
    // The counter goes down to -1 before a recharge starts, so a Count of 3 gives four shots: 2,
    // 1, 0 and -1 are left after them. Without a row it starts at 0, which gives the single shot.
    energyTimes = energyCfg != nullptr ? energyCfg->Count : 0;
    interval = energyCfg != nullptr ? energyCfg->Interval : 0.0f;
    // The listener captures this object, so the subscription has to end in OnExit, and again in
    // Clear, before the object is reused.
    resumeListener = engine::EventBus::Instance().Subscribe(Events().OnHeroResumeWeaponEnergy,
                                                            [this](int value) { ResumeEnergy(value); });
}

void SkillWeaponEnergy::OnStart() {
    SkillWeapon::OnStart();
    engine::EventBus::Instance().Send(Events().OnHeroWeaponEnergy, energyTimes);
}

void SkillWeaponEnergy::OnUpdate(float dt) {
    // Calls the base update directly, past SkillWeapon and SkillNormal, because the cooldown is
    // advanced here only while recharging.
    SkillBase::OnUpdate(dt);
    UpdateWeaponTransform(dt);
    if (energyTimes < 0) {
        cool.Update(dt);
        // This virtual call refills the charge and fires nothing. The interval was set by the last
        // shot and does not run during the recharge, so the next shot comes a full interval after
        // the refill.
        if (cool.TryStart()) {
            OnCast();
        }
        UpdateWeaponCD(dt);
        return;
    }
    interval -= dt;
    // A shot needs the interval to fall below zero; time past that point is not carried over to
    // the next one.
    if (interval >= 0.0f) {
        return;
    }
    Fire();
}

void SkillWeaponEnergy::Fire() {
    energyTimes -= 1;
    engine::EventBus::Instance().Send(Events().OnHeroWeaponEnergy, energyTimes);
    // The qualified call plays the attack; a plain OnCast would reach this class's refill instead.
    SkillWeapon::OnCast();
    interval = energyCfg != nullptr ? energyCfg->Interval : 0.0f;
    cool.ResetRunning();
    if (energyTimes < 0) {
        if (engine::Animator* anim = animator.Get()) {
            anim->Play("recharge");
        }
    }
}

void SkillWeaponEnergy::OnCast() {
    energyTimes = energyCfg != nullptr ? energyCfg->Count : 0;
    if (isHero) {
        engine::EventBus::Instance().Send(Events().OnHeroWeaponEnergy, energyTimes);
    }
}

void SkillWeaponEnergy::ResumeEnergy(int value) {
    const int count = energyCfg != nullptr ? energyCfg->Count : 0;
    // The lower bound of 0 also ends a recharge: from -1, adding 1 gives 0, which is one more
    // shot. The upper bound keeps a large value from exceeding the configured Count.
    energyTimes = std::clamp(energyTimes + value, 0, count);
    engine::EventBus::Instance().Send(Events().OnHeroWeaponEnergy, energyTimes);
}

void SkillWeaponEnergy::OnExit() {
    SkillWeapon::OnExit();
    resumeListener.Reset();
}

void SkillWeaponEnergy::Clear() {
    SkillWeapon::Clear();
    resumeListener.Reset();
    energyTimes = 0;
    energyCfg = nullptr;
    interval = 0.0f;
}
