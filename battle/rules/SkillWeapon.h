#pragma once

#include "battle/rules/SkillKinds.h"
#include "engine/events/EventBus.h"

class IResourceContent;

// A repeating skill with a visible weapon object that follows its owner, turns to where it aims,
// plays its attack on each cooldown and starts its effects at the attack's cast events. For the
// hero it reports its cooldown and shots to the heads-up display.
class SkillWeapon : public SkillNormal {
public:
    void OnInit(const GameConfig::Internal::SkillCfg& config, int caster, int entity, int ownerEntity,
                const ISkillParams* params) override;
    void OnUpdate(float dt) override;
    // Starts the attack animation; the effects come from its cast events.
    void OnCast() override;
    // 0 the main effect, 1 to n the extra effect before it; each counts as a weapon attack.
    void OnCastAnim(int step);
    void OnExit() override;
    void Clear() override;

    int WeaponEntity() const { return weaponEntity; }

protected:
    void OnStart() override;
    virtual void UpdateWeaponTransform(float dt);
    virtual void UpdateWeaponCD(float dt);

    const IResourceContent* weapon = nullptr;
    const GameConfig::Internal::WeaponCfg* weaponCfg = nullptr;
    engine::Handle<engine::Animator> animator;
    int weaponEntity = -1;
    bool isHero = false;
    engine::Handle<AnimatorEvent> animatorEvent;
    GameConfig::Enum::WeaponAimType aimType{};
};

// Fires a charge of shots one interval apart, then recharges over the skill's cooldown.
class SkillWeaponEnergy final : public SkillWeapon {
public:
    void OnInit(const GameConfig::Internal::SkillCfg& config, int caster, int entity, int ownerEntity,
                const ISkillParams* params) override;
    void OnUpdate(float dt) override;
    // The refill after a recharge.
    void OnCast() override;
    // Adds shots, within 0 and a full charge.
    void ResumeEnergy(int value);
    void OnExit() override;
    void Clear() override;

    int EnergyTimes() const { return energyTimes; }

protected:
    void OnStart() override;

private:
    void Fire();

    int energyTimes = 0;
    const GameConfig::Internal::SkillEnergyCfg* energyCfg = nullptr;
    float interval = 0.0f;
    engine::Subscription resumeListener;
};
