#pragma once

#include "config/battle/EffectRefs.h"
#include "config/battle/ModifyTables.h"
#include "engine/core/ObjectPool.h"

#include <vector>

// A lasting change to the hero's skills, injected during the battle: it changes the cooldown, the
// damage ratio or the effect list of the skills it targets. Pooled.
class IModifier : public engine::IPoolable {
public:
    using EffectList = std::vector<GameConfig::Struct::EffetInfo>;

    virtual void OnInit(const GameConfig::Struct::SkillModify& modify, const std::vector<int>& targets) = 0;
    virtual bool IsInTarget(int targetID) const = 0;
    // Each kind transforms only the value type it is about; the other overload leaves its value alone.
    virtual void Modify(float& value) const = 0;
    virtual void Modify(EffectList& value) const = 0;
    virtual GameConfig::Enum::SkillModifyType GetModType() const = 0;
    virtual void Release() = 0;
};

class SkillModifyBase : public IModifier {
public:
    void OnInit(const GameConfig::Struct::SkillModify& modify, const std::vector<int>& targets) override;
    bool IsInTarget(int targetID) const override;
    void Modify(float&) const override {}
    void Modify(EffectList&) const override {}
    GameConfig::Enum::SkillModifyType GetModType() const override { return type; }
    void Release() override;
    void Clear() override;

protected:
    // The kind's own row, loaded by id; a missing row is a logged error and changes nothing.
    virtual void LoadConfig() {}

    int id = 0;
    GameConfig::Enum::SkillModifyType type{};
    std::vector<int> targets;
};

// ADD and MUL; EQUAL has no meaning for a number and leaves it as it is.
void ApplyMathMethod(float& value, float amount, GameConfig::Enum::MathMethod method);

// Changes a number by its row's Value and Method.
template <typename Row> class SkillModifyNumber : public SkillModifyBase {
public:
    using SkillModifyBase::Modify;
    void Modify(float& value) const override {
        if (config != nullptr) {
            ApplyMathMethod(value, config->Value, config->Method);
        }
    }
    void Clear() override {
        SkillModifyBase::Clear();
        config = nullptr;
    }

protected:
    const Row* config = nullptr;
};

class SkillModifyDamageRatio final : public SkillModifyNumber<GameConfig::Internal::ModifySkillDamageCfg> {
    void LoadConfig() override;
};

class SkillModifyCD final : public SkillModifyNumber<GameConfig::Internal::ModifySkillCDCfg> {
    void LoadConfig() override;
};

class SkillModifyEffect final : public SkillModifyBase {
public:
    using SkillModifyBase::Modify;
    void Modify(EffectList& value) const override;
    void Clear() override;

private:
    void LoadConfig() override;
    const GameConfig::Internal::ModifySkillEffectCfg* config = nullptr;
};
