#pragma once

#include "battle/rules/EffectBase.h"
#include "config/battle/MotionTables.h"

// The owner leaps along a curve to a target in view: the hero for a monster, a random monster in
// view for the hero (no leap when there is none).
class EffectJump final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    void OnUpdate(float dt) override;

private:
    const GameConfig::Internal::EffectJumpCfg* config = nullptr;
    float time = 0.0f;
    glm::vec2 midPoint{0.0f};
    glm::vec2 startPoint{0.0f};
    glm::vec2 targetPoint{0.0f};
};

// The caster dashes the row's distance in the emit direction over the row's duration.
class EffectRush final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    void OnUpdate(float dt) override;

private:
    const GameConfig::Internal::EffectRushCfg* config = nullptr;
    float time = 0.0f;
};

// Knocks the target away from the owner with strength `id`, unless it is immune or heavier.
class EffectStrike final : public EffectBase {
public:
    // Impulse per unit of strength.
    static constexpr float ImpulsePerStrength = 0.1f;

    using EffectBase::OnInit;
    void OnInit() override;
};
