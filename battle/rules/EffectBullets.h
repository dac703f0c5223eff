#pragma once

#include "battle/rules/EffectBase.h"
#include "config/battle/EmitterTables.h"
#include "config/battle/ModifyTables.h"

// Fires bullet `id` upward on the next frame, from the given point or where the owner stands now.
class EffectSummonBullet final : public EffectBase {
public:
    using EffectBase::OnInit;

private:
    void OnStart() override;
};

// Splits the bullet that hit into a fan of pieces, up to the row's number of generations.
class EffectBulletSplit final : public EffectBase {
public:
    using EffectBase::OnInit;

private:
    void OnStart() override;
};

// Changes the look and the hits of bullets of the row's ids for the rest of the battle.
class EffectModifyBullet final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    bool IsEnableUpdate() override { return false; }
};
