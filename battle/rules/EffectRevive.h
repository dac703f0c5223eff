#pragma once

#include "battle/rules/EffectBase.h"

// Shows the revive display, then after the row's delay brings the caster back with a share of its
// maximum hit points and grants the row's effects; the effect itself ends at once.
class EffectRevive final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnUpdate(float dt) override;
};
