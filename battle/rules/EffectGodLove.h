#pragma once

#include "battle/bridge/Attribute.h"
#include "battle/rules/EffectBase.h"

// Makes the caster immune to every hit while it lives. Each one holds its own link on the flag, so
// overlapping ones keep the caster immune until the last of them ends.
class EffectGodLove final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    void OnExit() override;

private:
    // The cell its link went on; empty when none did.
    AttributeRef<bool> flag;
};
