#pragma once

#include "battle/rules/EffectBase.h"

// Puts the buff of its row on the caster (a self buff) or on the run-time target, then ends; the
// buff lives on in the target's table.
class EffectBuff final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
};
