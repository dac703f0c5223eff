#pragma once

#include "battle/world/Behaviours.h"
#include "config/battle/ConditionTables.h"
#include "config/battle/EffectRefs.h"
#include "engine/core/ObjectPool.h"

#include <any>
#include <functional>
#include <vector>

// A condition that counts battle events of one kind and runs its action when its threshold is met.
class IEffectCondition : public IMemoryDispose {
public:
    virtual void OnInit(int id, GameConfig::Enum::EffectConditionType type, std::function<void()> action) = 0;
    virtual bool IsTrigger() = 0;
    virtual void OnTrack(const std::any& data) = 0;
    virtual void OnTriiger() = 0;
    virtual GameConfig::Enum::EffectConditionType GetCondType() const = 0;
};

// Always satisfied, counting nothing: the kind of the heal and movement reports. Conditions are not
// reused: one that leaves the registry is discarded, so Release and Clear do nothing.
class EffectConditionBase : public IEffectCondition, public engine::IPoolable {
public:
    void OnInit(int id, GameConfig::Enum::EffectConditionType type, std::function<void()> action) final;
    bool IsTrigger() override { return true; }
    void OnTrack(const std::any&) override {}
    // Runs the action; kinds reset their count afterwards.
    void OnTriiger() override;
    GameConfig::Enum::EffectConditionType GetCondType() const final { return type; }
    void Release() final {}
    void Clear() final {}

protected:
    // The kind reads its row and resets its state.
    virtual void OnInit(int) {}

    std::function<void()> action;
    GameConfig::Enum::EffectConditionType type{};
};

// Reached a number of kills reported in batches (kills, special kills).
template <typename Cfg> class EffectCondCount : public EffectConditionBase {
public:
    bool IsTrigger() override { return config != nullptr && count >= config->Count; }
    void OnTrack(const std::any& data) override;
    void OnTriiger() override {
        EffectConditionBase::OnTriiger();
        count = 0;
    }

protected:
    void OnInit(int id) override;

private:
    const Cfg* config = nullptr;
    int count = 0;
};
using EffectCondKills = EffectCondCount<GameConfig::Internal::EffectCondKillsCfg>;
using EffectCondSpecialKills = EffectCondCount<GameConfig::Internal::EffectCondSpecialKillsCfg>;

// Reached a number of single events without data (revives, weapon attacks).
template <typename Cfg> class EffectCondTimes : public EffectConditionBase {
public:
    bool IsTrigger() override { return config != nullptr && times >= config->Times; }
    void OnTrack(const std::any&) override { times += 1; }
    void OnTriiger() override {
        EffectConditionBase::OnTriiger();
        times = 0;
    }

protected:
    void OnInit(int id) override;

private:
    const Cfg* config = nullptr;
    int times = 0;
};
using EffectCondRevive = EffectCondTimes<GameConfig::Internal::EffectCondReviveCfg>;
using EffectCondWeaponAttack = EffectCondTimes<GameConfig::Internal::EffectCondWeaponAttackCfg>;

// Hits on the hero of one damage type, or of every type.
class EffectCondHurt final : public EffectConditionBase {
public:
    bool IsTrigger() override { return config != nullptr && config->Times <= static_cast<float>(times); }
    void OnTrack(const std::any& data) override;
    void OnTriiger() override;

protected:
    void OnInit(int id) override;

private:
    const GameConfig::Internal::EffectCondHurtCfg* config = nullptr;
    int times = 0;
};

// The hit-point share of the reported set compared with a value; data is the set (an Attributes* or
// a std::shared_ptr<Attributes>).
class EffectCondHP final : public EffectConditionBase {
public:
    bool IsTrigger() override;
    void OnTrack(const std::any& data) override;

protected:
    void OnInit(int id) override;

private:
    const GameConfig::Internal::EffectCondHPCfg* config = nullptr;
    float percent = 0.0f;
};

// The reported id (a buff or bullet id) is one of the row's group.
template <typename Cfg> class EffectCondGroup : public EffectConditionBase {
public:
    bool IsTrigger() override;
    void OnTrack(const std::any& data) override;
    void OnTriiger() override {
        EffectConditionBase::OnTriiger();
        reported = -1;
    }

protected:
    void OnInit(int id) override;

private:
    const Cfg* config = nullptr;
    int reported = -1;
};
// Gaining and losing a buff share their row and rule.
using EffectCondGetBuff = EffectCondGroup<GameConfig::Internal::EffectCondBuffCfg>;
using EffectCondRemoveBuff = EffectCondGetBuff;
using EffectCondBulletKills = EffectCondGroup<GameConfig::Internal::EffectCondBulletKillsCfg>;
