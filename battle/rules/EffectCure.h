#pragma once

#include "battle/rules/EffectBase.h"

// Heals the caster, up to its maximum hit points; ends after its first update.
class EffectCure final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnUpdate(float dt) override;

private:
    void Heal();
};
