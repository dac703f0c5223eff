#pragma once

#include "battle/rules/SkillBase.h"
#include "engine/scene/Handle.h"

class AnimatorEvent;
namespace engine {
class Animator;
} // namespace engine

// Fires at its first update and again each time its cooldown has filled.
class SkillNormal : public SkillBase {
public:
    void OnUpdate(float dt) override;
    void Clear() override;
    const SKillCool& Cool() const { return cool; }

protected:
    void OnStart() override;

    SKillCool cool;
};

// Casts at its first update and ends in the next pass, whatever becomes of its owner.
class SkillOnce final : public SkillBase {
public:
    void OnInit(const GameConfig::Internal::SkillCfg& config, int caster, int entity, int ownerEntity,
                const ISkillParams* params) override;
    bool IsEnable() override { return !isOnce; }
    void Clear() override;

protected:
    void OnStart() override;

private:
    bool isOnce = false;
};

// Casts once and lives as long as its owner; its effects are its children and end with it.
class SkillPassive final : public SkillBase {
protected:
    void OnStart() override { Cast(); }
};

// Plays the row's animation on the caster and starts its effects at the animation's cast events;
// ends when the animation reports its end.
class SkillAnimation final : public SkillBase {
public:
    void OnInit(const GameConfig::Internal::SkillCfg& config, int caster, int entity, int ownerEntity,
                const ISkillParams* params) override;
    // Plays the animator state named by the row.
    void OnCast() override;
    // 0 the main effect, 1 to n the extra effect before it, anything else all of them.
    void OnCast(int index);
    void OnCastOver();
    bool IsEnable() override { return !isCastOver; }
    void OnExit() override;
    void Clear() override;

protected:
    void OnStart() override;

private:
    bool isCastOver = false;
    engine::Handle<AnimatorEvent> animatorEvent;
    engine::Handle<engine::Animator> animator;
};
