#pragma once

#include "battle/rules/EffectBase.h"
#include "config/battle/EffectTables.h"
#include "config/battle/MotionTables.h"

#include <cstdint>
#include <vector>

// Clears the screen: a white flash, then the monster and bullet passes of the next frame remove
// what a bomb may remove.
class EffectSeckill final : public EffectBase {
public:
    using EffectBase::OnInit;

private:
    void OnStart() override;
};

// A ground marker before an attack, turned toward the lock-on direction, for the row's duration.
class EffectSkillWarning final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnExit() override;

private:
    const GameConfig::Internal::EffectSkillWarningCfg* cfg = nullptr;
    float time = 0.0f;
    int warningEntity = -1;
};

// A companion of follower row `id` with its skills, for as long as the effect lives.
class EffectSummonFollower final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnExit() override;

private:
    void OnStart() override;

    int follower = -1;
    std::vector<int> skills;
};

// The row's effects at the place of every monster that dies while the effect lives.
class EffectMonsterDie final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    void OnExit() override;

private:
    void OnMonsterDie(int monster) const;

    const GameConfig::Internal::EffectMonsterDieCfg* config = nullptr;
    std::uint64_t subscription = 0;
};
