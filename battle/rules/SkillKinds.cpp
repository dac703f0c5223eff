/*
 * Decides when a skill casts and when it ends. The base update runs OnStart on its first call: the
 * repeating kind sets up its cooldown there, the single-shot kind casts and marks itself done, and
 * the animation kind hooks the caster's events and starts the animation, whose events then trigger
 * the effects. Clear puts the per-use state back so a pooled object carries nothing into its next
 * use.
 */
#include "battle/rules/SkillKinds.h"

#include "battle/world/GameMgr.h"
#include "battle/world/anim/AnimatorEvent.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

void SkillNormal::OnStart() {
    float cooldown = CD();
    if (cooldown <= 0.0f) {
        cooldown = SKillCool::kOnce;
    }
    cool = SKillCool{SkillCoolStatus::IDLE, 0.0f, cooldown, casterEntity, cooldown};
}

void SkillNormal::OnUpdate(float dt) {
    // Must come first: on the first frame it runs OnStart, which fills cool. Until then cool holds
    // its default, with a max of 0.
    SkillBase::OnUpdate(dt);
    if (cool.TryStart()) {
        Cast();
    }
    cool.Update(dt);
}

void SkillNormal::Clear() {
    SkillBase::Clear();
    cool = SKillCool{};
}

void SkillOnce::OnInit(const GameConfig::Internal::SkillCfg& config_, int caster, int entity_,
                       int ownerEntity_, const ISkillParams* params_) {
    SkillBase::OnInit(config_, caster, entity_, ownerEntity_, params_);
    isOnce = false;
}

void SkillOnce::OnStart() {
    Cast();
    isOnce = true;
}

void SkillOnce::Clear() {
    SkillBase::Clear();
    isOnce = false;
}

void SkillAnimation::OnInit(const GameConfig::Internal::SkillCfg& config_, int caster, int entity_,
                            int ownerEntity_, const ISkillParams* params_) {
    SkillBase::OnInit(config_, caster, entity_, ownerEntity_, params_);
    isCastOver = false;
}

void SkillAnimation::OnStart() {
    isCastOver = false;
    GameMgr& mgr = GameMgr::Instance();
    auto& objects = *mgr.Pool().GameObjectPool;
    engine::SceneObject* object =
        objects.Has(casterEntity) ? objects.Get(casterEntity).gameObject.Get() : nullptr;
    engine::Animator* anim = object != nullptr ? object->GetComponent<engine::Animator>() : nullptr;
    AnimatorEvent* events = object != nullptr ? object->GetComponent<AnimatorEvent>() : nullptr;
    if (anim == nullptr || events == nullptr) {
        engine::log::Error("animation skill {}: caster {} has no animator with cast events; the skill ends",
                           config->ID, casterEntity);
        // Makes IsEnable answer false, so the skill ends without casting.
        isCastOver = true;
        return;
    }
    animator = anim;
    animatorEvent = events;
    // Drops listeners left on the caster by an earlier skill, which would otherwise react to this
    // animation's events too.
    events->ClearEvent();
    events->OnCastOver.emplace_back([this, token = life.Token()] {
        if (token.Alive()) {
            OnCastOver();
        }
    });
    events->OnCast.emplace_back([this, token = life.Token()](int index) {
        if (token.Alive()) {
            OnCast(index);
        }
    });
    // Comes after the listeners are in place, so they are ready when the animation begins.
    Cast();
}

void SkillAnimation::OnCast() {
    if (engine::Animator* anim = animator.Get()) {
        anim->Play(config->Anim);
    }
}

void SkillAnimation::OnCast(int index) {
    const auto& extras = config->ExtraEffects;
    if (index == 0) {
        AddMainEffect();
    } else if (index > 0 && index <= static_cast<int>(extras.size())) {
        AddEffect(extras[static_cast<size_t>(index - 1)]);
    } else {
        // Named with its class because the plain OnCast is overridden here and would restart the
        // animation instead of adding the effects.
        SkillBase::OnCast();
    }
}

void SkillAnimation::OnCastOver() {
    isCastOver = true;
    if (AnimatorEvent* events = animatorEvent.Get()) {
        events->ClearEvent();
    }
    if (engine::Animator* anim = animator.Get()) {
        anim->Play("move");
    }
}

void SkillAnimation::OnExit() {
    SkillBase::OnExit();
    if (AnimatorEvent* events = animatorEvent.Get()) {
        events->ClearEvent();
    }
}

void SkillAnimation::Clear() {
    SkillBase::Clear();
    isCastOver = false;
    animatorEvent = {};
    animator = {};
}
