#pragma once

#include "battle/rules/EffectBase.h"

// One hit on the run-time target, through the damage formula; ends after its first update.
class EffectDamage final : public EffectBase {
public:
    // How long the hero takes no further hit after one lands.
    static constexpr float HeroProtection = 0.1f;

    using EffectBase::OnInit;
    void OnUpdate(float dt) override;

private:
    void Hit();
};
