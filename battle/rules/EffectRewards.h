#pragma once

#include "battle/rules/EffectBase.h"
#include "battle/world/GameProcedureDefine.h"

// Pickup rewards: each gives its reward while it is made and ends at once.

// Item `id` for the battle's reward list: the configured VALUE (whole, at least 1) or one.
class EffectRewardItem final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
};

// The configured VALUE in coins when it is 1 or more, without the hero's coin bonus.
class EffectRewardCoin final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
};

// The chapter's lucky-coin amount of rank `id`.
class EffectRewardLuckyCoin final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
};

// Opens a reward procedure: the lucky skill reward or the lucky coin reward.
class EffectRewardProcedure : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;

protected:
    explicit EffectRewardProcedure(GameProcedure::GameProcedureDefine procedure) : procedure(procedure) {}

private:
    GameProcedure::GameProcedureDefine procedure;
};

class EffectRewardLuckyBox final : public EffectRewardProcedure {
public:
    EffectRewardLuckyBox() : EffectRewardProcedure(GameProcedure::GameProcedureDefine::RewardSkill) {}
};

class EffectRewardLuckyCoinBox final : public EffectRewardProcedure {
public:
    EffectRewardLuckyCoinBox() : EffectRewardProcedure(GameProcedure::GameProcedureDefine::RewardCoin) {}
};
